#include "TavCore/search/index/ClosureEntries.h"

#include <algorithm>

#include "TavCore/tree/persons/CPerson.h"
#include "platform/text/text.h"

namespace core {

CClosureEntries::CClosureEntries(const CPersonRanks& ranks, bool ancestors, int generations)
    : ranks_(ranks),
      ancestors_(ancestors),
      generations_(generations),
      // Near walks need no closures read off rows: the walker only names the owners then.
      walker_(ranks, ancestors, generations > 0 ? 0 : CClosureWalker::kMemoWords),
      owners_(walker_.owners()) {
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
    const std::span<const Rank> owners(owners_.data() + first, last - first);
    return generations_ > 0 ? near_Members(owners) : walker_.closure(owners);
}

std::span<const CClosureEntries::Rank> CClosureEntries::near_Members(std::span<const Rank> owners) {
    if (marks_.empty()) marks_.assign(ranks_.size(), 0);
    near_.clear();
    // A person met as a partner first and as a relative later is followed then, as the whole walk does.
    std::vector<Rank> generation, next;
    auto meet = [&](Rank rank, bool follow) {
        std::uint8_t& mark = marks_[rank];
        if (!(mark & kMember)) {
            mark |= kMember;
            near_.push_back(rank);
        }
        if (follow && !(mark & kFollowed)) {
            mark |= kFollowed;
            next.push_back(rank);
        }
    };
    for (Rank owner : owners)
        meet(owner, true);
    for (int step = 0; step < generations_ && !next.empty(); ++step) {
        generation.swap(next);
        next.clear();
        for (Rank rank : generation)
            for (const CPersonRanks::Step relative : ranks_.steps(rank, ancestors_))
                meet(relative.rank, relative.follow);
    }
    for (Rank rank : near_)
        marks_[rank] = 0;
    std::sort(near_.begin(), near_.end(),
              [&](Rank a, Rank b) { return ranks_.number_Order(a) < ranks_.number_Order(b); });
    return near_;
}

}  // namespace core
