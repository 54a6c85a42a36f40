// The shapes of the object model's read-only typed lists and their enumerators. Each typed list and
// enumerator interface derives from one of these with its item type and adds only its identity, so all of
// them share one slot layout: a list answers its count, an item counted from 1 and a new enumerator; an
// enumerator hands out items in batches.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

template <class Item, class Enumerator>
struct ModelList : IUnknown {
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for a position below 1 or past the count.
    virtual HRESULT get_Item(LONG position, Item** item) = 0;
    // A new enumerator before the first item.
    virtual HRESULT get_Enum(Enumerator** enumerator) = 0;

protected:
    ~ModelList() = default;
};

template <class Item, class Enumerator>
struct ModelEnumerator : IUnknown {
    // S_FALSE when the end came before count items; fetched may be null.
    virtual HRESULT Next(ULONG count, Item** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    // A new enumerator at the same position.
    virtual HRESULT Clone(Enumerator** copy) = 0;

protected:
    ~ModelEnumerator() = default;
};
