#include "TavCore/people/walks/PersonSetWalks.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "TavCore/people/sets/CPersonSet.h"
#include "TavCore/people/walks/LineWalks.h"
#include "TavCore/people/walks/PersonClosures.h"

using core::CFamily;
using core::CPerson;
using core::face_Of;

namespace {

LONG count_Of(IObjectCollection* collection) {
    LONG count = 0;
    if (!collection || FAILED(collection->get_Count(&count))) return 0;
    return count;
}

// Calls begin with the number of start persons, then visit for every start person, asking before each
// whether the user canceled.
template <class Begin, class Visit>
HRESULT walk_Start(IUnknown* start, CProgress* progress, Begin begin, Visit visit) {
    ComPtr<IObjectCollection> persons;
    if (FAILED(open_Persons(start, &persons))) return S_OK;
    begin(static_cast<std::size_t>(count_Of(persons.Get())));
    for (CProgressCursor cursor(persons.Get(), progress, 0); !cursor.at_End(); cursor.advance()) {
        if (cursor.is_Canceled()) return E_ABORT;
        if (IPerson* person = as_Person(cursor.get())) visit(person);
    }
    return S_OK;
}

template <class Visit>
HRESULT walk_Start(IUnknown* start, CProgress* progress, Visit visit) {
    return walk_Start(
        start, progress, [](std::size_t) {}, visit);
}

// Descendant depths, memoised in the table. A person met again while its own depth is open (a loop) counts
// 0; an open person is held in the table with depth 0 until its depth is known.
class CDepthWalk {
public:
    explicit CDepthWalk(PersonDepthTable& depths) : depths_(depths) {}

    LONG depth(IPerson* start) {
        if (const LONG* found = depths_.find(start)) return *found;
        depths_.insert(start, 0);
        push(start, CPerson::from_Face(start));
        LONG result = 0;
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            CPerson* person = frame.person;
            if (person && frame.family < person->families().count()) {
                CFamily* family = person->families()[frame.family];
                if (frame.child < family->children().count()) {
                    CPerson* child = family->children()[frame.child++];
                    auto [depth, added] = depths_.insert(face_Of(child), 0);
                    if (added)
                        push(face_Of(child), child);
                    else if (depth)
                        frame.childBest = std::max(frame.childBest, *depth);
                } else {
                    frame.best = std::max(frame.best, 1 + frame.childBest);
                    ++frame.family;
                    frame.child = 0;
                    frame.childBest = 0;
                }
                continue;
            }
            const LONG depth = 1 + frame.best;
            *depths_.find(frame.face) = depth;
            frames_.pop_back();
            if (frames_.empty())
                result = depth;
            else
                frames_.back().childBest = std::max(frames_.back().childBest, depth);
        }
        return result;
    }

private:
    struct Frame {
        IPerson* face;
        CPerson* person;
        int family = 0;
        int child = 0;
        LONG childBest = 0;
        LONG best = 0;
    };
    void push(IPerson* face, CPerson* person) { frames_.push_back({face, person}); }

    PersonDepthTable& depths_;
    std::vector<Frame> frames_;
};

// How a closure is kept: as a hash set, or as a list of persons ordered by number without doubles, which
// needs a pointer per member where a set needs a node.
struct SetClosure {
    using Closure = PersonHashSet;
    static void add(Closure& closure, IPerson* person) { closure.insert(person); }
    static void unite(Closure& closure, const Closure& other) { unite_Set(closure, other); }
    static void finish(Closure& closure, IPerson* self) { closure.insert(self); }
};

struct ListClosure {
    using Closure = PersonClosureList;
    static void add(Closure& closure, IPerson* person) {
        if (CPerson* member = CPerson::from_Face(person)) closure.push_back(member);
    }
    static void unite(Closure& closure, const Closure& other) {
        closure.insert(closure.end(), other.begin(), other.end());
    }
    static void finish(Closure& closure, IPerson* self) {
        add(closure, self);
        const auto by_Id = [](const CPerson* a, const CPerson* b) { return a->id() < b->id(); };
        std::sort(closure.begin(), closure.end(), by_Id);
        closure.erase(std::unique(closure.begin(), closure.end(),
                                  [](const CPerson* a, const CPerson* b) { return a->id() == b->id(); }),
                      closure.end());
        closure.shrink_to_fit();
    }
};

// Closures, memoised in the map: a person's descendants with their partners, or its ancestors. A person met
// again while its own closure is open (a loop) adds nothing.
template <class Kept>
class CClosureWalk {
public:
    using Closure = typename Kept::Closure;
    using Map = std::unordered_map<IPerson*, Closure>;

    CClosureWalk(Map& closures, bool ancestors) : closures_(closures), ancestors_(ancestors) {}

    void add(IPerson* start) {
        if (closures_.contains(start)) return;
        open_.clear();
        open_.insert(start);
        push(start);
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            if (frame.next < frame.steps.size()) {
                const Step step = frame.steps[frame.next++];
                if (!step.follow) {
                    Kept::add(frame.closure, step.person);
                } else if (auto found = closures_.find(step.person); found != closures_.end()) {
                    Kept::unite(frame.closure, found->second);
                } else if (open_.insert(step.person).second) {
                    push(step.person);
                }
                continue;
            }
            Kept::finish(frame.closure, frame.face);
            IPerson* face = frame.face;
            Closure& stored = closures_[face] = std::move(frame.closure);
            frames_.pop_back();
            if (!frames_.empty()) Kept::unite(frames_.back().closure, stored);
        }
    }

private:
    // A relative whose closure is added (follow) or who is added alone (a partner).
    struct Step {
        IPerson* person;
        bool follow;
    };
    struct Frame {
        IPerson* face;
        std::vector<Step> steps;
        size_t next = 0;
        Closure closure;
    };

    void push(IPerson* face) {
        Frame frame{face, {}};
        if (CPerson* person = CPerson::from_Face(face)) {
            if (ancestors_) {
                if (person->father()) frame.steps.push_back({face_Of(person->father()), true});
                if (person->mother()) frame.steps.push_back({face_Of(person->mother()), true});
            } else {
                for (CFamily* family : person->families()) {
                    for (CPerson* child : family->children())
                        frame.steps.push_back({face_Of(child), true});
                    if (CPerson* partner = family->other_Partner(person))
                        frame.steps.push_back({face_Of(partner), false});
                }
            }
        }
        frames_.push_back(std::move(frame));
    }

    Map& closures_;
    bool ancestors_;
    PersonHashSet open_;
    std::vector<Frame> frames_;
};

template <class Kept>
HRESULT closure_Map(std::unordered_map<IPerson*, typename Kept::Closure>* out, IUnknown* start,
                    CProgress* progress, bool ancestors) {
    if (!out) return E_POINTER;
    std::unordered_map<IPerson*, typename Kept::Closure> closures;
    CClosureWalk<Kept> walk(closures, ancestors);
    HRESULT hr = walk_Start(start, progress, [&](IPerson* person) { walk.add(person); });
    if (FAILED(hr)) return hr;
    out->swap(closures);
    return S_OK;
}

// Every person whose depth is the given one.
void select_ByDepth(const PersonDepthTable& depths, LONG depth, PersonHashSet& result) {
    depths.for_Each([&](IPerson* person, LONG value) {
        if (value == depth) result.insert(person);
    });
}

// Every person tied for the largest closure. The closures are walked one at a time and none is kept: kept
// for every person, those of a line of N generations take memory of the square of N. A person whom another
// one's closure follows to has a closure inside that one's, so only the others are walked (all of them
// where each follows to another, in a loop).
HRESULT select_LargestClosure(IUnknown* start, CProgress* progress, bool ancestors, PersonHashSet& result) {
    using Rank = core::CPersonRanks::Rank;
    core::CPersonRanks ranks;
    HRESULT hr = ranks.build(start, progress);
    if (FAILED(hr)) return hr;
    core::CClosureWalker walker(ranks, ancestors, 0);
    const std::vector<Rank> owners = walker.owners();
    std::vector<bool> followed(ranks.size());
    for (const Rank owner : owners)
        for (const core::CPersonRanks::Step step : ranks.steps(owner, ancestors))
            if (step.follow && step.rank != owner) followed[step.rank] = true;
    std::vector<Rank> walked;
    std::copy_if(owners.begin(), owners.end(), std::back_inserter(walked),
                 [&](Rank owner) { return !followed[owner]; });
    if (walked.empty()) walked = owners;
    // A closure is its owner, the relatives counted alone and the closures of those followed. Two persons
    // with the same followed relatives, each counted alone by the other and neither counting anybody else,
    // have one closure: partners with the same children. An owner whose partner is followed is passed over
    // as the partner is, the sizes of one closure are walked once: else a line of men, each with a wife
    // without parents, walks a closure per wife.
    auto twin_Of = [&](Rank owner) -> std::optional<Rank> {
        const auto own = ranks.steps(owner, ancestors);
        const auto alone = [](const core::CPersonRanks::Step step) { return !step.follow; };
        if (std::count_if(own.begin(), own.end(), alone) != 1) return std::nullopt;
        const Rank partner = std::find_if(own.begin(), own.end(), alone)->rank;
        const auto theirs = ranks.steps(partner, ancestors);
        if (partner == owner || std::count_if(theirs.begin(), theirs.end(), alone) != 1 ||
            std::find_if(theirs.begin(), theirs.end(), alone)->rank != owner)
            return std::nullopt;
        auto followed_Ranks = [](std::span<const core::CPersonRanks::Step> steps) {
            std::vector<Rank> list;
            for (const core::CPersonRanks::Step step : steps)
                if (step.follow) list.push_back(step.rank);
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
            return list;
        };
        if (followed_Ranks(own) != followed_Ranks(theirs)) return std::nullopt;
        return partner;
    };
    std::unordered_map<Rank, std::size_t> sizes;
    std::size_t largest = 0;
    for (const Rank owner : walked) {
        const std::optional<Rank> twin = twin_Of(owner);
        if (twin && followed[*twin] && walked.size() < owners.size()) continue;
        const auto known = twin ? sizes.find(*twin) : sizes.end();
        const std::size_t size = known != sizes.end() ? known->second : walker.closure(owner).size();
        if (twin) sizes.emplace(owner, size);
        if (size > largest) {
            result.clear();
            largest = size;
        }
        if (size == largest) result.insert(face_Of(ranks.person(owner)));
    }
    return S_OK;
}

template <class Walk>
HRESULT line_Set(IUnknown* start, CProgress* progress, Walk& walk) {
    return walk_Start(start, progress, [&](IPerson* person) { walk.add(person); });
}

}  // namespace

CProgressCursor::CProgressCursor(IObjectCollection* collection, CProgress* progress, ULONG caption)
    : cursor_(collection),
      range_(progress ? static_cast<IProgressSrc*>(*progress) : nullptr,
             static_cast<ULONG>(std::max<LONG>(count_Of(collection), 1)), caption) {}

void CProgressCursor::advance() {
    cursor_.advance();
    range_.Step();
}

HRESULT collect_PersonSet(LONG mode, IUnknown* start, CProgress* progress, PersonHashSet& result) {
    PersonHashSet found;
    HRESULT hr = S_OK;
    switch (mode) {
        case PersonSetAncestors: {
            core::CAncestorWalk walk;
            hr = line_Set(start, progress, walk);
            found.swap(walk.persons());
            break;
        }
        case PersonSetDescendants: {
            core::CDescendantWalk walk;
            hr = line_Set(start, progress, walk);
            found = walk.take();
            break;
        }
        case PersonSetMembers:
            collect_Members(found, start);
            break;
        case PersonSetLeaves:
        case PersonSetDeepest: {
            PersonDepthTable depths;
            CDepthWalk walk(depths);
            LONG deepest = 0;
            hr = walk_Start(start, progress,
                            [&](IPerson* person) { deepest = std::max(deepest, walk.depth(person)); });
            select_ByDepth(depths, mode == PersonSetLeaves ? 1 : deepest, found);
            break;
        }
        case PersonSetMostDescendants:
        case PersonSetMostAncestors:
            hr = select_LargestClosure(start, progress, mode == PersonSetMostAncestors, found);
            break;
        default:
            break;
    }
    if (FAILED(hr)) return hr;
    result.swap(found);
    return S_OK;
}

HRESULT new_PersonSet(LONG mode, IUnknown* start, CProgress* progress, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    PersonHashSet persons;
    HRESULT hr = collect_PersonSet(mode, start, progress, persons);
    if (FAILED(hr)) return hr;
    ComPtr<IPersonManager> set;
    hr = new_PersonSetObject(&set, persons);
    if (FAILED(hr)) return hr;
    *out = set.Detach();
    return S_OK;
}

HRESULT compute_DepthTable(PersonDepthTable* out, IUnknown* start, CProgress* progress) {
    if (!out) return E_POINTER;
    PersonDepthTable depths;
    CDepthWalk walk(depths);
    // Most walks start from a whole tree or list: room for the start persons saves growing the table.
    HRESULT hr = walk_Start(
        start, progress, [&](std::size_t count) { depths.reserve(count); },
        [&](IPerson* person) { walk.depth(person); });
    if (FAILED(hr)) return hr;
    *out = std::move(depths);
    return S_OK;
}

HRESULT compute_DepthMap(PersonDepthMap* out, IUnknown* start, CProgress* progress) {
    if (!out) return E_POINTER;
    PersonDepthTable table;
    HRESULT hr = compute_DepthTable(&table, start, progress);
    if (FAILED(hr)) return hr;
    PersonDepthMap depths;
    depths.reserve(table.size());
    table.for_Each([&](IPerson* person, LONG depth) { depths.emplace(person, depth); });
    out->swap(depths);
    return S_OK;
}

LONG compute_Depth(IPerson* person) {
    if (!person) return 0;
    PersonDepthTable depths;
    return CDepthWalk(depths).depth(person);
}

HRESULT compute_DescendantMap(PersonClosureMap* out, IUnknown* start, CProgress* progress) {
    return closure_Map<SetClosure>(out, start, progress, false);
}

HRESULT compute_AncestorMap(PersonClosureMap* out, IUnknown* start, CProgress* progress) {
    return closure_Map<SetClosure>(out, start, progress, true);
}

HRESULT compute_DescendantLists(PersonClosureLists* out, IUnknown* start, CProgress* progress) {
    return closure_Map<ListClosure>(out, start, progress, false);
}

HRESULT compute_AncestorLists(PersonClosureLists* out, IUnknown* start, CProgress* progress) {
    return closure_Map<ListClosure>(out, start, progress, true);
}

HRESULT collect_Roots(PersonHashSet* result, IUnknown* start, CProgress* progress) {
    if (!result) return E_POINTER;
    PersonHashSet pool;
    HRESULT hr = walk_Start(start, progress, [&](IPerson* person) { pool.insert(person); });
    if (FAILED(hr)) return hr;
    for (IPerson* member : pool) {
        CPerson* person = CPerson::from_Face(member);
        if (!person ||
            (!pool.contains(face_Of(person->father())) && !pool.contains(face_Of(person->mother()))))
            result->insert(member);
    }
    return S_OK;
}
