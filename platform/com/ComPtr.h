// ComPtr<T>: owns one reference to a component-style interface.
#pragma once

#include <utility>

#include "platform/com/unknown.h"

namespace com {

template <class T>
class ComPtr;

// What &ptr gives for a ComPtr: converts to T** or void** for an out parameter (releasing what was held),
// and to ComPtr<T>* for As().
template <class P>
class ComPtrRef {
public:
    using Interface = typename P::element_type;
    explicit ComPtrRef(P* ptr) noexcept : ptr_(ptr) {}
    operator Interface**() const noexcept { return ptr_->ReleaseAndGetAddressOf(); }
    operator void**() const noexcept { return reinterpret_cast<void**>(ptr_->ReleaseAndGetAddressOf()); }
    operator IUnknown**() const noexcept
        requires(!std::is_same_v<Interface, IUnknown> && std::is_base_of_v<IUnknown, Interface>) {
        return reinterpret_cast<IUnknown**>(ptr_->ReleaseAndGetAddressOf());
    }
    operator P*() const noexcept { return ptr_; }
    P* get() const noexcept { return ptr_; }

private:
    P* ptr_;
};

template <class T>
class ComPtr {
public:
    using element_type = T;

    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a new reference on p.
    ComPtr(T* p) noexcept : p_(p) { add_ref(); }
    ComPtr(const ComPtr& other) noexcept : p_(other.p_) { add_ref(); }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& other)
    noexcept : p_(other.Get()) { add_ref(); }
    template <class U>
    requires std::is_convertible_v<U*, T*> ComPtr(ComPtr<U>&& other)
    noexcept : p_(other.Detach()) {}
    ~ComPtr() { release(); }

    ComPtr& operator=(const ComPtr& other) noexcept {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p) noexcept {
        ComPtr(p).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }

    T* Get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Releases what is held and returns the slot for an out parameter.
    T** ReleaseAndGetAddressOf() noexcept {
        release();
        return &p_;
    }
    ComPtrRef<ComPtr> operator&() noexcept { return ComPtrRef<ComPtr>(this); }
    T* const* GetAddressOf() const noexcept { return &p_; }
    T** GetAddressOf() noexcept { return &p_; }

    // Takes ownership of a reference the caller already holds.
    void Attach(T* p) noexcept {
        release();
        p_ = p;
    }
    // Gives up ownership without releasing.
    [[nodiscard]] T* Detach() noexcept { return std::exchange(p_, nullptr); }
    void Reset() noexcept { release(); }
    void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

    // Hands out a new reference through an out parameter (null stays null); S_OK or E_POINTER.
    HRESULT CopyTo(T** out) const noexcept {
        if (!out) return E_POINTER;
        *out = p_;
        if (p_) p_->AddRef();
        return S_OK;
    }
    HRESULT CopyTo(REFIID iid, void** out) const noexcept {
        if (!out) return E_POINTER;
        if (!p_) {
            *out = nullptr;
            return E_POINTER;
        }
        return p_->QueryInterface(iid, out);
    }

    // QueryInterface into another smart pointer.
    template <class U>
    HRESULT As(ComPtrRef<ComPtr<U>> out) const noexcept {
        return As(out.get());
    }
    template <class U>
    HRESULT As(ComPtr<U>* out) const noexcept {
        if (!p_) {
            out->Reset();
            return E_POINTER;
        }
        return p_->QueryInterface(iid_of<U>, reinterpret_cast<void**>(out->ReleaseAndGetAddressOf()));
    }
    template <class U>
    ComPtr<U> As() const noexcept {
        ComPtr<U> out;
        As(&out);
        return out;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
    friend bool operator==(const ComPtr& a, const T* b) noexcept { return a.p_ == b; }

private:
    void add_ref() const noexcept {
        if (p_) p_->AddRef();
    }
    void release() noexcept {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }

    T* p_ = nullptr;
};

// Wraps a reference the caller already owns (a factory's out parameter, say) without adding one.
template <class T>
ComPtr<T> attach(T* p) noexcept {
    ComPtr<T> out;
    out.Attach(p);
    return out;
}

template <class I>
void** void_pp(I** pp) noexcept {
    return reinterpret_cast<void**>(pp);
}
template <class P>
void** void_pp(ComPtrRef<P> ref) noexcept {
    return ref;
}
template <class I>
constexpr const IID& iid_from_pp(I**) noexcept {
    return iid_of<I>;
}
template <class P>
constexpr const IID& iid_from_pp(ComPtrRef<P>) noexcept {
    return iid_of<typename P::element_type>;
}

// Two interface pointers belong to one object when their IUnknown faces are the same pointer.
bool is_SameObject(IUnknown* a, IUnknown* b) noexcept;

// The object's IUnknown face, for comparing objects; null for null or for an object that refuses IUnknown. No
// reference is kept.
IUnknown* identity_Of(IUnknown* object) noexcept;

}  // namespace com

using com::ComPtr;

#undef IID_PPV_ARGS
#define IID_PPV_ARGS(pp) ::com::iid_from_pp(pp), ::com::void_pp(pp)
