// Sets of persons computed from a start collection by following parents, partner families and children, and a
// forward cursor over a collection that reports progress.
#pragma once

#include <memory>

#include "TavCore/personsets/PersonHashSet.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CEnumCursor;
class CProgress;
class CProgressRange;
struct IPerson;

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

HRESULT compute_DepthMap(PersonDepthMap* out, IUnknown* start, CProgress* progress);
LONG compute_Depth(IPerson* person);
HRESULT compute_DescendantMap(PersonClosureMap* out, IUnknown* start, CProgress* progress);
HRESULT compute_AncestorMap(PersonClosureMap* out, IUnknown* start, CProgress* progress);
// The start persons none of whose parents belongs to the start collection.
HRESULT collect_Roots(PersonHashSet* result, IUnknown* start, CProgress* progress);

// Walks a collection that a getter slot of an object gives, stepping a progress range once per item.
class CProgressCursor {
public:
    CProgressCursor(IUnknown* collection, CProgress* progress, LONG caption, LONG scale);
    // Takes over the range.
    CProgressCursor(CProgressCursor& other);
    ~CProgressCursor();

    std::unique_ptr<CEnumCursor> cursor_;
    std::unique_ptr<CProgressRange> range_;
};
