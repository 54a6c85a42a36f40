/*
 * Maps interface ids to emitter objects made once from a fixed table, so a lookup hands out a
 * shared emitter and creates nothing. The constructor fills the map, and find_Emitter answers from
 * it, trying the last hit before it searches. That last hit is a bare pointer kept alive by the
 * map's reference, so code that replaces entries must clear it first.
 */
#include "TavCore/formats/gedcom/CGedcomEmitterMap.h"

#include <cstring>
#include <vector>

#include "TavCore/formats/gedcom/CAddressEmitter.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "model/IAddress.h"
#include "model/IAddressSet.h"
#include "model/IAttachment.h"
#include "model/IAttachments.h"
#include "model/ICitation.h"
#include "model/IDate.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IFamily.h"
#include "model/IFamilyManager.h"
#include "model/IFamilyTree.h"
#include "model/IImageManager.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISource.h"
#include "model/ISourceable.h"
#include "model/IUser.h"
#include "platform/gdi/IDisplayImage.h"

namespace {

// Binds the interface id, so that the two-argument factory fits the one-argument create pointer of
// the table.
HRESULT create_PictureLinkEmitter(IGedcomEmitter** out) {
    return gedcom::create_FileLinkEmitter(IID_IDisplayImage, out);
}

HRESULT create_AttachmentLinkEmitter(IGedcomEmitter** out) {
    return gedcom::create_FileLinkEmitter(IID_IAttachment, out);
}

struct Registration {
    const IID& iid;
    HRESULT (*create)(IGedcomEmitter**);
};

// In the order of registration; a later entry for an id replaces the earlier one.
const Registration kRegistrations[] = {
    {IID_IFamilyTree, gedcom::create_TreeEmitter},
    {IID_IPerson, gedcom::create_PersonEmitter},
    {IID_IFamily, gedcom::create_FamilyEmitter},
    {IID_ISource, gedcom::create_SourceRecordEmitter},
    {IID_IPersonManager, gedcom::create_PersonManagerEmitter},
    {IID_IFamilyManager, gedcom::create_FamilyListEmitter},
    {IID_IEventList, gedcom::create_EventListEmitter},
    {IID_IEvent, gedcom::create_EventEmitter},
    {IID_IEventType, gedcom::create_EventTypeEmitter},
    {IID_IImageManager, gedcom::create_ImageManagerEmitter},
    {IID_IDisplayImage, create_PictureLinkEmitter},
    {IID_ISourceable, gedcom::create_SourceableEmitter},
    {IID_ISource, gedcom::create_SourceRecordEmitter},
    {IID_ICitation, gedcom::create_CitationEmitter},
    {IID_IDate, gedcom::create_DateEmitter},
    {IID_IName, gedcom::create_NameEmitter},
    {IID_INote, gedcom::create_NoteEmitter},
    {IID_IAddress, create_AddressEmitter},
    {IID_IPersonAddresses, gedcom::create_AddressSetEmitter},
    {IID_IAttachment, create_AttachmentLinkEmitter},
    {IID_IAttachments, gedcom::create_AttachmentsEmitter},
    {IID_IPublicationEditor, gedcom::create_EditorEmitter},
};

}  // namespace

CGedcomEmitterMap::CGedcomEmitterMap() {
    if (FAILED(register_Emitters())) throw E_INVALIDARG;
}

// IID has no ordering of its own, while an array of its bytes compares with "<" as the map needs.
CGedcomEmitterMap::IidBytes CGedcomEmitterMap::bytes_Of(REFIID iid) {
    IidBytes bytes;
    std::memcpy(bytes.data(), &iid, bytes.size());
    return bytes;
}

HRESULT CGedcomEmitterMap::find_Emitter(IGedcomEmitter** emitter, REFIID iid) {
    if (!emitter) return E_INVALIDARG;
    *emitter = nullptr;
    // The null test comes first: until a search has succeeded, recentIid_ holds only its initial
    // value and must not count as a hit. A failed search returns before the pair is changed, so
    // the earlier hit stays usable.
    if (!recent_ || iid != recentIid_) {
        const auto found = emitters_.find(bytes_Of(iid));
        if (found == emitters_.end()) return E_INVALIDARG;
        recentIid_ = iid;
        recent_ = found->second.Get();
    }
    *emitter = recent_;
    (*emitter)->AddRef();
    return S_OK;
}

HRESULT CGedcomEmitterMap::register_Emitters() {
    // Cleared before entries are replaced, since replacing one releases the old emitter and could
    // leave recent_ dangling.
    recent_ = nullptr;
    for (const Registration& entry : kRegistrations) {
        com::ComPtr<IGedcomEmitter> emitter;
        const HRESULT hr = entry.create(&emitter);
        if (FAILED(hr)) return hr;
        // IID_ISource is in the table twice, so its second emitter takes the place of the first,
        // which is released. When a later create fails, the entries stored so far stay in the map.
        emitters_[bytes_Of(entry.iid)] = emitter;
    }
    return S_OK;
}

HRESULT CGedcomEmitterMap::get_Properties(IUnknown** collection) {
    if (!collection) return E_INVALIDARG;
    *collection = nullptr;
    std::vector<com::ComPtr<IUnknown>> items;
    // The items come in the byte order of their ids, not in the order of registration. Each holds
    // its own reference, so registering again does not change a list already made.
    for (const auto& [iid, emitter] : emitters_)
        items.emplace_back(emitter.Get());
    auto holder = com::make_object<core::CVectorHolder<com::ComPtr<IUnknown>>>(std::move(items));
    return core::make_Collection(reinterpret_cast<IObjectSequence**>(collection), holder.Get(),
                                 core::HeldItems<IObjectInfo>{holder.Get()});
}

HRESULT create_GedcomEmitterMap(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    IGedcomEmitterMap* map = nullptr;
    HRESULT hr = com::create_object<CGedcomEmitterMap, com::FailureAs<E_INVALIDARG>>(&map);
    if (FAILED(hr)) return hr;
    hr = map->QueryInterface(iid, out);
    // Gives up the reference from creation. After a successful query the caller's reference keeps
    // the map alive; after a failed one this release destroys it.
    map->Release();
    return hr;
}
