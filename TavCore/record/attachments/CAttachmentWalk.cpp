/*
 * Collects the objects that answer one chosen interface from a tree of information objects.
 * CAttachmentWalk supplies the starting points, persons and then families, through get_Objects;
 * CObjectGatherer descends from such a source through the properties and lists each match once.
 * walk_Attachments joins the two: it creates a gatherer for IAttachment with itself as the source
 * and passes the matches to visit_Attachment. The typed getters of the gatherer filter the same
 * gathered list by a further interface.
 */
#include "TavCore/record/attachments/CAttachmentWalk.h"

#include <new>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/record/attachments/AttachmentSources.h"
#include "TavCore/record/attachments/ModelWalk.h"
#include "TavCore/record/events/ItemBatches.h"
#include "model/IAttachment.h"
#include "model/IDisplayImageList.h"
#include "model/IEnumAttachments.h"
#include "model/IEnumDisplayImages.h"
#include "model/IEnumItems.h"
#include "model/IEnumObjects.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IObjectList.h"
#include "model/IPerson.h"
#include "platform/com/IProgressSrc.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/win/types.h"

namespace {

using Objects = std::vector<com::ComPtr<IUnknown>>;
using Holder = core::CVectorHolder<com::ComPtr<IUnknown>>;

constexpr UINT kTextEntries = 4357;

// A new collection of the kind over the objects, each asked for Item.
template <class Item, class Collection>
HRESULT make_List(Collection** out, Objects objects) {
    return core::guard_Logged([&] {
        // The holder takes over the vector and its references; the collection gets it both as
        // owner and as the place to read from.
        com::ComPtr<Holder> holder = com::make_object<Holder>(std::move(objects));
        return core::make_Collection(out, holder.Get(), core::HeldItems<Item>{holder.Get()});
    });
}

HRESULT make_ObjectList(IObjectList** out, Objects objects) {
    com::ComPtr<IObjectCollection> collection;
    HRESULT hr = make_List<IUnknown>(collection.GetAddressOf(), std::move(objects));
    if (FAILED(hr)) return hr;
    // The query takes the caller's reference; the local one ends with this function.
    return collection->QueryInterface(com::iid_of<IObjectList>, reinterpret_cast<void**>(out));
}

// Appends the items of the collection that the owner's manager face hands out.
template <class Manager, class Enum, class Collection>
void append_Items(IUnknown* owner, HRESULT (Manager::*get)(Collection**), Objects& objects) {
    com::ComPtr<Manager> manager;
    com::ComPtr<Collection> items;
    // A null owner, a missing manager or a failed getter appends nothing and is not reported, so a
    // tree with persons but no families still gives its persons.
    if (owner && SUCCEEDED(owner->QueryInterface(com::iid_of<Manager>, &manager)) &&
        SUCCEEDED((manager.Get()->*get)(items.GetAddressOf())))
        visit_Items<IUnknown, Enum>(items.Get(), [&](IUnknown* item) { objects.emplace_back(item); });
}

}  // namespace

HRESULT CAttachmentWalk::walk_Attachments() {
    com::ComPtr<IObjectProvider> gatherer;
    HRESULT hr = create_Gatherer(&gatherer, com::iid_of<IAttachment>, this);
    if (FAILED(hr)) return hr;
    com::ComPtr<IObjectList> matches;
    // The list is complete before the first visit. A failed gathering means no visits, and the
    // result remains that of creating the gatherer.
    if (SUCCEEDED(gatherer->get_Objects(&matches)))
        attachments::for_Each<IAttachment>(matches.Get(), [this](IAttachment* attachment) {
            // A failed visit does not stop the walk.
            visit_Attachment(attachment);
        });
    return hr;
}

HRESULT CAttachmentWalk::visit_Attachment(IAttachment*) {
    return S_OK;
}

HRESULT CAttachmentWalk::get_Objects(IObjectList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    Objects objects;
    // This order carries through to the matches: what is reachable from a person is listed before
    // what only a family leads to.
    append_Items<IPersonManager, IEnumObjects>(tree_.Get(), &IPersonManager::get_Persons, objects);
    append_Items<IFamilyManager, IEnumItems>(tree_.Get(), &IFamilyManager::get_Families, objects);
    return make_ObjectList(out, std::move(objects));
}

// Depth first, with a match placed before whatever lies below it. Objects that do not answer the
// target are not listed, but their properties are still searched.
HRESULT CObjectGatherer::add_Matches(Objects* matches, IObjectInfo* info) {
    if (!matches || !info) return E_INVALIDARG;
    com::ComPtr<IUnknown> match;
    if (SUCCEEDED(info->query_Object(target_, reinterpret_cast<void**>(match.GetAddressOf()))) && match) {
        // A match seen before ends the descent here: a picture shared by a person and a family is
        // listed once, and its properties are not walked again. A new match is stored right after
        // its insertion, so it stays alive while the set knows its address.
        if (!visited_.insert(match.Get()).second) return S_OK;
        matches->push_back(match);
    }
    com::ComPtr<IUnknown> children;
    if (SUCCEEDED(info->get_Properties(&children)))
        attachments::for_Each<IObjectInfo>(children.Get(),
                                           [&](IObjectInfo* child) { add_Matches(matches, child); });
    return S_OK;
}

HRESULT CObjectGatherer::gather_Objects(IObjectList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The set is a member shared by the whole recursion; entries left from an earlier gathering
    // would suppress their objects in this one.
    visited_.clear();
    com::ComPtr<IObjectList> sources;
    HRESULT hr = source_->get_Objects(&sources);
    if (FAILED(hr)) return hr;
    Objects matches;
    attachments::for_Each<IObjectInfo>(sources.Get(),
                                       [&](IObjectInfo* info) { add_Matches(&matches, info); });
    // The matches hold their objects; the set only told them apart during this gathering.
    visited_.clear();
    return make_ObjectList(out, std::move(matches));
}

HRESULT CObjectGatherer::get_Objects(IObjectList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!source_) return E_POINTER;
    com::ComPtr<IProgressSrc> target;
    // The result is not checked: a source without progress leaves the target null, and the
    // gathering runs all the same.
    source_->QueryInterface(com::iid_of<IProgressSrc>, &target);
    // A local, so that it lasts until gather_Objects has returned.
    CProgress progress(target.Get());
    progress.SetAction(kTextEntries);
    return gather_Objects(out);
}

template <class Item, class Collection>
HRESULT CObjectGatherer::typed_View(Collection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<IObjectList> all;
    // Each view gathers afresh, so calling two getters walks the tree twice. The view only
    // narrows: get_Families on a gatherer created for IPerson looks among the person matches and
    // does not search for families.
    HRESULT hr = get_Objects(&all);
    if (FAILED(hr)) return hr;
    Objects kept;
    attachments::for_Each<Item>(all.Get(), [&](Item* item) { kept.emplace_back(item); });
    return make_List<Item>(out, std::move(kept));
}

HRESULT CObjectGatherer::get_Attachments(IUnknown** out) {
    // The IUnknown slot receives an IAttachmentList pointer.
    return typed_View<IAttachment>(reinterpret_cast<IAttachmentList**>(out));
}

HRESULT CObjectGatherer::get_Persons(IObjectCollection** out) {
    return typed_View<IPerson>(out);
}

HRESULT CObjectGatherer::get_Families(IItemCollection** out) {
    return typed_View<IFamily>(out);
}

HRESULT CObjectGatherer::get_Images(IDisplayImageList** out) {
    return typed_View<IDisplayImage>(out);
}

// The interface id fixes what this gatherer collects; another target needs another gatherer.
HRESULT create_Gatherer(IObjectProvider** out, REFIID iid, IObjectProvider* source) {
    return com::create_object<CObjectGatherer, com::FailureAs<E_INVALIDARG>>(out, iid, source);
}

HRESULT create_AttachmentWalk(IUnknown** out, IUnknown* tree) {
    // The slot receives the IAttachmentWalk face, handed out as IUnknown.
    return com::create_object<CAttachmentWalk, com::FailureAs<E_INVALIDARG>>(
        reinterpret_cast<IAttachmentWalk**>(out), tree);
}
