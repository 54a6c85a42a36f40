/*
 * Serves file-filter entries from two kinds of source. CFilterEntryList holds references to
 * finished entries and acts both as the filters object and as its own list. CStaticFileFilters
 * keeps only pointers into the caller's table and makes new row items on each get_Filters call; a
 * row item looks up its text when its name is asked for. Key and name pointers stay the property
 * of the entry or the table, so a caller must not free them.
 */
#include "Pixelon/filters/StaticFileFilters.h"

#include <string>

#include "Pixelon/base/LanguageText.h"
#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/filters/FilterInfoList.h"
#include "platform/com/enum.h"
#include "platform/text/text.h"

namespace pixelon {

HRESULT CFilterEntry::get_Key(const char16_t** key) {
    if (!key) return E_POINTER;
    *key = key_.c_str();
    return S_OK;
}

HRESULT CFilterEntry::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    *name = name_.c_str();
    return S_OK;
}

HRESULT CFilterEntry::GetClassID(CLSID* id) {
    if (!id) return E_POINTER;
    *id = format_;
    return S_OK;
}

HRESULT CFilterEntryList::get_Filters(IFilterInfoList** out) {
    if (!out) return E_POINTER;
    *out = static_cast<IFilterInfoList*>(this);
    AddRef();
    return S_OK;
}

HRESULT CFilterEntryList::get_Count(int* count) {
    if (!count) return E_POINTER;
    *count = int(entries_.size());
    return S_OK;
}

HRESULT CFilterEntryList::get_Item(int index, IFilterInfo** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Indexes run from 1: with three entries, 3 reads entries_[2], while 0 and 4 fail with the
    // output already null.
    if (index < 1 || index > int(entries_.size())) return E_FAIL;
    *item = ComPtr<IFilterInfo>(entries_[std::size_t(index) - 1]).Detach();
    return S_OK;
}

HRESULT CFilterEntryList::get_Enum(IEnumFilterInfo** out) {
    std::vector<IFilterInfo*> items;
    for (const auto& entry : entries_)
        items.push_back(entry.Get());
    return com::create_Enumerator(items, out);
}

HRESULT CStaticFilterInfo::get_Key(const char16_t** key) {
    if (!key) return E_POINTER;
    *key = row_->pattern;
    return S_OK;
}

// The text is loaded again on each call into name_, so a pointer from an earlier call holds only
// until the next call on the same item.
HRESULT CStaticFilterInfo::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    const HRESULT done = pixelon::guard_Logged([&] {
        name_ = load_LanguageText(row_->textId);
        if (name_.empty()) name_ = text::widen(std::to_string(row_->textId));
        return S_OK;
    });
    if (FAILED(done)) return done;
    *name = name_.c_str();
    return S_OK;
}

// A row without a class id still succeeds and gives the zero CLSID.
HRESULT CStaticFilterInfo::GetClassID(CLSID* id) {
    if (!id) return E_POINTER;
    *id = row_->classId ? *row_->classId : CLSID{};
    return S_OK;
}

// A table that begins with text id 0 gives an empty list. The closing row is required, since
// nothing else stops the walk.
CStaticFileFilters::CStaticFileFilters(const CFileFilter* table) : first_(table), end_(table) {
    while (end_->textId)
        ++end_;
}

HRESULT CStaticFileFilters::get_Filters(IFilterInfoList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return pixelon::guard_Logged([&] {
        std::vector<ComPtr<IFilterInfo>> items;
        for (const CFileFilter* row = first_; row != end_; ++row)
            items.push_back(com::make_object<CStaticFilterInfo>(row));
        return create_FilterInfoList(out, std::move(items));
    });
}

}  // namespace pixelon

HRESULT CreateStaticFileFilters(IFileFilters** out, const CFileFilter* table) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // This test must come before the object is made, because the constructor reads the table at
    // once.
    if (!table) return E_INVALIDARG;
    return com::create_object<pixelon::CStaticFileFilters, com::FailureAs<E_INVALIDARG>>(out, table);
}
