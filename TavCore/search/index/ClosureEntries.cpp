#include "TavCore/search/index/ClosureEntries.h"

#include <algorithm>

#include "TavCore/tree/persons/CPerson.h"
#include "platform/text/text.h"

namespace core {

CClosureEntries::CClosureEntries(const CPersonRanks& ranks, bool ancestors)
    : ranks_(ranks), walker_(ranks, ancestors), owners_(walker_.owners()) {
    // Each owner's text is read once, into one buffer (the persons lie all over memory), and folded to lower
    // case into another of the same length: folded keys in plain order sort as the case-blind comparison
    // does, without visiting the persons again for every comparison.
    std::u16string shown;
    std::vector<std::size_t> starts;
    starts.reserve(owners_.size() + 1);
    for (Rank owner : owners_) {
        starts.push_back(shown.size());
        shown += ranks_.person(owner)->display_Text();
    }
    starts.push_back(shown.size());
    std::u16string folded(shown.size(), u'\0');
    std::transform(shown.begin(), shown.end(), folded.begin(), [](char16_t c) { return text::to_Lower(c); });
    std::vector<std::uint32_t> order(owners_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto key = [&](std::uint32_t i) {
        return std::u16string_view(folded.data() + starts[i], starts[i + 1] - starts[i]);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    std::vector<Rank> sorted;
    sorted.reserve(owners_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || key(order[i]) != key(order[i - 1])) {
            firsts_.push_back(i);
            // The entries' texts in entry order: written one after the other, they are read in one sweep.
            textStarts_.push_back(texts_.size());
            texts_.append(shown, starts[order[i]], starts[order[i] + 1] - starts[order[i]]);
        }
        sorted.push_back(owners_[order[i]]);
    }
    owners_.swap(sorted);
    textStarts_.push_back(texts_.size());
}

std::u16string_view CClosureEntries::text(std::size_t entry) const {
    return std::u16string_view(texts_.data() + textStarts_[entry],
                               textStarts_[entry + 1] - textStarts_[entry]);
}

std::span<const CClosureEntries::Rank> CClosureEntries::members(std::size_t entry) {
    const std::size_t first = firsts_[entry];
    const std::size_t last = entry + 1 < firsts_.size() ? firsts_[entry + 1] : owners_.size();
    return walker_.closure(std::span<const Rank>(owners_.data() + first, last - first));
}

}  // namespace core
