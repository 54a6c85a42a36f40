// The prototypes of one category of the designer manager: one reference to each, ordered by class id (the
// 16 bytes of the id as stored, compared as unsigned bytes), at most one per class id.
#pragma once

#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/guid.h"

namespace node {

class PrototypeSet {
public:
    // False, and nothing taken, when the class id is present already or the prototype has no IClassInfo.
    bool add(IUnknown* prototype);
    // The first element of the class, without a reference; null when there is none.
    IUnknown* find(const GUID& clsid) const;

    const std::vector<com::ComPtr<IUnknown>>& items() const { return items_; }
    LONG count() const { return static_cast<LONG>(items_.size()); }

private:
    std::vector<com::ComPtr<IUnknown>> items_;
};

// The class id of a design object through its IClassInfo; null when it has none.
const GUID* class_Of(IUnknown* object);
// True when the two ids have the same 16 bytes.
bool same_Class(const GUID& a, const GUID& b);

}  // namespace node
