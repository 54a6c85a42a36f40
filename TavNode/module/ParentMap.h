// The module-wide map from a design object to the container that holds it. Keys and values are the objects'
// IUnknown identities and hold no references: a container enters a child when it adopts it and clears the
// entry before it lets the child go, and every object removes its own entry when it is destroyed. Used on the
// user-interface thread only.
#pragma once

#include "platform/com/unknown.h"

namespace node {

// Creates or overwrites the object's entry (a null parent is stored as null). S_OK.
HRESULT set_Parent(IUnknown* object, IUnknown* parent);
// The parent's IUnknown with one reference; null and E_INVALIDARG when there is none.
HRESULT get_Parent(IUnknown** parent, IUnknown* object);
// Erases the entry of the object, given as its identity (the IUnknown it hands out), if any. The object is
// not asked anything, so that it can remove itself from its destructor. S_OK.
HRESULT remove_Parent(IUnknown* identity);
// Clears the object's entry when it names the parent (given as its identity, not asked anything): what a
// container does for its children when it is destroyed. S_OK.
HRESULT clear_Parent(IUnknown* object, IUnknown* parentIdentity);
// The parent's IParentLink: the result of that request, or E_INVALIDARG without a parent.
HRESULT query_Parent(void** link, IUnknown* object);

}  // namespace node
