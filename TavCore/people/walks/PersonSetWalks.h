// Sets of persons computed from a start collection by following parents, partner families and children, and a
// forward cursor over a collection that reports progress. A walk the user cancels answers E_ABORT and hands
// out nothing: a part of the set would pass for the whole.
#pragma once

#include <unordered_map>
#include <vector>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/PersonFlatMap.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "model/IObjectCollection.h"
#include "platform/com/ComPtr.h"
#include "platform/com/EnumCursor.h"
#include "platform/win/types.h"

// The modes of the tree's person-set operation; any other mode gives an empty set.
enum PersonSetMode : LONG {
    PersonSetAncestors = 1,
    PersonSetDescendants = 2,
    PersonSetMembers = 4,
    PersonSetLeaves = 7,
    PersonSetDeepest = 8,
    PersonSetMostDescendants = 9,
    PersonSetMostAncestors = 10,
};

// The set of the mode into result; E_ABORT (result empty) when the user canceled.
HRESULT collect_PersonSet(LONG mode, IUnknown* start, CProgress* progress, PersonHashSet& result);
// The same as a new set object; E_ABORT and null when canceled, E_INVALIDARG and null when the object cannot
// be made.
HRESULT new_PersonSet(LONG mode, IUnknown* start, CProgress* progress, IUnknown** out);

// The maps of the walks for the start persons and everybody reached from them; E_ABORT (map untouched) when
// canceled.
HRESULT compute_DepthMap(PersonDepthMap* out, IUnknown* start, CProgress* progress);
// The same depths in one flat table, for walks over a whole tree.
using PersonDepthTable = CPersonFlatMap<LONG>;
HRESULT compute_DepthTable(PersonDepthTable* out, IUnknown* start, CProgress* progress);
// Descendant depth of one person: 1 without partner family, and 2 more for each generation below.
LONG compute_Depth(IPerson* person);
HRESULT compute_DescendantMap(PersonClosureMap* out, IUnknown* start, CProgress* progress);
HRESULT compute_AncestorMap(PersonClosureMap* out, IUnknown* start, CProgress* progress);
// The same closures as lists ordered by person number without doubles: a pointer a member, for walks over
// large trees.
using PersonClosureList = std::vector<core::CPerson*>;
using PersonClosureLists = std::unordered_map<IPerson*, PersonClosureList>;
HRESULT compute_DescendantLists(PersonClosureLists* out, IUnknown* start, CProgress* progress);
HRESULT compute_AncestorLists(PersonClosureLists* out, IUnknown* start, CProgress* progress);
// The start persons none of whose parents belongs to the start collection.
HRESULT collect_Roots(PersonHashSet* result, IUnknown* start, CProgress* progress);

// Walks a collection, stepping a progress range once per item; the range closes with the cursor.
//
//     for (CProgressCursor cursor(persons, progress, 0); !cursor.at_End(); cursor.advance())
//         if (cursor.is_Canceled()) ...
class CProgressCursor {
public:
    CProgressCursor(IObjectCollection* collection, CProgress* progress, ULONG caption);
    CProgressCursor(const CProgressCursor&) = delete;
    CProgressCursor& operator=(const CProgressCursor&) = delete;

    bool at_End() const { return cursor_.at_End(); }
    IUnknown* get() const { return cursor_.get(); }
    void advance();
    bool is_Canceled() const { return range_.IsCanceled(); }

private:
    com::CursorOf<IObjectCollection> cursor_;
    CProgressRange range_;
};
