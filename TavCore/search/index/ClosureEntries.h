// The entries of the closure indices (19: descendants, 20: ancestors) without a closure kept per person: the
// persons that own an entry are sorted by key once, and each entry's closure is walked when it is asked for.
// Owners of equal keys (without regard to case) share one entry, named by the first. With a number of
// generations, an entry holds only its owners' relatives that many generations away (partners counted in
// their partner's generation), which is what the help project lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/people/walks/PersonClosures.h"

namespace core {

class CClosureEntries {
public:
    using Rank = CPersonRanks::Rank;

    // The persons stay the caller's and must outlive the entries. Generations 0: the whole closures.
    CClosureEntries(const CPersonRanks& ranks, bool ancestors, int generations = 0);

    std::size_t count() const { return firsts_.size(); }
    // The entry's key: its first owner's display text.
    std::u16string_view text(std::size_t entry) const;
    // The entry's persons in number order without doubles; valid until the next call.
    std::span<const Rank> members(std::size_t entry);

private:
    // The owners and their relatives up to generations_ steps, in person-number order.
    std::span<const Rank> near_Members(std::span<const Rank> owners);

    const CPersonRanks& ranks_;
    bool ancestors_;
    int generations_;
    CClosureWalker walker_;
    // The owners in key order; entry i owns [firsts_[i], firsts_[i + 1]).
    std::vector<Rank> owners_;
    std::vector<std::size_t> firsts_;
    // The entries' texts, entry i's from textStarts_[i] to textStarts_[i + 1].
    std::u16string texts_;
    std::vector<std::size_t> textStarts_;
    // The near walk's members and marks (cleared after each walk).
    enum Mark : std::uint8_t { kMember = 1, kFollowed = 2 };
    std::vector<Rank> near_;
    std::vector<std::uint8_t> marks_;
};

}  // namespace core
