// The one object template behind every component-style object of the system.
//
//     class CStringReader : public com::ComObject<IReader, IStringable> { ... };
//     ComPtr<CStringReader> reader = com::make_object<CStringReader>(args...);
//
// ComObject implements QueryInterface, AddRef and Release once for all listed faces (one atomic count).
// QueryInterface answers IUnknown with the first face, then each listed interface and the interfaces it
// derives from, in the order listed, then whatever query_Face adds. An object made with make_aggregated
// delegates its faces' IUnknown to the outer object and hands the outer a separate, non-delegating unknown.
// Objects that live as members, statics or on the stack are wrapped in StaticObject: AddRef answers 2,
// Release 1, and nothing is freed through them.
#pragma once

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/com/ComPtr.h"

namespace com {

namespace detail {
// The pointer of `Wanted` within the face `Face` when iid names Wanted or one of its bases.
template <class Face, class Wanted>
void* match_Chain(Face* face, REFIID iid) {
    if constexpr (std::is_same_v<Wanted, IUnknown> || std::is_void_v<Wanted>) {
        return nullptr;
    } else {
        if (iid == iid_of<Wanted>) return static_cast<Wanted*>(face);
        return match_Chain<Face, typename InterfaceTraits<Wanted>::Base>(face, iid);
    }
}
}  // namespace detail

template <class... Interfaces>
class ComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object needs at least one interface");
    using FirstFace = std::tuple_element_t<0, std::tuple<Interfaces...>>;

public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (outer_) return outer_->QueryInterface(iid, out);
        return InternalQueryInterface(iid, out);
    }
    ULONG AddRef() override { return outer_ ? outer_->AddRef() : InternalAddRef(); }
    ULONG Release() override { return outer_ ? outer_->Release() : InternalRelease(); }

    // The non-delegating operations: what the object itself answers.
    HRESULT InternalQueryInterface(REFIID iid, void** out) {
        if (!out) return E_POINTER;
        void* face = find_Face(iid);
        *out = face;
        if (!face) return E_NOINTERFACE;
        static_cast<IUnknown*>(static_cast<FirstFace*>(this))->AddRef();
        return S_OK;
    }
    ULONG InternalAddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG InternalRelease() {
        ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) final_Release();
        return left;
    }

    // The object's identity: the IUnknown of its first face (without a new reference).
    IUnknown* get_Unknown() { return static_cast<FirstFace*>(this); }

    // The outer object when aggregated, else null.
    IUnknown* get_Outer() const { return outer_; }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    // Further faces an object answers (a member object, a face chosen at run time). Return the interface
    // pointer without a reference, or null.
    virtual void* query_Face(REFIID iid) { return nullptr; }

    // Runs when the last reference goes.
    virtual void final_Release() { delete this; }

private:
    template <class T, class... Args>
    friend ComPtr<IUnknown> make_aggregated(IUnknown* outer, Args&&... args);

    void* find_Face(REFIID iid) {
        if (iid == IID_IUnknown) return get_Unknown();
        void* face = nullptr;
        ((face = face ? face : detail::match_Chain<Interfaces, Interfaces>(static_cast<Interfaces*>(this), iid)),
         ...);
        return face ? face : query_Face(iid);
    }

    // The unknown an outer object holds: QueryInterface, AddRef and Release of the inner object itself.
    struct InnerUnknown final : IUnknown {
        ComObject* self = nullptr;
        HRESULT QueryInterface(REFIID iid, void** out) override {
            if (!out) return E_POINTER;
            if (iid == IID_IUnknown) {
                *out = static_cast<IUnknown*>(this);
                self->InternalAddRef();
                return S_OK;
            }
            void* face = self->find_Face(iid);
            *out = face;
            if (!face) return E_NOINTERFACE;
            self->AddRef();  // a face's reference belongs to the outer object
            return S_OK;
        }
        ULONG AddRef() override { return self->InternalAddRef(); }
        ULONG Release() override { return self->InternalRelease(); }
    };

    std::atomic<ULONG> refs_{0};
    IUnknown* outer_ = nullptr;
    InnerUnknown inner_;
};

// Creates an object with one reference held by the returned pointer.
template <class T, class... Args>
ComPtr<T> make_object(Args&&... args) {
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}

// Creates an object aggregated by `outer`; the returned unknown is the inner, non-delegating one.
template <class T, class... Args>
ComPtr<IUnknown> make_aggregated(IUnknown* outer, Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->outer_ = outer;
    object->inner_.self = object;
    ComPtr<IUnknown> inner(static_cast<IUnknown*>(&object->inner_));
    return inner;
}

// Stores a new object's interface in `out` with one reference; E_POINTER for a null out.
template <class T, class I, class... Args>
HRESULT create_object(I** out, Args&&... args) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        auto object = make_object<T>(std::forward<Args>(args)...);
        *out = static_cast<I*>(object.Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (HRESULT hr) {
        return hr;
    }
}

// An object that lives as a member, a static or on the stack: AddRef answers 2, Release 1.
template <class T>
class StaticObject final : public T {
public:
    using T::T;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

}  // namespace com
