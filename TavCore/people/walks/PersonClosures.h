// Closures over a whole tree without a set per person: the persons a walk can reach are numbered once in
// person-number order family by family, their parents, children and partners kept as those numbers in flat
// arrays, and each closure is walked when it is asked for, as numbers in person-number order. A report writes
// one closure at a time, so the closures of 200,000 persons never need to be held at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/win/types.h"

class CProgress;

namespace core {

class CPerson;

class CPersonRanks {
public:
    using Rank = std::uint32_t;

    // The start persons (a person manager's collection, or the object as a collection) and everybody reached
    // from them through parents, children and partners, ranked family by family (a family: persons related
    // through any of these), and inside a family by person number (equal numbers in the order they were
    // reached). A closure lies inside one family, so its ranks are in number order and close together, even
    // where unrelated families' numbers interleave. E_ABORT, with nothing kept, when the user cancelled.
    HRESULT build(IUnknown* start, CProgress* progress);

    std::size_t size() const { return persons_.size(); }
    CPerson* person(Rank rank) const { return persons_[rank]; }
    const std::vector<CPerson*>& persons() const { return persons_; }
    // The start persons in collection order.
    const std::vector<Rank>& starts() const { return starts_; }
    // True when some persons share a number (their ranks are neighbours inside a family).
    bool has_SharedNumbers() const { return sharedNumbers_; }
    LONG number(Rank rank) const { return numbers_[rank]; }
    // The rank's place in number order over all families.
    Rank number_Order(Rank rank) const { return numberOrder_[rank]; }
    // The same value for the ranks of one family, which lie side by side.
    Rank family(Rank rank) const { return family_[rank]; }

    // What a closure follows from a person: its parents (ancestors), or the children of its families, whose
    // descendants count too, and its partners, who count alone (descendants).
    // Four bytes a step: the steps of the whole tree are read at random while closures are walked.
    struct Step {
        Rank rank : 31;
        Rank follow : 1;
    };
    std::span<const Step> steps(Rank rank, bool ancestors) const;

private:
    std::vector<CPerson*> persons_;
    std::vector<LONG> numbers_;
    std::vector<Rank> numberOrder_;
    std::vector<Rank> family_;
    bool sharedNumbers_ = false;
    std::vector<Rank> starts_;
    // Steps of rank r: [first[r], first[r + 1]) of the steps, for each direction.
    std::vector<std::uint32_t> parentFirst_, childFirst_;
    std::vector<Step> parentSteps_, childSteps_;
};

// One person's closure at a time: the person with all descendants and their partners, or with all ancestors.
// A loop in the data ends where it meets a person walked already.
// The closures of a family without loops are made once, all together, as a bit row per person over the
// family's ranks (a person's row: its own bit and its relatives' rows or bits), as long as the rows of all
// such families fit into memoWords words; a closure is then read off its row. Other families are walked.
class CClosureWalker {
public:
    using Rank = CPersonRanks::Rank;
    static constexpr std::size_t kMemoWords = std::size_t{16} << 20;  // 128 MB

    CClosureWalker(const CPersonRanks& ranks, bool ancestors, std::size_t memoWords = kMemoWords);

    // The persons the closures are asked for: the start persons and everybody their closures follow to, in
    // no particular order.
    std::vector<Rank> owners() const;
    // The closure of the person, in person-number order without doubles; valid until the next call.
    std::span<const Rank> closure(Rank rank);
    // The closures of several persons united, in the same order; valid until the next call.
    std::span<const Rank> closure(std::span<const Rank> ranks);

private:
    struct FreeRows {
        void operator()(std::uint64_t* rows) const { std::free(rows); }
    };
    using MemoRows = std::unique_ptr<std::uint64_t[], FreeRows>;
    // A family's closures as bit rows: bit i of a row stands for rank first + i.
    struct MemoFamily {
        Rank first;
        std::uint32_t words;  // per row
        MemoRows rows;
    };
    static constexpr std::uint32_t kNoMemo = 0xFFFFFFFFu;

    // Makes the rows of the family of ranks [first, end), or nothing when it holds a loop.
    bool memo_Family(Rank first, Rank end);
    const std::uint64_t* row(Rank rank) const {
        const MemoFamily& family = memo_[memoOf_[rank]];
        return family.rows.get() + std::size_t{rank - family.first} * family.words;
    }
    // Reads the united closure of owners of memoised families off their rows, in rank order.
    void read_Rows(std::span<const Rank> ranks);
    // Lays out the records, marks and bits of walks: only where some family has no rows.
    void prepare_Walks();
    void walk(std::span<const Rank> ranks);
    void add(Rank rank);
    // The members in rank order, each once.
    void sort_Members();

    enum Mark : std::uint8_t { kMember = 1, kFollowed = 2 };
    static constexpr std::uint32_t kFollowBit = 0x80000000u;

    const CPersonRanks& ranks_;
    bool ancestors_;
    // Each person's record in one array: its rank, its step count, then per step the relative's rank (the top
    // bit set when followed) and the relative's record, so that a walk reads one place per person followed.
    // The records lie in the order a walk over relatives meets them, not in rank order.
    std::vector<std::uint32_t> records_;
    std::vector<std::uint32_t> recordOf_;  // by rank
    // The current walk's marks of each person, a byte each so that they stay in the cache; the members'
    // marks are cleared when the walk ends.
    std::vector<std::uint8_t> marks_;
    // A bit per rank for sorting long closures, all clear between walks.
    std::vector<std::uint64_t> bits_;
    std::vector<std::uint32_t> pending_;  // records
    std::vector<Rank> members_;
    // The memoised families and each person's family among them (kNoMemo: walked).
    std::vector<MemoFamily> memo_;
    std::vector<std::uint32_t> memoOf_;
    std::vector<std::uint64_t> united_;  // several owners' rows ORed
};

}  // namespace core
