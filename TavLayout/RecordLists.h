// Read-only lists whose items are records of a chart handed out by pointer (places, routes, path nodes,
// path edges): a count, items counted from 1 and an enumerator. The records stay where their owner keeps
// them; a list and each of its enumerators hold the owner with one reference, so nothing is copied.
//
//     RecordRange<CPositionRecord> places{records, count};
//     return make_RecordList<IPositionList, IPositionEnum>(out, result, places);
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/IObjectList.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComObject.h"
#include "platform/com/guard.h"

namespace TavLayout {

// A run of elements owned elsewhere. An item is the element itself when the elements are pointers, else the
// address of the element.
template <class Element>
struct RecordRange {
    const Element* first = nullptr;
    LONG count = 0;

    using Item = std::conditional_t<std::is_pointer_v<Element>, Element, const Element*>;
    Item at(LONG index) const {
        if constexpr (std::is_pointer_v<Element>)
            return first[index];
        else
            return first + index;
    }
};

template <class Enum, class Element>
class CRecordEnum final : public com::ComObject<Enum> {
    using Item = typename RecordRange<Element>::Item;

public:
    CRecordEnum(IUnknown* owner, RecordRange<Element> items, LONG cursor = 0)
        : owner_(owner), items_(items), cursor_(cursor) {}

    // S_FALSE when fewer than count items were left.
    HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (count && !out) return E_POINTER;
        const ULONG n = std::min<ULONG>(count, static_cast<ULONG>(items_.count - cursor_));
        for (ULONG i = 0; i < n; ++i)
            out[i] = items_.at(cursor_ + static_cast<LONG>(i));
        cursor_ += static_cast<LONG>(n);
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    // S_FALSE when the end came first.
    HRESULT Skip(ULONG count) override {
        const ULONG n = std::min<ULONG>(count, static_cast<ULONG>(items_.count - cursor_));
        cursor_ += static_cast<LONG>(n);
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        cursor_ = 0;
        return S_OK;
    }
    HRESULT Clone(Enum** out) override {
        return com::create_object<CRecordEnum>(out, owner_.Get(), items_, cursor_);
    }

private:
    com::ComPtr<IUnknown> owner_;
    RecordRange<Element> items_;
    LONG cursor_;
};

// The list over the range. A derived class may add IObjectList (see CObjectListFace).
template <class List, class Enum, class Element>
class CRecordList : public com::ComObject<List> {
    using Item = typename RecordRange<Element>::Item;

public:
    CRecordList(IUnknown* owner, RecordRange<Element> items) : owner_(owner), items_(items) {}

    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = items_.count;
        return S_OK;
    }
    // E_FAIL for an index below 1 or above the count.
    HRESULT get_Item(LONG index, Item* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (index < 1 || index > items_.count) return E_FAIL;
        *out = items_.at(index - 1);
        return S_OK;
    }
    HRESULT get_Enum(Enum** out) override {
        return com::create_object<CRecordEnum<Enum, Element>>(out, owner_.Get(), items_);
    }

protected:
    const RecordRange<Element>& items() const { return items_; }

private:
    com::ComPtr<IUnknown> owner_;
    RecordRange<Element> items_;
};

// A record list that also answers IObjectList: the count is shared, items and the enumerator come from the
// derived class.
template <class List, class Enum, class Element>
class CObjectListFace : public com::ComExtension<CRecordList<List, Enum, Element>, IObjectList> {
    using Base = CRecordList<List, Enum, Element>;

public:
    using com::ComExtension<Base, IObjectList>::ComExtension;
    using Base::get_Enum;
    using Base::get_Item;

    HRESULT get_Count(LONG* count) override { return Base::get_Count(count); }
};

// A new list over the range, held by owner, with one reference in *out.
template <class List, class Enum, class Element>
HRESULT make_RecordList(List** out, IUnknown* owner, RecordRange<Element> items) {
    return com::create_object<CRecordList<List, Enum, Element>>(out, owner, items);
}

// A chosen set of pointers to records, kept for the lists over it; holds the owner of the records.
template <class Element>
class CRecordStore final : public com::ComObject<IUnknown> {
public:
    CRecordStore(IUnknown* owner, std::vector<Element> elements)
        : owner_(owner), elements_(std::move(elements)) {}

    RecordRange<Element> range() const {
        return RecordRange<Element>{elements_.data(), static_cast<LONG>(elements_.size())};
    }

private:
    com::ComPtr<IUnknown> owner_;
    std::vector<Element> elements_;
};

// A new list over the elements (kept by the list), holding owner, with one reference in *out.
template <class List, class Enum, class Element>
HRESULT make_StoredList(List** out, IUnknown* owner, std::vector<Element> elements) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return com::guard([&] {
        auto store = com::make_object<CRecordStore<Element>>(owner, std::move(elements));
        return make_RecordList<List, Enum>(out, store.Get(), store->range());
    });
}

// The items of a list in order; a failing item ends the reading.
template <class Item, class List>
std::vector<Item> items_Of(List* list) {
    std::vector<Item> items;
    LONG count = 0;
    if (!list || FAILED(list->get_Count(&count)) || count <= 0) return items;
    items.reserve(static_cast<std::size_t>(count));
    for (LONG i = 1; i <= count; ++i) {
        Item item{};
        if (FAILED(list->get_Item(i, &item))) break;
        items.push_back(item);
    }
    return items;
}

}  // namespace TavLayout
