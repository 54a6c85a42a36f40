// The read-only collections the model hands out: a count, items counted from 1 and an enumerator, over items
// that the collection reads at each call (the owner's current vector). Each collection and enumerator keeps
// its owner alive with one reference, so a collection outlives the caller's reference to the tree.
//
// A collection is made over an item source, a small copyable value that counts the entries, hands out entry
// i (from 0) for get_Item, and walks the entries with a cursor for the enumerators (ItemSources.h has the
// sources over vectors, lists, sets and numbers):
//
//     struct PersonItems {
//         const CPtrVector<CPerson>* persons;
//         LONG count() const;
//         HRESULT get(LONG index, void** out) const;
//     };
//     return make_Collection(out, owner, PersonItems{&persons});
//
// A delivery answers S_OK with an item, S_FALSE to pass over the entry, or a failure.
//
// Every collection also answers IObjectList; asked for its enumerator interface it hands out a new
// enumerator, a tear-off whose identity is the collection's.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>

#include "model/IObjectList.h"
#include "platform/com/ComObject.h"
#include "platform/com/enum.h"

namespace core {

namespace detail {
template <class F>
struct ItemOf;
template <class C, class Index, class Item>
struct ItemOf<HRESULT (C::*)(Index, Item**)> {
    using Type = Item;
    using IndexType = Index;
};
template <class F>
struct EnumOf;
template <class C, class Enum>
struct EnumOf<HRESULT (C::*)(Enum**)> {
    using Type = Enum;
};
template <class F>
struct NextItemOf;
template <class C, class Item>
struct NextItemOf<HRESULT (C::*)(ULONG, Item**, ULONG*)> {
    using Type = Item;
};
}  // namespace detail

// How an enumerator walks a source: by index for sources addressed by position (count and get), by the
// source's own cursor for node containers (lists, sets).
template <class Items>
struct ItemWalk {
    using Cursor = LONG;
    static Cursor first(const Items&) { return 0; }
    static bool at_End(const Items& items, Cursor cursor) { return cursor >= items.count(); }
    static void next(const Items&, Cursor& cursor) { ++cursor; }
    static HRESULT deliver(const Items& items, Cursor cursor, void** out) { return items.get(cursor, out); }
};
template <class Items>
requires requires {
    typename Items::Cursor;
}
struct ItemWalk<Items> {
    using Cursor = typename Items::Cursor;
    static Cursor first(const Items& items) { return items.first(); }
    static bool at_End(const Items& items, Cursor cursor) { return items.at_End(cursor); }
    static void next(const Items& items, Cursor& cursor) { items.next(cursor); }
    static HRESULT deliver(const Items& items, Cursor cursor, void** out) {
        return items.deliver(cursor, out);
    }
};

template <class Enum, class Items>
class CEnumerator final : public com::ComObject<Enum> {
    using Item = typename detail::NextItemOf<decltype(&Enum::Next)>::Type;

public:
    using Walk = ItemWalk<Items>;
    using Cursor = typename Walk::Cursor;

    CEnumerator(IUnknown* owner, Items items)
        : owner_(owner), items_(std::move(items)), cursor_(Walk::first(items_)) {}
    CEnumerator(IUnknown* owner, Items items, Cursor cursor)
        : owner_(owner), items_(std::move(items)), cursor_(cursor) {}

    HRESULT Next(ULONG count, Item** array, ULONG* fetched) override {
        if (!array && count) return E_POINTER;
        ULONG stored = 0;
        HRESULT result = S_OK;
        while (stored < count && !Walk::at_End(items_, cursor_)) {
            Item* item = nullptr;
            HRESULT hr = Walk::deliver(items_, cursor_, reinterpret_cast<void**>(&item));
            if (FAILED(hr)) {
                // Nothing of this call stays handed out; the cursor stays on the failing entry.
                for (ULONG i = 0; i < stored; ++i) {
                    array[i]->Release();
                    array[i] = nullptr;
                }
                stored = 0;
                result = hr;
                break;
            }
            // A delivery of S_FALSE passes over its entry.
            if (hr == S_OK)
                array[stored++] = item;
            else if (item)
                item->Release();
            Walk::next(items_, cursor_);
        }
        if (fetched) *fetched = stored;
        if (FAILED(result)) return result;
        return stored == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        for (ULONG step = 0; step < count; ++step) {
            if (Walk::at_End(items_, cursor_)) return S_FALSE;
            Walk::next(items_, cursor_);
        }
        return S_OK;
    }
    HRESULT Reset() override {
        cursor_ = Walk::first(items_);
        return S_OK;
    }
    HRESULT Clone(Enum** out) override {
        return com::create_object<CEnumerator, com::FailureAs<E_INVALIDARG>>(out, owner_.Get(), items_,
                                                                             cursor_);
    }

private:
    ComPtr<IUnknown> owner_;
    Items items_;
    Cursor cursor_;
};

namespace detail {
// The collection interface and IObjectList as one object: the operations whose signatures the two share have
// one overrider; the others are passed to the collection's own item and enumerator operations.
template <class Collection, bool SharesItem>
class CollectionFaces : public com::LeanObject<Collection, IObjectList> {
protected:
    virtual HRESULT item_Any(LONG index, void** out) = 0;
    virtual HRESULT enum_Any(void** out) = 0;

public:
    // The collection's own item and enumerator operations stay visible beside the shared ones.
    using Collection::get_Enum;
    using Collection::get_Item;
    HRESULT get_Enum(IUnknown** out) override { return enum_Any(reinterpret_cast<void**>(out)); }
};
template <class Collection>
class CollectionFaces<Collection, false> : public CollectionFaces<Collection, true> {
public:
    using Collection::get_Item;
    HRESULT get_Item(LONG index, IUnknown** out) override {
        return this->item_Any(index, reinterpret_cast<void**>(out));
    }
};
}  // namespace detail

template <class Collection, class Items>
class CCollection final
    : public detail::CollectionFaces<
          Collection,
          std::is_same_v<typename detail::ItemOf<decltype(&Collection::get_Item)>::Type, IUnknown>> {
    using Item = typename detail::ItemOf<decltype(&Collection::get_Item)>::Type;
    using Index = typename detail::ItemOf<decltype(&Collection::get_Item)>::IndexType;
    using Enum = typename detail::EnumOf<decltype(&Collection::get_Enum)>::Type;
    using Enumerator = CEnumerator<Enum, Items>;

public:
    CCollection(IUnknown* owner, Items items) : owner_(owner), items_(std::move(items)) {}

    // One signature in every collection interface: the overrider of both faces.
    HRESULT get_Count(Index* count) override {
        if (!count) return E_POINTER;
        *count = items_.count();
        return S_OK;
    }
    HRESULT get_Item(Index index, Item** out) override {
        return item_Any(index, reinterpret_cast<void**>(out));
    }
    HRESULT get_Enum(Enum** out) override {
        return com::create_object<Enumerator, com::FailureAs<E_INVALIDARG>>(out, owner_.Get(), items_);
    }
    using detail::CollectionFaces<Collection, std::is_same_v<Item, IUnknown>>::get_Enum;
    using detail::CollectionFaces<Collection, std::is_same_v<Item, IUnknown>>::get_Item;

private:
    HRESULT item_Any(LONG index, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (index <= 0 || index > items_.count()) return E_FAIL;
        return items_.get(index - 1, out);
    }
    HRESULT enum_Any(void** out) override { return get_Enum(reinterpret_cast<Enum**>(out)); }

    // Asked for its enumerator interface, a collection hands out a new enumerator, a tear-off of it.
    HRESULT query_TearOff(REFIID iid, void** out) override {
        if (iid != com::iid_of<Enum>) return E_NOINTERFACE;
        ComPtr<Enum> items;
        const HRESULT hr = get_Enum(items.GetAddressOf());
        return FAILED(hr) ? hr : com::tear_OffEnumerator(this->get_Unknown(), std::move(items), out);
    }

    ComPtr<IUnknown> owner_;
    Items items_;
};

// Hands out a new collection over the items, held by owner, asked for the collection interface.
template <class Collection, class Items>
HRESULT make_Collection(Collection** out, IUnknown* owner, Items items) {
    return com::create_object<CCollection<Collection, Items>, com::FailureAs<E_INVALIDARG>>(out, owner,
                                                                                            std::move(items));
}

}  // namespace core
