// The nodes of a relationship path as a read-only list (items from 1) and its enumerator, over the path's
// vertex records, which the owner keeps; list and enumerators hold a reference to the owner.
#pragma once

#include <cstddef>
#include <functional>

#include "model/IEnumObjects.h"
#include "model/IObjectList.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

struct IPathNodeList : IObjectList {
    TAV_INTERFACE(IPathNodeList, IObjectList, "CB64D8B4-C1E1-4280-AC36-0378EE81AA31")
};

struct IEnumPathNodes : IEnumObjects {
    TAV_INTERFACE(IEnumPathNodes, IEnumObjects, "EA65D6F3-40CA-4527-AFB8-C33E18A489A9")
};

// The node of record k (from 0) of the owner's records.
using PathNodeAt = std::function<IUnknown*(std::size_t)>;

class CPathNodeList final : public com::ComObject<IPathNodeList> {
public:
    CPathNodeList(IUnknown* owner, PathNodeAt nodeAt, std::size_t count);

    HRESULT get_Count(LONG* count) override;
    // E_FAIL for an index below 1 or above the count.
    HRESULT get_Item(LONG index, IUnknown** item) override;
    HRESULT get_Enum(IUnknown** out) override;

private:
    com::ComPtr<IUnknown> owner_;
    PathNodeAt nodeAt_;
    std::size_t count_;
};

class CEnumPathNodes final : public com::ComObject<IEnumPathNodes> {
public:
    CEnumPathNodes(IUnknown* owner, PathNodeAt nodeAt, std::size_t count, std::size_t at = 0);

    // S_FALSE when fewer than `count` were left.
    HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) override;
    // S_FALSE when the end came first.
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumObjects** out) override;

private:
    com::ComPtr<IUnknown> owner_;
    PathNodeAt nodeAt_;
    std::size_t count_;
    std::size_t at_;
};

}  // namespace TavGraph
