// File-filter lists over fixed entries: a caller's constant table of rows (the export
// CreateStaticFileFilters) and a list of entries made at run time.
#pragma once

#include <string>
#include <vector>

#include "TavCommon/settings/IFileFilters.h"
#include "platform/com/ComObject.h"
#include "platform/win/export.h"

namespace pixelon {

// One filter entry; answers IPersist with its format.
class CFilterEntry final : public com::ComObject<IFilterInfo, IPersist> {
public:
    CFilterEntry(std::u16string key, std::u16string name, const CLSID& format)
        : key_(std::move(key)), name_(std::move(name)), format_(format) {}
    HRESULT get_Key(const char16_t** key) override;
    HRESULT get_Name(const char16_t** name) override;
    HRESULT GetClassID(CLSID* id) override;

private:
    std::u16string key_, name_;
    CLSID format_;
};

// One row of a static table: its pattern, its text by id in the user's language (the id as text when the
// resources have none) and its format.
class CStaticFilterInfo final : public com::ComObject<IFilterInfo, IPersist> {
public:
    explicit CStaticFilterInfo(const CFileFilter* row) : row_(row) {}
    HRESULT get_Key(const char16_t** key) override;
    HRESULT get_Name(const char16_t** name) override;
    HRESULT GetClassID(CLSID* id) override;

private:
    const CFileFilter* row_;
    std::u16string name_;
};

// The rows of a table up to the first with text id 0. The table is not copied: it must outlive the object
// and every list and item made from it.
class CStaticFileFilters final : public com::ComObject<IFileFilters> {
public:
    explicit CStaticFileFilters(const CFileFilter* table);
    // A new list with a new item for every row.
    HRESULT get_Filters(IFilterInfoList** out) override;

private:
    const CFileFilter* first_;
    const CFileFilter* end_;
};

// A list over fixed entries, enumerated in order.
class CFilterEntryList final : public com::ComObject<IFileFilters, IFilterInfoList> {
public:
    explicit CFilterEntryList(std::vector<ComPtr<IFilterInfo>> entries) : entries_(std::move(entries)) {}
    HRESULT get_Filters(IFilterInfoList** out) override;
    HRESULT get_Count(int* count) override;
    HRESULT get_Item(int index, IFilterInfo** item) override;
    HRESULT get_Enum(IEnumFilterInfo** out) override;

private:
    std::vector<ComPtr<IFilterInfo>> entries_;
};

}  // namespace pixelon

// Rows up to the one with text id 0; E_INVALIDARG and null for a null table or when memory runs out.
extern "C" TAV_EXPORT HRESULT CreateStaticFileFilters(IFileFilters** out, const CFileFilter* table);
