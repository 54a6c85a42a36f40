/*
 * Numbers the relatives of a set of persons with dense ranks, then answers who descends from, or
 * is an ancestor of, given ranks. The build must come first: it gathers the persons, joins related
 * ones into families, sorts them and stores their relatives as steps. A walker then reads those
 * steps for one direction and tries to turn each family into bit rows, leaving the rest to marked
 * walks over flat records. Both routes fill the same member list, which ends in person-number
 * order. The walker refers to the ranks rather than copying them, so they must outlive it and must
 * not be rebuilt while it is in use.
 */
#include "TavCore/people/walks/PersonClosures.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <numeric>

#include "TavCore/foundation/PersonFlatMap.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/people/walks/LineWalks.h"
#include "TavCore/people/walks/PersonSetWalks.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"

namespace core {

namespace {

using Rank = CPersonRanks::Rank;

// The relatives of each person as ranks, one run of steps per person in rank order.
template <class Relatives>
void fill_Steps(const std::vector<CPerson*>& persons, const CPersonFlatMap<Rank>& ranks,
                std::vector<std::uint32_t>& first, std::vector<CPersonRanks::Step>& steps,
                Relatives relatives) {
    // One entry more than there are persons, so that the last rank also has an end to read.
    // Persons with 2, 0 and 1 steps give 0, 2, 2, 3, and rank 1 gets the empty range from 2 to 2.
    first.assign(persons.size() + 1, 0);
    steps.clear();
    for (std::size_t rank = 0; rank < persons.size(); ++rank) {
        first[rank] = static_cast<std::uint32_t>(steps.size());
        relatives(*persons[rank], [&](CPerson* relative, bool follow) {
            if (const Rank* found = ranks.find(face_Of(relative)))
                steps.push_back({*found, follow ? 1u : 0u});
        });
    }
    first[persons.size()] = static_cast<std::uint32_t>(steps.size());
    steps.shrink_to_fit();
}

// The ranks in the order a breadth-first walk over relatives meets them, one walk from each rank not met
// yet: relatives' records laid out in this order lie close together even where their numbers are far apart.
std::vector<Rank> walk_Order(const CPersonRanks& ranks, bool ancestors) {
    std::vector<Rank> order;
    order.reserve(ranks.size());
    std::vector<bool> placed(ranks.size(), false);
    for (Rank start = 0; start < ranks.size(); ++start) {
        if (placed[start]) continue;
        placed[start] = true;
        // The order serves as its own queue: what lies before next has had its relatives read,
        // what lies after still waits. Taking the size before the start is pushed makes the walk
        // begin with the start itself.
        std::size_t next = order.size();
        order.push_back(start);
        for (; next < order.size(); ++next)
            for (const CPersonRanks::Step step : ranks.steps(order[next], ancestors))
                if (!placed[step.rank]) {
                    placed[step.rank] = true;
                    order.push_back(step.rank);
                }
    }
    return order;
}

}  // namespace

HRESULT CPersonRanks::build(IUnknown* start, CProgress* progress) {
    // Persons in the order reached, each with its place in that order, and for each place a link towards
    // the first place of its family (everybody it is related to), shortened as it is followed.
    std::vector<CPerson*> reached;
    std::vector<Rank> starts;
    std::vector<Rank> links;
    CPersonFlatMap<Rank> places;
    // Gives a person its place, adding it on first sight as a family of its own, linked to itself.
    // Places, links and reached grow together, so a place indexes both vectors.
    auto reach = [&](CPerson* person) {
        const auto [place, inserted] = places.insert(face_Of(person), static_cast<Rank>(reached.size()));
        if (inserted) {
            reached.push_back(person);
            links.push_back(*place);
        }
        return *place;
    };
    auto first_Of = [&](Rank place) {
        while (links[place] != place) {
            // Each turn links a place to its link's link, halving the path. With links 0, 0, 1, 2
            // a search from place 3 relinks 3 to 1, goes on to 1 and then to 0, which links to
            // itself and is returned.
            links[place] = links[links[place]];
            place = links[place];
        }
        return place;
    };
    ComPtr<IObjectCollection> collection;
    // A start that cannot be opened is not an error: nobody is reached and the build ends with
    // S_OK and no ranks.
    if (SUCCEEDED(open_Persons(start, &collection))) {
        for (CProgressCursor cursor(collection.Get(), progress, 0); !cursor.at_End(); cursor.advance()) {
            // The members are first written after this loop, so leaving here does not disturb
            // them.
            if (cursor.is_Canceled()) return E_ABORT;
            if (CPerson* person = CPerson::from_Face(as_Person(cursor.get())))
                starts.push_back(reach(person));
        }
    }
    // Meeting a relative may append to reached, so the loop goes by index and checks the size
    // again each time. It ends when everybody reached has had their relatives met.
    for (std::size_t next = 0; next < reached.size(); ++next) {
        CPerson* person = reached[next];
        auto meet = [&](CPerson* relative) {
            if (!relative) return;
            const Rank a = first_Of(static_cast<Rank>(next)), b = first_Of(reach(relative));
            // The later first place is linked to the earlier one, never the other way, so links
            // cannot form a circle and a family ends up under its smallest place. Joining 5 and 2
            // sets the link of 5 to 2.
            if (a != b) links[std::max(a, b)] = std::min(a, b);
        };
        meet(person->father());
        meet(person->mother());
        for (CFamily* family : person->families()) {
            for (CPerson* child : family->children())
                meet(child);
            meet(family->other_Partner(person));
        }
    }
    // Number order, the places in the reached order breaking ties; ranks in that order family by family.
    std::vector<Rank> byNumber(reached.size());
    std::iota(byNumber.begin(), byNumber.end(), Rank{0});
    std::sort(byNumber.begin(), byNumber.end(), [&](Rank a, Rank b) {
        const LONG x = reached[a]->id(), y = reached[b]->id();
        return x != y ? x < y : a < b;
    });
    // The inverse of byNumber: places sorted as 2, 0, 1 give place 0 position 1, place 1 position
    // 2 and place 2 position 0.
    std::vector<Rank> numberOrderOfPlace(reached.size());
    sharedNumbers_ = false;
    for (std::size_t at = 0; at < byNumber.size(); ++at) {
        numberOrderOfPlace[byNumber[at]] = static_cast<Rank>(at);
        // Sorting has put equal numbers side by side, so comparing neighbours finds them all,
        // including those shared between different families.
        if (at > 0 && reached[byNumber[at]]->id() == reached[byNumber[at - 1]]->id()) sharedNumbers_ = true;
    }
    // From here each link names the family's first place directly, as the sort below and the
    // family values need.
    for (Rank place = 0; place < links.size(); ++place)
        links[place] = first_Of(place);
    std::vector<Rank> order = byNumber;
    // The sort must be stable to keep the number order inside a family. Places 0 to 3 with numbers
    // 40, 10, 30, 20 and first places 0, 1, 0, 1 come in as 1, 3, 2, 0 and leave as 2, 0, 1, 3,
    // that is numbers 30, 40, 10, 20.
    std::stable_sort(order.begin(), order.end(), [&](Rank a, Rank b) { return links[a] < links[b]; });
    std::vector<Rank> rankOfPlace(reached.size());
    persons_.resize(reached.size());
    numbers_.resize(reached.size());
    numberOrder_.resize(reached.size());
    family_.resize(reached.size());
    CPersonFlatMap<Rank> ranks(reached.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        rankOfPlace[order[rank]] = static_cast<Rank>(rank);
        persons_[rank] = reached[order[rank]];
        numbers_[rank] = persons_[rank]->id();
        numberOrder_[rank] = numberOrderOfPlace[order[rank]];
        family_[rank] = links[order[rank]];
        ranks.insert(face_Of(persons_[rank]), static_cast<Rank>(rank));
    }
    starts_.clear();
    starts_.reserve(starts.size());
    for (Rank place : starts)
        starts_.push_back(rankOfPlace[place]);
    fill_Steps(persons_, ranks, parentFirst_, parentSteps_, [](CPerson& person, auto add) {
        if (person.father()) add(person.father(), true);
        if (person.mother()) add(person.mother(), true);
    });
    // A partner's step is not followed, so children the partner has only in other families stay
    // out. A partner shared by several families gives several equal steps, which the closures
    // absorb through marks or bits.
    fill_Steps(persons_, ranks, childFirst_, childSteps_, [](CPerson& person, auto add) {
        for (CFamily* family : person.families()) {
            for (CPerson* child : family->children())
                if (child) add(child, true);
            if (CPerson* partner = family->other_Partner(&person)) add(partner, false);
        }
    });
    return S_OK;
}

std::span<const CPersonRanks::Step> CPersonRanks::steps(Rank rank, bool ancestors) const {
    const auto& first = ancestors ? parentFirst_ : childFirst_;
    const auto& steps = ancestors ? parentSteps_ : childSteps_;
    return {steps.data() + first[rank], steps.data() + first[rank + 1]};
}

// ---- CClosureWalker

CClosureWalker::CClosureWalker(const CPersonRanks& ranks, bool ancestors, std::size_t memoWords)
    : ranks_(ranks), ancestors_(ancestors), memoOf_(ranks.size(), kNoMemo) {
    // A family's ranks lie side by side.
    for (Rank first = 0; first < ranks.size();) {
        Rank end = first + 1;
        while (end < ranks.size() && ranks.family(end) == ranks.family(first))
            ++end;
        // One row per person, each rounded up to whole words: 100 persons need 100 rows of 2
        // words, 200 in all. A family over the remaining budget is passed over while later,
        // smaller ones may still fit. A budget of 0 leaves every family to walks.
        const std::size_t words = std::size_t{end - first} * ((end - first + 63) / 64);
        if (words <= memoWords && memo_Family(first, end)) memoWords -= words;
        first = end;
    }
    // The records cover all ranks, even those with rows, because a request that mixes owners of
    // both kinds is walked as a whole.
    if (std::find(memoOf_.begin(), memoOf_.end(), kNoMemo) != memoOf_.end()) prepare_Walks();
}

void CClosureWalker::prepare_Walks() {
    recordOf_.resize(ranks_.size());
    marks_.assign(ranks_.size(), 0);
    bits_.assign((ranks_.size() + 63) / 64, 0);
    const std::vector<Rank> order = walk_Order(ranks_, ancestors_);
    std::size_t size = 0;
    for (Rank rank : order) {
        // The positions are settled in a pass of their own because a record names its relatives'
        // records, which may lie further on. A person with 3 steps takes 2 + 2 * 3 = 8 entries.
        recordOf_[rank] = static_cast<std::uint32_t>(size);
        size += 2 + 2 * ranks_.steps(rank, ancestors_).size();
    }
    records_.reserve(size);
    for (Rank rank : order) {
        const std::span<const CPersonRanks::Step> steps = ranks_.steps(rank, ancestors_);
        records_.push_back(rank);
        records_.push_back(static_cast<std::uint32_t>(steps.size()));
        for (const CPersonRanks::Step step : steps) {
            // A step's rank has 31 bits, which leaves the top bit free for the follow mark.
            records_.push_back(step.rank | (step.follow ? kFollowBit : 0u));
            records_.push_back(recordOf_[step.rank]);
        }
    }
}

bool CClosureWalker::memo_Family(Rank first, Rank end) {
    const std::size_t count = end - first;
    const auto words = static_cast<std::uint32_t>((count + 63) / 64);
    // Cleared by the allocator, which need not touch memory fresh from the system (most of the rows).
    MemoRows rows(static_cast<std::uint64_t*>(std::calloc(count * words, sizeof(std::uint64_t))));
    // Without memory for the rows the family is walked instead, so this is no failure for the
    // caller.
    if (!rows) return false;
    auto row_Of = [&](Rank rank) { return rows.get() + std::size_t{rank - first} * words; };
    // Depth first along the followed steps: a person's row is made once the rows of everybody it follows
    // are. Meeting a person on the way again is a loop, which leaves the family to walks.
    enum : std::uint8_t { kNew, kOnTheWay, kMade };
    std::vector<std::uint8_t> state(count, kNew);
    // An explicit stack, so a long line of generations does not deepen the call stack.
    std::vector<std::pair<Rank, std::uint32_t>> way;  // a person and its next step
    for (Rank root = first; root < end; ++root) {
        if (state[root - first] != kNew) continue;
        state[root - first] = kOnTheWay;
        way.emplace_back(root, 0);
        while (!way.empty()) {
            const Rank rank = way.back().first;
            const std::span<const CPersonRanks::Step> steps = ranks_.steps(rank, ancestors_);
            // A reference into the stack, so the person resumes after its last step read. Pushing
            // a deeper person may move the stack, so the reference must not be used after that.
            std::uint32_t& next = way.back().second;
            Rank deeper = end;
            while (next < steps.size() && deeper == end) {
                const CPersonRanks::Step step = steps[next++];
                // Only a followed step back to a person on the way is a loop; a partner on the way
                // merely sets a bit. A rank outside the family would have no bit in the row.
                if (step.rank < first || step.rank >= end ||
                    (step.follow && state[step.rank - first] == kOnTheWay)) {
                    return false;
                }
                if (step.follow && state[step.rank - first] == kNew) deeper = step.rank;
            }
            if (deeper != end) {
                state[deeper - first] = kOnTheWay;
                way.emplace_back(deeper, 0);
                continue;
            }
            std::uint64_t* own = row_Of(rank);
            // Rank first + 70 is bit 6 of word 1.
            own[(rank - first) / 64] |= std::uint64_t{1} << ((rank - first) % 64);
            for (const CPersonRanks::Step step : steps) {
                if (step.follow) {
                    const std::uint64_t* theirs = row_Of(step.rank);
                    for (std::uint32_t w = 0; w < words; ++w)
                        own[w] |= theirs[w];
                } else {
                    own[(step.rank - first) / 64] |= std::uint64_t{1} << ((step.rank - first) % 64);
                }
            }
            state[rank - first] = kMade;
            way.pop_back();
        }
    }
    const auto family = static_cast<std::uint32_t>(memo_.size());
    // The family is recorded only once all its rows are made. An earlier return frees the rows and
    // leaves its ranks at kNoMemo.
    memo_.push_back({first, words, std::move(rows)});
    std::fill(memoOf_.begin() + first, memoOf_.begin() + end, family);
    return true;
}

std::vector<CClosureWalker::Rank> CClosureWalker::owners() const {
    std::vector<bool> seen(ranks_.size(), false);
    std::vector<Rank> owners;
    for (Rank start : ranks_.starts()) {
        if (seen[start]) continue;
        seen[start] = true;
        owners.push_back(start);
    }
    // Persons counted alone do not become owners through that step, only if they are starts
    // themselves or are followed from elsewhere.
    for (std::size_t next = 0; next < owners.size(); ++next)
        for (const CPersonRanks::Step& step : ranks_.steps(owners[next], ancestors_))
            if (step.follow && !seen[step.rank]) {
                seen[step.rank] = true;
                owners.push_back(step.rank);
            }
    return owners;
}

void CClosureWalker::add(Rank rank) {
    if (marks_[rank] & kMember) return;
    marks_[rank] |= kMember;
    members_.push_back(rank);
}

std::span<const CClosureWalker::Rank> CClosureWalker::closure(Rank rank) {
    return closure(std::span<const Rank>(&rank, 1));
}

std::span<const CClosureWalker::Rank> CClosureWalker::closure(std::span<const Rank> ranks) {
    // One owner without rows sends the whole request to a walk. Both ways leave the members in
    // rank order, which is why comparing the families of the first and last member is enough to
    // notice several families. No owners at all pass this test and give an empty closure.
    if (std::all_of(ranks.begin(), ranks.end(), [&](Rank rank) { return memoOf_[rank] != kNoMemo; })) {
        read_Rows(ranks);
    } else {
        walk(ranks);
        sort_Members();
    }
    // Persons of several families (owners without a common relative) in number order again.
    if (members_.size() > 1 && ranks_.family(members_.front()) != ranks_.family(members_.back()))
        std::sort(members_.begin(), members_.end(),
                  [&](Rank a, Rank b) { return ranks_.number_Order(a) < ranks_.number_Order(b); });
    // Persons of equal numbers count once, as in every person list of the indices.
    if (ranks_.has_SharedNumbers())
        members_.erase(std::unique(members_.begin(), members_.end(),
                                   [&](Rank a, Rank b) { return ranks_.number(a) == ranks_.number(b); }),
                       members_.end());
    return members_;
}

void CClosureWalker::read_Rows(std::span<const Rank> ranks) {
    members_.clear();
    auto read = [&](const MemoFamily& family, const std::uint64_t* bits) {
        // Taking away the lowest set bit each time yields ascending ranks. With first 200, word 1
        // and bits 2 and 4 set, the members are 266 and 268.
        for (std::uint32_t w = 0; w < family.words; ++w)
            for (std::uint64_t word = bits[w]; word; word &= word - 1)
                members_.push_back(family.first + w * 64 + static_cast<Rank>(std::countr_zero(word)));
    };
    if (ranks.size() == 1) {
        read(memo_[memoOf_[ranks.front()]], row(ranks.front()));
        return;
    }
    // Several owners: the rows of each family's owners united, families in rank order.
    std::vector<Rank> owners(ranks.begin(), ranks.end());
    // Sorting brings the owners of one family together, so each family is read once and the
    // members come out ascending. An owner given twice changes nothing in the union.
    std::sort(owners.begin(), owners.end());
    for (std::size_t at = 0; at < owners.size();) {
        const MemoFamily& family = memo_[memoOf_[owners[at]]];
        united_.assign(family.words, 0);
        for (; at < owners.size() && &memo_[memoOf_[owners[at]]] == &family; ++at) {
            const std::uint64_t* bits = row(owners[at]);
            for (std::uint32_t w = 0; w < family.words; ++w)
                united_[w] |= bits[w];
        }
        read(family, united_.data());
    }
}

void CClosureWalker::walk(std::span<const Rank> ranks) {
    members_.clear();
    pending_.clear();
    // The pending persons are held as their records.
    for (Rank rank : ranks) {
        if (marks_[rank] & kFollowed) continue;
        marks_[rank] |= kFollowed;
        add(rank);
        pending_.push_back(recordOf_[rank]);
    }
    // The last record pushed is taken first; the order does not matter because the members are
    // sorted afterwards.
    while (!pending_.empty()) {
        const std::uint32_t* record = records_.data() + pending_.back();
        pending_.pop_back();
        const std::uint32_t* const end = record + 2 + 2 * std::size_t{record[1]};
        for (const std::uint32_t* step = record + 2; step != end; step += 2) {
            const Rank rank = step[0] & ~kFollowBit;
            add(rank);
            // Being a member and being followed are marked apart: somebody met first as a partner
            // and later as a child is already a member but must still be followed.
            if (!(step[0] & kFollowBit) || (marks_[rank] & kFollowed)) continue;
            marks_[rank] |= kFollowed;
            pending_.push_back(step[1]);
        }
    }
    // Everybody followed is a member too: clearing the members' marks leaves none.
    for (Rank rank : members_)
        marks_[rank] = 0;
}

void CClosureWalker::sort_Members() {
    // A short list by comparison; a long one through a bit per rank, read in rank order, which costs a sweep
    // over the words between the lowest and the highest member however long the list. A closure's ranks lie
    // inside its family's, so that the sweep is short.
    constexpr std::size_t kBitsFrom = 64;
    constexpr std::size_t kWordsPerMember = 16;
    std::size_t first = 0, last = 0;
    if (members_.size() >= kBitsFrom) {
        const auto [low, high] = std::minmax_element(members_.begin(), members_.end());
        first = *low / 64;
        last = *high / 64;
    }
    // The bits pay off only if the members are dense enough. For 100 members between ranks 130 and
    // 20000 the words run from 2 to 312, and 311 is below 100 * 16, so they are swept; spread over
    // 2000 words they would be sorted by comparison.
    if (members_.size() < kBitsFrom || members_.size() * kWordsPerMember < last - first + 1) {
        std::sort(members_.begin(), members_.end());
        return;
    }
    for (Rank rank : members_)
        bits_[rank / 64] |= std::uint64_t{1} << (rank % 64);
    members_.clear();
    for (std::size_t at = first; at <= last; ++at) {
        for (std::uint64_t word = bits_[at]; word; word &= word - 1)
            members_.push_back(static_cast<Rank>(at * 64 + static_cast<std::size_t>(std::countr_zero(word))));
        // Clearing each word once it is read restores the all-clear state that the next sweep
        // relies on.
        bits_[at] = 0;
    }
}

}  // namespace core
