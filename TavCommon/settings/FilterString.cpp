/*
 * Turns a filter list into the bar-separated text of a file dialog. One pass over the enumerator
 * builds two strings side by side, the entries and the joined patterns. The all-files entry goes
 * in front last, because its patterns are known only after the whole list is read.
 */
#include "TavCommon/settings/FilterString.h"

#include <unordered_set>

#include "TavCommon/CommonModule.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"

namespace common {

namespace {

// Calls visit(key, name) for each readable item of the list, fetching sixteen items at a time.
template <class Visit>
void for_EachFilter(IFileFilters* filters, Visit visit) {
    ComPtr<IFilterInfoList> list;
    ComPtr<IEnumFilterInfo> items;
    if (!filters || FAILED(filters->get_Filters(&list)) || !list || FAILED(list->get_Enum(&items)) || !items)
        return;
    constexpr ULONG batch = 16;
    while (true) {
        IFilterInfo* fetched[batch] = {};
        ULONG count = 0;
        HRESULT hr = items->Next(batch, fetched, &count);
        for (ULONG i = 0; i < count && i < batch; ++i) {
            // The reference from Next is taken over before the checks, so a skipped item is
            // released too.
            ComPtr<IFilterInfo> item = com::attach(fetched[i]);
            const char16_t* key = nullptr;
            const char16_t* name = nullptr;
            if (item && SUCCEEDED(item->get_Key(&key)) && SUCCEEDED(item->get_Name(&name)) && key && name)
                visit(std::u16string_view(key), std::u16string_view(name));
        }
        // Twenty filters come as 16 and 4, and the short batch ends the loop; exactly 16 with S_OK
        // need another, empty fetch.
        if (hr != S_OK || count < batch) break;
    }
}

}  // namespace

std::u16string build_FilterString(IFileFilters* filters, bool allFiles) {
    std::u16string entries;
    std::u16string combined;
    std::unordered_set<std::u16string> seen;
    for_EachFilter(filters, [&](std::u16string_view key, std::u16string_view name) {
        entries.append(name).append(u" (").append(key).append(u")|").append(key).append(u"|");
        // Whole keys are compared, not single patterns: "*.jpg" and "*.jpg;*.jpeg" both join,
        // giving "*.jpg;*.jpg;*.jpeg".
        if (!key.empty() && seen.emplace(key).second) {
            if (!combined.empty()) combined += u';';
            combined += key;
        }
    });
    entries += u'|';
    if (!allFiles) return entries;
    std::u16string text(text::view(common::load_String(ALL_FILES_TEXT)));
    text.append(u"(").append(combined).append(u")|").append(combined).append(u"|").append(entries);
    return text;
}

}  // namespace common
