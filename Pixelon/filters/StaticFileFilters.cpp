#include "Pixelon/filters/StaticFileFilters.h"

#include <string>

#include "Pixelon/module/GeneralRef.h"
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

namespace {

std::u16string text_Of(ULONG id) {
    GeneralRef general;
    const char16_t* loaded = general ? general->load_String(id) : nullptr;
    if (loaded && *loaded) return std::u16string(loaded);
    return text::widen(std::to_string(id));
}

}  // namespace

}  // namespace pixelon

HRESULT CreateStaticFileFilters(IFileFilters** out, const CFileFilter* table) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!table) return E_INVALIDARG;
    try {
        std::vector<ComPtr<IFilterInfo>> entries;
        for (const CFileFilter* row = table; row->textId; ++row)
            entries.push_back(com::make_object<pixelon::CFilterEntry>(
                std::u16string(text::view(row->pattern)), pixelon::text_Of(row->textId),
                row->classId ? *row->classId : CLSID{}));
        return com::create_object<pixelon::CFilterEntryList, com::FailureAs<E_INVALIDARG>>(
            out, std::move(entries));
    } catch (const std::bad_alloc&) {
        return E_INVALIDARG;
    }
}
