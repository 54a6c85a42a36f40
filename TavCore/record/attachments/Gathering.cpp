/*
 * Builds the attachment list of a person manager, person, family or event. Each public function
 * passes gather a lambda that adds the object's parts to a new collector, and gather then hands
 * out the collector's list. The order of the statements in a lambda is the order in which parts
 * reach the collector. Getters that fail are passed over silently, so an error can come only from
 * a null out, from making the collector or from its get_Attachments.
 */
#include "TavCore/record/attachments/Gathering.h"

#include "TavCore/record/attachments/CAttachmentCollector.h"
#include "TavCore/record/attachments/ModelWalk.h"
#include "model/IFamily.h"
#include "model/IImageManager.h"
#include "model/IItemCollection.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISourceable.h"

namespace attachments {

namespace {

// Adds every item of a collection.
void add_Items(CAttachmentCollector& collector, IUnknown* collection) {
    // Asking for IUnknown lets every non-null item through, so nothing is filtered by type at this
    // point.
    for_Each<IUnknown>(collection, [&](IUnknown* item) { collector.add(item); });
}

void add_Events(CAttachmentCollector& collector, IUnknown* events) {
    for_EachEvent(events, [&](IEvent* event) { collector.add(event); });
}

void add_Sources(CAttachmentCollector& collector, ISourceable* sources) {
    ComPtr<IUnknown> collection;
    if (sources && SUCCEEDED(sources->get_Sources(&collection))) add_Items(collector, collection.Get());
}

// Runs fill on a new collector and hands out its list.
template <class Fill>
HRESULT gather(IUnknown** out, Fill fill) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<CAttachmentCollector> collector;
    const HRESULT hr = create_AttachmentCollector(&collector);
    // out was set to null beforehand, so a caller never keeps a stale pointer when the collector
    // cannot be made.
    if (FAILED(hr)) return hr;
    // fill returns nothing: a part that fails shortens the list but does not fail the call.
    fill(*collector);
    return collector->get_Attachments(out);
}

}  // namespace

HRESULT gather_Persons(IPersonManager* persons, IUnknown** out) {
    // Capturing by reference holds here and in the functions below because gather runs the lambda
    // before it returns.
    return gather(out, [&](CAttachmentCollector& collector) {
        ComPtr<IObjectCollection> collection;
        if (persons && SUCCEEDED(persons->get_Persons(&collection))) add_Items(collector, collection.Get());
    });
}

HRESULT gather_Person(IPerson* person, IUnknown** out, RecordParts parts) {
    return gather(out, [&](CAttachmentCollector& collector) {
        // This leaves the lambda, not gather_Person: a null person still gets the collector's
        // list, with nothing added.
        if (!person) return;
        ComPtr<IImageManager> images;
        // The flag stands before the getter so that && skips the call, and with it the making of a
        // picture list for a record without pictures. The families below have no flag and are
        // asked for each time.
        if (parts.images && SUCCEEDED(person->get_Images(&images))) collector.add(images.Get());
        ComPtr<IItemCollection> families;
        if (SUCCEEDED(person->get_Families(&families))) add_Items(collector, families.Get());
        ComPtr<IEventList> events;
        if (parts.events && SUCCEEDED(person->get_Events(&events))) add_Events(collector, events.Get());
        ComPtr<INote> note;
        if (parts.note && SUCCEEDED(person->get_Note(&note))) collector.add(note.Get());
        ComPtr<ISourceable> sources;
        if (parts.sources && SUCCEEDED(person->get_Sources(&sources))) add_Sources(collector, sources.Get());
    });
}

HRESULT gather_Family(IFamily* family, INote* note, ISourceable* sources, IUnknown** out, RecordParts parts) {
    return gather(out, [&](CAttachmentCollector& collector) {
        ComPtr<IUnknown> events;
        if (parts.events && family && SUCCEEDED(family->get_Events(&events)))
            add_Events(collector, events.Get());
        // A caller leaves out the note or the sources by passing null, not by clearing a flag.
        collector.add(note);
        add_Sources(collector, sources);
    });
}

// Only parts.images and parts.note have an effect; the event's sources are not gathered here.
HRESULT gather_Event(IEvent* event, IUnknown** out, RecordParts parts) {
    return gather(out, [&](CAttachmentCollector& collector) {
        if (!event) return;
        ComPtr<IImageManager> images;
        if (parts.images && SUCCEEDED(event->get_Images(&images))) collector.add(images.Get());
        ComPtr<INote> note;
        if (parts.note && SUCCEEDED(event->get_Note(&note))) collector.add(note.Get());
    });
}

}  // namespace attachments
