/*
 * Turns persons into encoded report lines that are later copied as plain bytes. One class encodes
 * on demand and keeps each line in a cache; the other encodes a whole ranked source into a single
 * text and notes where each line starts. The ranked class must be built before its lines are
 * appended, since the ranks index straight into those starts.
 */
#include "TavCore/reports/PersonLines.h"

#include <algorithm>

#include "TavCore/tree/persons/CPerson.h"
#include "platform/text/text.h"

namespace core {

void CPersonLines::add(std::span<CPerson* const> given) {
    if (std::equal(given.begin(), given.end(), added_.begin(), added_.end())) return;
    added_.assign(given.begin(), given.end());
    std::vector<CPerson*> persons;
    for (CPerson* person : given)
        if (person && !cache_.holds(person)) persons.push_back(person);
    if (persons.empty()) return;
    sort_ByNumber(persons.data(), persons.data() + persons.size());
    cache_.reserve(cache_.size() + persons.size());
    for (CPerson* person : persons)
        line(person);
}

std::string_view CPersonLines::line(CPerson* person) {
    return cache_.line(person, [&](std::string& out) {
        // The text up to its first null, as the person's text interface hands it out.
        sink_.encode_Line(out, prefix_, text::view(person->display_Text().c_str()));
    });
}

CRankedLines::CRankedLines(CEncodedLineSink& sink, std::u16string_view prefix, IUnknown* source)
    : sink_(sink), prefix_(prefix), source_(source) {}

HRESULT CRankedLines::build(CProgress* progress) {
    const HRESULT hr = ranks_.build(source_.Get(), progress);
    if (FAILED(hr)) return hr;
    text_.clear();
    starts_.clear();
    starts_.reserve(ranks_.size() + 1);
    for (CPerson* person : ranks_.persons()) {
        starts_.push_back(text_.size());
        sink_.encode_Line(text_, prefix_, text::view(person->display_Text().c_str()));
    }
    // One start more than there are persons: the end of the last line, so that starts_[rank + 1]
    // exists for the last rank too.
    starts_.push_back(text_.size());
    return S_OK;
}

void CRankedLines::append_Lines(std::string& out, std::span<const Rank> ranks) const {
    for (std::size_t at = 0; at < ranks.size();) {
        std::size_t end = at + 1;
        while (end < ranks.size() && ranks[end] == ranks[end - 1] + 1)
            ++end;
        const std::size_t from = starts_[ranks[at]];
        // Ranks 4, 5, 6, 9 make two copies: starts_[4] up to starts_[7], then starts_[9] up to
        // starts_[10].
        out.append(text_, from, starts_[ranks[end - 1] + 1] - from);
        at = end;
    }
}

}  // namespace core
