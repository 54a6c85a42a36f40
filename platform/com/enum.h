// Enumerators: IEnumUnknown, one template that implements any IEnum* interface over a copy of a vector, and
// the tear-off a list hands out when QueryInterface asks it for its enumerator.
//
//     std::vector<IUnknown*> items = ...;
//     IEnumUnknown* e = nullptr;
//     com::create_Enumerator<IEnumUnknown>(items, &e);
//
// The enumerator holds its own copies (a reference on each interface pointer, a copy of each STATSTG name);
// clones share them. Next hands out copies the caller owns.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/TearOff.h"
#include "platform/com/memory.h"
#include "platform/com/stream.h"

struct IEnumUnknown : IUnknown {
    TAV_INTERFACE(IEnumUnknown, IUnknown, "00000100-0000-0000-C000-000000000046")
    virtual HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumUnknown** out) = 0;
};

namespace com {

// How an enumerator copies an item out and lets go of its own copy. Plain records are copied as they are.
template <class T>
struct EnumItemTraits {
    static_assert(std::is_trivially_copyable_v<T>,
                  "an item that owns something needs its own EnumItemTraits");
    static void copy(T& to, const T& from) { to = from; }
    static void destroy(T&) {}
};

// Interface pointers: each copy holds a reference.
template <class I>
requires std::is_base_of_v<IUnknown, I>
struct EnumItemTraits<I*> {
    static void copy(I*& to, I* from) {
        to = from;
        if (to) to->AddRef();
    }
    static void destroy(I*& item) {
        if (item) item->Release();
        item = nullptr;
    }
};

// STATSTG: each copy owns its name in task memory.
template <>
struct EnumItemTraits<STATSTG> {
    static void copy(STATSTG& to, const STATSTG& from) {
        to = from;
        to.pwcsName = task_StrDup(from.pwcsName);
    }
    static void destroy(STATSTG& item) {
        CoTaskMemFree(item.pwcsName);
        item.pwcsName = nullptr;
    }
};

namespace detail {
template <class M>
struct NextSignature;
template <class E, class T>
struct NextSignature<HRESULT (E::*)(ULONG, T*, ULONG*)> {
    using Item = T;
};
}  // namespace detail

// The item type of an enumerator interface, read from its Next.
template <class IEnum>
using EnumItem = typename detail::NextSignature<decltype(&IEnum::Next)>::Item;

template <class IEnum, class Traits = EnumItemTraits<EnumItem<IEnum>>>
class CEnumOnVector final : public ComObject<IEnum> {
public:
    using Item = EnumItem<IEnum>;

    explicit CEnumOnVector(const std::vector<Item>& items) : store_(std::make_shared<Store>(items)) {}

    // Delivers up to count items; S_FALSE when fewer than count were left.
    HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (count && !items) return E_POINTER;
        const auto& all = store_->items;
        const ULONG n = std::min<ULONG>(count, static_cast<ULONG>(all.size()) - position_);
        for (ULONG i = 0; i < n; ++i)
            Traits::copy(items[i], all[position_ + i]);
        position_ += n;
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    // Moves on by up to count items; S_FALSE when the end came first.
    HRESULT Skip(ULONG count) override {
        const ULONG left = static_cast<ULONG>(store_->items.size()) - position_;
        const ULONG n = std::min(count, left);
        position_ += n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    // A new enumerator over the same items at the same position.
    HRESULT Clone(IEnum** out) override { return create_object<CEnumOnVector>(out, store_, position_); }

private:
    struct Store {
        explicit Store(const std::vector<Item>& from) : items(from.size()) {
            for (std::size_t i = 0; i < from.size(); ++i)
                Traits::copy(items[i], from[i]);
        }
        ~Store() {
            for (auto& item : items)
                Traits::destroy(item);
        }
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;
        std::vector<Item> items;
    };

    template <class T, class... Args>
    friend ComPtr<T> make_object(Args&&... args);
    CEnumOnVector(std::shared_ptr<const Store> store, ULONG position)
        : store_(std::move(store)), position_(position) {}

    std::shared_ptr<const Store> store_;
    ULONG position_ = 0;
};

// An enumerator over copies of the items, one reference in *out; E_POINTER for a null out.
template <class IEnum>
HRESULT create_Enumerator(const std::vector<EnumItem<IEnum>>& items, IEnum** out) {
    return create_object<CEnumOnVector<IEnum>>(out, items);
}

// An enumerator that a list's QueryInterface hands out: a tear-off of the list over an enumerator made
// apart, so that its IUnknown and the list's faces lead back to the list. Clones are tear-offs of it too.
template <class IEnum>
class CEnumTearOff final : public TearOff<IUnknown, IEnum> {
public:
    using Item = EnumItem<IEnum>;

    CEnumTearOff(IUnknown* list, ComPtr<IEnum> items)
        : TearOff<IUnknown, IEnum>(list), items_(std::move(items)) {}

    HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
        return items_->Next(count, items, fetched);
    }
    HRESULT Skip(ULONG count) override { return items_->Skip(count); }
    HRESULT Reset() override { return items_->Reset(); }
    HRESULT Clone(IEnum** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IEnum> copy;
        const HRESULT hr = items_->Clone(&copy);
        if (FAILED(hr)) return hr;
        return make_TearOff<CEnumTearOff>(iid_of<IEnum>, reinterpret_cast<void**>(out), this->owner(),
                                          std::move(copy));
    }

private:
    ComPtr<IEnum> items_;
};

// Stores `items` as a tear-off of `list` in out with one reference; a failure to make the enumerator is the
// answer: the query_TearOff of a list.
//
//     ComPtr<IEnumPictures> items;
//     if (iid != IID_IEnumPictures) return E_NOINTERFACE;
//     const HRESULT hr = get_Enum(&items);
//     return FAILED(hr) ? hr : com::tear_OffEnumerator(get_Unknown(), std::move(items), out);
template <class IEnum>
HRESULT tear_OffEnumerator(IUnknown* list, ComPtr<IEnum> items, void** out) noexcept {
    return make_TearOff<CEnumTearOff<IEnum>>(iid_of<IEnum>, out, list, std::move(items));
}

}  // namespace com
