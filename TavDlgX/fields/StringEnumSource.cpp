/*
 * Hands out the texts of a collection's items as an enumeration of strings. Next draws a batch of
 * items from the walk and copies each item's text into task memory, which passes to the caller;
 * the position lives in the walk alone.
 */
#include "TavDlgX/fields/StringEnumSource.h"

#include <cstring>

#include "platform/com/memory.h"
#include "streams/stringable.h"

namespace {

// The item's text in task memory; the empty text for an item without one.
LPOLESTR task_Text(IUnknown* item) {
    ComPtr<IStringable> named;
    const char16_t* text = nullptr;
    if (item && SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&named))) && named) named->get_String(&text);
    const std::size_t length = text ? std::char_traits<char16_t>::length(text) : 0;
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(OLECHAR)));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, text, length * sizeof(OLECHAR));
    copy[length] = 0;
    return copy;
}

}  // namespace

HRESULT CStringEnumSource::Next(ULONG count, LPOLESTR* texts, ULONG* fetched) {
    if (fetched) *fetched = 0;
    if (count && !texts) return E_POINTER;
    std::vector<ComPtr<IUnknown>> items;
    const HRESULT hr = walk_->next(count, items);
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    for (const auto& item : items) {
        LPOLESTR text = task_Text(item.Get());
        if (!text) {
            // The caller sees a failure with a count of 0 and would free nothing, so the copies
            // already written are freed here.
            for (ULONG i = 0; i < written; ++i)
                CoTaskMemFree(texts[i]);
            return E_OUTOFMEMORY;
        }
        texts[written++] = text;
    }
    if (fetched) *fetched = written;
    // Passes on the enumerator's own answer, so S_FALSE for a short batch reaches the caller.
    return hr;
}

HRESULT CStringEnumSource::Clone(IEnumString** out) {
    if (!out) return E_INVALIDARG;
    return com::create_object<CStringEnumSource, com::FailureAs<E_INVALIDARG>>(out, walk_->fresh());
}
