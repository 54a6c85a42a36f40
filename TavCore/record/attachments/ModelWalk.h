// Visiting the items of the model's collections: any collection that answers the generic object list, and
// an event list through its event enumerator, sixteen at a time.
#pragma once

#include "TavCore/record/events/ItemBatches.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IObjectList.h"
#include "platform/com/ComPtr.h"

namespace attachments {

// Calls visit with every item of the collection that answers Item, in order; nothing for null or a
// collection without the generic list.
template <class Item, class Visit>
void for_Each(IUnknown* collection, Visit visit) {
    com::ComPtr<IObjectList> list;
    LONG count = 0;
    if (!collection || FAILED(collection->QueryInterface(com::iid_of<IObjectList>, &list)) ||
        FAILED(list->get_Count(&count)))
        return;
    for (LONG index = 1; index <= count; ++index) {
        com::ComPtr<IUnknown> item;
        com::ComPtr<Item> wanted;
        if (SUCCEEDED(list->get_Item(index, &item)) && item &&
            SUCCEEDED(item->QueryInterface(com::iid_of<Item>, &wanted)))
            visit(wanted.Get());
    }
}

// Calls visit with every event of the event list (any object answering it).
template <class Visit>
void for_EachEvent(IUnknown* events, Visit visit) {
    com::ComPtr<IEventList> list;
    com::ComPtr<IEnumEvents> walk;
    if (events && SUCCEEDED(events->QueryInterface(com::iid_of<IEventList>, &list)) &&
        SUCCEEDED(list->enum_Events(&walk)))
        visit_Batches<IEvent>(walk.Get(), visit);
}

}  // namespace attachments
