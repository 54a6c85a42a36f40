/*
 * Builds an entry's search text and runs one regular-expression search with optional progress. The
 * constructor opens the progress section and compiles the pattern, matches and step then serve the
 * entries one by one, and the destructor closes the section, so it also ends when the search is
 * left early.
 */
#include "TavCore/foundation/base/EntrySearch.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace core {

namespace {
constexpr UINT kTextPattern = 4222;
constexpr UINT kTextEntries = 4357;
constexpr UINT kTextSearch = 4657;
constexpr LONG kRange = 1;
}  // namespace

std::u16string entry_SearchText(LONG number, const std::array<const char16_t*, 5>& parts) {
    // Returns an owned string, so that a null part still has a valid c_str(); the temporaries live
    // until format returns.
    auto part = [&](int i) { return std::u16string(text::view(parts[i])); };
    return text::format(u"%d %s %s %s %s %s", number, part(0).c_str(), part(1).c_str(), part(2).c_str(),
                        part(3).c_str(), part(4).c_str());
}

CEntrySearch::CEntrySearch(const char16_t* pattern, bool caseSensitive, IProgressSrc* progress, LONG count)
    : regex_(NewRegEx()), progress_(progress) {
    if (progress_) {
        std::u16string caption = format_String(kTextSearch, load_String(kTextPattern), pattern);
        progress_->begin(caption.c_str());
        progress_->add_Range(kRange, 0, count, load_String(kTextEntries));
    }
    if (regex_) {
        regex_->set_Flags(caseSensitive ? 1 : 0);
        compiled_ = regex_->compile(pattern);
    }
}

CEntrySearch::~CEntrySearch() {
    if (progress_) {
        progress_->end_Range(kRange);
        progress_->end();
    }
}

bool CEntrySearch::matches(const char16_t* text) {
    // compiled_ becomes true only where regex_ exists, so testing it first also covers a null
    // regex_.
    return compiled_ && regex_->match(text);
}

void CEntrySearch::step(LONG position) {
    if (progress_) progress_->set_Pos(kRange, position);
}

}  // namespace core
