// Walking the items of a model enumerator sixteen at a time.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

// Calls visit with each item in the enumerator's order and releases the item after its visit.
template <class Item, class Enumerator, class Visit>
void visit_Batches(Enumerator* walk, Visit visit) {
    constexpr ULONG kBatch = 16;
    if (!walk) return;
    for (;;) {
        Item* items[kBatch] = {};
        ULONG fetched = 0;
        const HRESULT hr = walk->Next(kBatch, items, &fetched);
        for (ULONG i = 0; i < fetched && i < kBatch; ++i) {
            if (!items[i]) continue;
            visit(items[i]);
            items[i]->Release();
        }
        if (hr != S_OK || fetched < kBatch) return;
    }
}

// The same over the enumerator of a list that hands one out through get_Enum.
template <class Item, class Enumerator, class List, class Visit>
void visit_Items(List* list, Visit visit) {
    Enumerator* walk = nullptr;
    if (!list || FAILED(list->get_Enum(&walk)) || !walk) return;
    visit_Batches<Item>(walk, visit);
    walk->Release();
}
