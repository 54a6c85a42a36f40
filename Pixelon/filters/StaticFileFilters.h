// A file-filter list over a static table: each row's pattern, its text looked up by id through the general
// library (the id as text when there is none) and its format's class id. A stand-in until the image library's
// own filter tables exist.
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

// Rows up to the one with text id 0; E_INVALIDARG and null for a null table.
extern "C" TAV_EXPORT HRESULT CreateStaticFileFilters(IFileFilters** out, const CFileFilter* table);
