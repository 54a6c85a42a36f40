// A cursor over a component enumerator that fetches sixteen items at a time and keeps its place as an index
// over the whole walk, so that a copy continues at the same item:
//
//     for (com::CursorOf<IObjectList> cursor(list); !cursor.at_End(); cursor.advance())
//         use(cursor.get());
//
// A copy clones the enumerator, resets the clone and skips to the index: no walk from the start.
#pragma once

#include <array>
#include <type_traits>
#include <utility>

#include "platform/com/ComPtr.h"
#include "platform/com/enum.h"

namespace com {

namespace detail {
template <class M>
struct EnumOfGetter;
template <class C, class E>
struct EnumOfGetter<HRESULT (C::*)(E**)> {
    using Type = E;
};
}  // namespace detail

// The enumerator interface a collection hands out through its get_Enum.
template <class Collection>
using CollectionEnum = typename detail::EnumOfGetter<decltype(&Collection::get_Enum)>::Type;

template <class IEnum>
class CEnumCursor {
public:
    using Item = EnumItem<IEnum>;
    static constexpr ULONG kBatch = 16;

    CEnumCursor() = default;
    // Begins a walk over the collection (its get_Enum); the end at once when it is null or empty.
    template <class Collection>
    requires requires(Collection* c, IEnum** e) { c->get_Enum(e); }
    explicit CEnumCursor(Collection* collection) { begin_Of(collection); }
    CEnumCursor(const CEnumCursor& other) { assign(other); }
    CEnumCursor& operator=(const CEnumCursor& other) {
        if (this != &other) assign(other);
        return *this;
    }
    ~CEnumCursor() { release_Batch(); }

    bool at_End() const { return index_ == -1; }
    // The current item, without a new reference; an empty item at the end.
    Item get() const { return at_End() ? Item{} : buffer_[static_cast<size_t>(position_)]; }
    // The index of the current item in the whole walk; -1 at the end or when empty.
    int index() const { return index_; }
    // Items in the current batch (for tests of the batching).
    int count() const { return count_; }
    IEnum* enumerator() const { return enum_.Get(); }

    void reset() {
        release_Batch();
        enum_.Reset();
        index_ = -1;
        position_ = 0;
    }

    void advance() {
        if (at_End()) return;
        ++index_;
        if (++position_ >= count_) fetch_Next();
    }

    HRESULT fetch_Next() {
        release_Batch();
        position_ = 0;
        if (!enum_) {
            index_ = -1;
            return E_POINTER;
        }
        ULONG fetched = 0;
        HRESULT hr = enum_->Next(kBatch, buffer_.data(), &fetched);
        if (FAILED(hr)) {
            reset();
            return hr;
        }
        count_ = static_cast<int>(fetched > kBatch ? kBatch : fetched);
        if (count_ == 0) index_ = -1;
        return hr;
    }

    // Takes the enumerator (a reference added) and fetches its first batch from where it stands.
    HRESULT attach(IEnum* enumerator) {
        reset();
        if (!enumerator) return E_POINTER;
        enum_ = enumerator;
        index_ = 0;
        return fetch_Next();
    }

    template <class Collection>
    HRESULT begin_Of(Collection* collection) {
        reset();
        if (!collection) return S_FALSE;
        ComPtr<IEnum> enumerator;
        HRESULT hr = collection->get_Enum(&enumerator);
        if (FAILED(hr) || !enumerator) return FAILED(hr) ? hr : E_POINTER;
        enum_ = std::move(enumerator);
        index_ = 0;
        return fetch_Next();
    }

    // Stands at the other cursor's item over a clone of its enumerator; S_FALSE when it has none.
    HRESULT assign(const CEnumCursor& other) {
        reset();
        if (!other.enum_) return S_FALSE;
        ComPtr<IEnum> clone;
        HRESULT hr = other.enum_->Clone(&clone);
        if (FAILED(hr) || !clone) return FAILED(hr) ? hr : E_POINTER;
        enum_ = std::move(clone);
        if (other.at_End()) return S_OK;
        if (FAILED(hr = enum_->Reset()) ||
            (other.index_ > 0 && FAILED(hr = enum_->Skip(static_cast<ULONG>(other.index_))))) {
            reset();
            return hr;
        }
        index_ = other.index_;
        return fetch_Next();
    }

private:
    void release_Batch() {
        for (int i = 0; i < count_; ++i)
            EnumItemTraits<Item>::destroy(buffer_[static_cast<size_t>(i)]);
        count_ = 0;
    }

    ComPtr<IEnum> enum_;
    std::array<Item, kBatch> buffer_{};
    int count_ = 0;
    int index_ = -1;
    int position_ = 0;
};

// The cursor of a collection interface.
template <class Collection>
using CursorOf = CEnumCursor<CollectionEnum<Collection>>;

}  // namespace com
