// The search of an index-entry list by a regular expression: every entry whose search text matches is
// appended to the output vector, with one progress step per entry.
#pragma once

#include <array>
#include <concepts>
#include <memory>
#include <string>

#include "TavCore/foundation/base/CPtrVector.h"
#include "general/IRegEx.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"
#include "platform/win/export.h"

namespace core {

// An entry keeps its search text, built on first need from its number and the five name parts of its record.
template <class Entry>
concept SearchableEntry = requires(Entry& entry) {
    { entry.search_Text() } -> std::same_as<std::u16string&>;
    { entry.number() } -> std::convertible_to<LONG>;
    { entry.name_Parts() } -> std::convertible_to<std::array<const char16_t*, 5>>;
};

// "%d %s %s %s %s %s": the number and the name parts (a null part is empty).
TAV_EXPORT std::u16string entry_SearchText(LONG number, const std::array<const char16_t*, 5>& parts);

// One search: the compiled expression and the progress section, ended with the object.
class TAV_EXPORT CEntrySearch {
public:
    // The progress (null for none) gets a section of count steps.
    CEntrySearch(const char16_t* pattern, bool caseSensitive, IProgressSrc* progress, LONG count);
    ~CEntrySearch();
    CEntrySearch(const CEntrySearch&) = delete;
    CEntrySearch& operator=(const CEntrySearch&) = delete;

    // False for every text when the pattern did not compile.
    bool matches(const char16_t* text);
    void step(LONG position);

private:
    struct RegExRelease {
        void operator()(IRegEx* regex) const { regex->release(); }
    };

    std::unique_ptr<IRegEx, RegExRelease> regex_;
    bool compiled_ = false;
    ComPtr<IProgressSrc> progress_;
};

// Appends the matching entries to found; with a null pattern found is returned unchanged.
template <SearchableEntry Entry>
CPtrVector<Entry>& search_Entries(CPtrVector<Entry>& found, const CPtrVector<Entry>& entries,
                                  const char16_t* pattern, bool caseSensitive, IProgressSrc* progress) {
    if (!pattern) return found;
    CEntrySearch search(pattern, caseSensitive, progress, entries.count());
    for (int i = 0; i < entries.count(); ++i) {
        Entry* entry = entries[i];
        std::u16string& text = entry->search_Text();
        if (text.empty()) text = entry_SearchText(entry->number(), entry->name_Parts());
        if (search.matches(text.c_str())) found.array_Add(entry);
        search.step(i + 1);
    }
    return found;
}

}  // namespace core
