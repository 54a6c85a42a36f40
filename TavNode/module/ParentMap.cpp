/*
 * Answers which container holds an object from one hash map, with query_Parent building on
 * get_Parent. Objects passed in are reduced to their COM identity first, so any of their
 * interfaces leads to the same entry.
 */
#include "TavNode/module/ParentMap.h"

#include <unordered_map>

#include "model/IParentLink.h"
#include "platform/com/ComPtr.h"

namespace node {

namespace {

// Made when the library is loaded, so that it outlives the objects that the designer manager releases at the
// program's end.
std::unordered_map<IUnknown*, IUnknown*> parentMap;

std::unordered_map<IUnknown*, IUnknown*>& parents() {
    return parentMap;
}

}  // namespace

HRESULT set_Parent(IUnknown* object, IUnknown* parent) {
    parents()[com::identity_Of(object)] = com::identity_Of(parent);
    return S_OK;
}

HRESULT get_Parent(IUnknown** parent, IUnknown* object) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    const auto found = parents().find(com::identity_Of(object));
    // An entry cleared to null counts the same as no entry.
    if (found == parents().end() || !found->second) return E_INVALIDARG;
    *parent = found->second;
    (*parent)->AddRef();
    return S_OK;
}

HRESULT remove_Parent(IUnknown* identity) {
    parents().erase(identity);
    return S_OK;
}

HRESULT clear_Parent(IUnknown* object, IUnknown* parentIdentity) {
    const auto found = parents().find(com::identity_Of(object));
    // An entry that names another container stays: the child has been adopted elsewhere since, and
    // clearing it would lose the new parent.
    if (found != parents().end() && found->second == parentIdentity) found->second = nullptr;
    return S_OK;
}

HRESULT query_Parent(void** link, IUnknown* object) {
    if (!link) return E_POINTER;
    *link = nullptr;
    com::ComPtr<IUnknown> parent;
    if (FAILED(get_Parent(&parent, object))) return E_INVALIDARG;
    return parent->QueryInterface(IID_IParentLink, link);
}

}  // namespace node
