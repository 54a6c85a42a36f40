// The item sources of the model's collections (see CCollection.h): a view over an owner's pointer vector, and
// the vector holder with its sources for items that no owner stores (event types, encoding names).
#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "TavCore/foundation/base/CPtrVector.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace core {

// The owner's current vector, read at each call; each element is asked for the item interface through the
// face that FaceOf gives for it.
template <class T, class Item, IUnknown* (*FaceOf)(T*)>
struct VectorItems {
    const CPtrVector<T>* vector;
    LONG count() const { return vector->count(); }
    HRESULT get(LONG index, void** out) const {
        IUnknown* face = FaceOf((*vector)[index]);
        return face ? face->QueryInterface(com::iid_of<Item>, out) : E_FAIL;
    }
};

// A counted object that owns a private copy of a vector; the collections over it hold it.
template <class T>
class CVectorHolder final : public com::ComObject<IUnknown> {
public:
    explicit CVectorHolder(std::vector<T> items) : items_(std::move(items)) {}
    const std::vector<T>& items() const { return items_; }

private:
    std::vector<T> items_;
};

// Interface pointers held by a vector holder, asked for the item interface.
template <class Item>
struct HeldItems {
    const CVectorHolder<ComPtr<IUnknown>>* holder;
    LONG count() const { return static_cast<LONG>(holder->items().size()); }
    HRESULT get(LONG index, void** out) const {
        IUnknown* item = holder->items()[index].Get();
        return item ? item->QueryInterface(com::iid_of<Item>, out) : E_FAIL;
    }
};

// A text as an object: IStringable over a copy of the text.
class CStringItem final : public com::ComObject<IStringable> {
public:
    explicit CStringItem(std::u16string text) : text_(std::move(text)) {}
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = text_.c_str();
        return S_OK;
    }

private:
    std::u16string text_;
};

// Texts held by a vector holder; each item is a new string item with a copy of the text.
struct TextItems {
    const CVectorHolder<std::u16string>* holder;
    LONG count() const { return static_cast<LONG>(holder->items().size()); }
    HRESULT get(LONG index, void** out) const {
        return com::create_object<CStringItem, com::FailureAs<E_INVALIDARG>>(
            reinterpret_cast<IStringable**>(out), holder->items()[index]);
    }
};

// A node container (a list or an ordered set) read at each call, with a delivery for its entries:
// get_Item walks from the first entry, the enumerators keep a node cursor.
//
//     NodeItems<std::list<ComPtr<IUnknown>>, Asked<IPerson>>{&persons_}
template <class Container, class Delivery>
struct NodeItems {
    const Container* container;
    using Cursor = typename Container::const_iterator;
    LONG count() const { return static_cast<LONG>(container->size()); }
    HRESULT get(LONG index, void** out) const {
        return Delivery::deliver(*std::next(container->begin(), index), out);
    }
    Cursor first() const { return container->begin(); }
    bool at_End(Cursor cursor) const { return cursor == container->end(); }
    void next(Cursor& cursor) const { ++cursor; }
    HRESULT deliver(Cursor cursor, void** out) const { return Delivery::deliver(*cursor, out); }
};

// Deliveries of stored interface pointers: as stored, or asked for the item interface.
struct AsStored {
    static HRESULT deliver(const ComPtr<IUnknown>& entry, void** out) {
        *out = entry.Get();
        if (entry) entry->AddRef();
        return S_OK;
    }
};
template <class Item>
struct Asked {
    static HRESULT deliver(const ComPtr<IUnknown>& entry, void** out) {
        return entry ? entry->QueryInterface(com::iid_of<Item>, out) : E_FAIL;
    }
};

}  // namespace core
