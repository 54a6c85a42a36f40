// The one object template behind every component-style object of the system.
//
//     class CStringReader : public com::ComObject<IReader, IStringable> { ... };
//     ComPtr<CStringReader> reader = com::make_object<CStringReader>(args...);
//
// ComObject implements QueryInterface, AddRef and Release once for all listed faces (one atomic count).
// QueryInterface answers IUnknown with the first face, then each listed interface and the interfaces it
// derives from, in the order listed, then whatever query_Face adds, then the aggregated inner object that
// get_Inner names (a connection container). An object made with make_aggregated delegates its faces' IUnknown
// to the outer object and hands the outer a separate, non-delegating unknown.
//
// A class that adds faces to an existing object class extends it with ComExtension (ComExtension.h); objects
// that are not counted (members, statics, stack objects) are made with StaticObject (StaticObject.h).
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

// The first of the listed faces of `object` that answers iid with one of its chains, or null.
template <class... Faces, class Object>
void* match_Faces(Object* object, REFIID iid) {
    void* face = nullptr;
    ((face = face ? face : match_Chain<Faces, Faces>(static_cast<Faces*>(object), iid)), ...);
    return face;
}

// The IUnknown of a face, reached along its declared bases: unambiguous also for a face that derives from
// two interfaces.
template <class Face>
IUnknown* unknown_Of(Face* face) {
    if constexpr (std::is_same_v<Face, IUnknown>) {
        return face;
    } else {
        return unknown_Of(static_cast<typename InterfaceTraits<Face>::Base*>(face));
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
        if (face) {
            get_Unknown()->AddRef();
            return S_OK;
        }
        IUnknown* inner = get_Inner();
        return inner ? inner->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    ULONG InternalAddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG InternalRelease() {
        ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) final_Release();
        return left;
    }

    // The object's identity: the IUnknown of its first face (without a new reference).
    IUnknown* get_Unknown() { return detail::unknown_Of(static_cast<FirstFace*>(this)); }

    // The outer object when aggregated, else null.
    IUnknown* get_Outer() const { return outer_; }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    // Further faces an object answers (a member object, a face chosen at run time). Return the interface
    // pointer without a reference, or null.
    virtual void* query_Face(REFIID iid) { return nullptr; }

    // An aggregated inner object (a connection container) asked for the ids no face answers; its faces come
    // with their reference from it. Null for none.
    virtual IUnknown* get_Inner() const { return nullptr; }

    // The listed faces and the interfaces they derive from; a class that adds faces walks its own first.
    virtual void* walk_Faces(REFIID iid) { return detail::match_Faces<Interfaces...>(this, iid); }

    // Runs when the last reference goes.
    virtual void final_Release() { delete this; }

private:
    template <class T, class... Args>
    friend ComPtr<IUnknown> make_aggregated(IUnknown* outer, Args&&... args);

    void* find_Face(REFIID iid) {
        if (iid == IID_IUnknown) return get_Unknown();
        void* face = walk_Faces(iid);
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

// How create_object reports a failure: the code for a null out pointer, for memory running out and for an
// HRESULT the constructor threw. ReportFailure hands a thrown HRESULT on; by default it says what happened.
template <HRESULT NullOut = E_POINTER, HRESULT OutOfMemory = E_OUTOFMEMORY>
struct ReportFailure {
    static constexpr HRESULT null_Out = NullOut;
    static constexpr HRESULT out_Of_Memory = OutOfMemory;
    static constexpr HRESULT thrown(HRESULT hr) { return hr; }
};

// Every failure, a null out pointer included, as one code (factories that answer E_INVALIDARG).
template <HRESULT Code>
struct FailureAs {
    static constexpr HRESULT null_Out = Code;
    static constexpr HRESULT out_Of_Memory = Code;
    static constexpr HRESULT thrown(HRESULT) { return Code; }
};

// Stores a new object's interface in `out` with one reference and answers S_OK; on failure out is null and
// the policy gives the code.
//
//     return com::create_object<CLineWriter>(out, target);                               // ReportFailure<>
//     return com::create_object<CLineWriter, com::FailureAs<E_INVALIDARG>>(out, target);
template <class T, class Failure = ReportFailure<>, class I, class... Args>
HRESULT create_object(I** out, Args&&... args) {
    if (!out) return Failure::null_Out;
    *out = nullptr;
    try {
        *out = static_cast<I*>(make_object<T>(std::forward<Args>(args)...).Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return Failure::out_Of_Memory;
    } catch (HRESULT hr) {
        return Failure::thrown(hr);
    }
}

}  // namespace com
