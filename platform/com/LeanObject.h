// The object template without aggregation: QueryInterface, AddRef and Release once for all listed faces, one
// atomic count, and no room for an outer object. ComObject (ComObject.h) is a LeanObject that can also be
// aggregated; objects made in large numbers or kept in a pool build on LeanObject directly.
//
//     class CSlot final : public com::LeanObject<IStringable> { ... };
//
// QueryInterface answers IUnknown with the first face, then each listed interface and the interfaces it
// derives from, in the order listed (walk_Faces; an implementation class listed as a face answers the
// interfaces it names, detail::FaceGroup), then whatever query_Face adds, then a counted tear-off that
// query_TearOff makes (TearOff.h), then the inner object that get_Inner names (a connection container).
//
// A pooled object whose last Release must not delete it overrides final_Release and hands itself back to its
// pool; the count starts again from zero when the pool hands it out. An object that its owner frees and that
// no count owns at all is a StaticObject<LeanObject<...>> (StaticObject.h).
#pragma once

#include <atomic>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/ComPtr.h"
#include "platform/invariant.h"

namespace com {

// The interfaces an implementation class answers when it is listed as a face (detail::FaceGroup).
template <class... Interfaces>
struct FaceList {};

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

// An implementation class listed among the faces: it names the interfaces it implements, in the order they
// are answered, as `using tav_faces = com::FaceList<IEditManager, IEditConfirm>;`.
template <class T>
concept FaceGroup = requires {
    typename T::tav_faces;
};

template <class First, class... More>
First* first_Face(FaceList<First, More...>*);

template <class... Faces, class Object>
void* match_Faces(Object* object, REFIID iid);

template <class Group, class... Faces>
void* match_Group(Group* group, REFIID iid, FaceList<Faces...>*) {
    return match_Faces<Faces...>(group, iid);
}

// The pointer of the face (or of one of the faces of a group) that answers iid, or null.
template <class Face>
void* match_Face(Face* face, REFIID iid) {
    if constexpr (FaceGroup<Face>) {
        return detail::match_Group(face, iid, static_cast<typename Face::tav_faces*>(nullptr));
    } else {
        return match_Chain<Face, Face>(face, iid);
    }
}

// The first of the listed faces of `object` that answers iid with one of its chains, or null.
template <class... Faces, class Object>
void* match_Faces(Object* object, REFIID iid) {
    void* face = nullptr;
    ((face = face ? face : match_Face<Faces>(static_cast<Faces*>(object), iid)), ...);
    return face;
}

// Whether iid names one of the faces or one of their bases (IUnknown excepted).
template <class Face>
bool names_Chain(REFIID iid) {
    if constexpr (std::is_same_v<Face, IUnknown> || std::is_void_v<Face>) {
        return false;
    } else {
        return iid == iid_of<Face> || names_Chain<typename InterfaceTraits<Face>::Base>(iid);
    }
}

// The IUnknown of a face, reached along its declared bases: unambiguous also for a face that derives from
// two interfaces.
template <class Face>
IUnknown* unknown_Of(Face* face) {
    if constexpr (std::is_same_v<Face, IUnknown>) {
        return face;
    } else if constexpr (FaceGroup<Face>) {
        using First = std::remove_pointer_t<decltype(detail::first_Face(
            static_cast<typename Face::tav_faces*>(nullptr)))>;
        return unknown_Of(static_cast<First*>(face));
    } else {
        return unknown_Of(static_cast<typename InterfaceTraits<Face>::Base*>(face));
    }
}
}  // namespace detail

template <class... Interfaces>
class LeanObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object needs at least one interface");
    using FirstFace = std::tuple_element_t<0, std::tuple<Interfaces...>>;

public:
    LeanObject(const LeanObject&) = delete;
    LeanObject& operator=(const LeanObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (void* face = find_Face(iid)) {
            *out = face;
            get_Unknown()->AddRef();
            return S_OK;
        }
        const HRESULT made = query_TearOff(iid, out);
        if (made != E_NOINTERFACE) return made;
        IUnknown* inner = get_Inner();
        return inner ? inner->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        const ULONG held = refs_.fetch_sub(1, std::memory_order_acq_rel);
        TAV_ASSERT(held > 0);  // a Release nobody's AddRef pays for
        const ULONG left = held - 1;
        if (left == 0) final_Release();
        return left;
    }

    // The object's identity: the IUnknown of its first face (without a new reference).
    IUnknown* get_Unknown() { return detail::unknown_Of(static_cast<FirstFace*>(this)); }

protected:
    LeanObject() = default;
    virtual ~LeanObject() = default;

    // Further faces an object answers (a member object, a face chosen at run time). Return the interface
    // pointer without a reference, or null.
    virtual void* query_Face(REFIID iid) { return nullptr; }

    // Faces made for the asking, each a tear-off with a count of its own that holds this object
    // (com::tear_Off). Store the face with its one reference in out and answer S_OK, or answer E_NOINTERFACE
    // for an id no tear-off serves; any other failure (E_OUTOFMEMORY) is the answer of QueryInterface.
    virtual HRESULT query_TearOff(REFIID iid, void** out) { return E_NOINTERFACE; }

    // An aggregated inner object (a connection container) asked for the ids no face answers; its faces come
    // with their reference from it. Null for none.
    virtual IUnknown* get_Inner() const { return nullptr; }

    // The listed faces and the interfaces they derive from; a class that adds faces walks its own first, and
    // a class that answers a listed face only at times (a node that is no element) leaves it out here.
    virtual void* walk_Faces(REFIID iid) { return detail::match_Faces<Interfaces...>(this, iid); }

    // Runs when the last reference goes: deletes the object, or hands a pooled one back to its pool.
    virtual void final_Release() { delete this; }

    // The count as it stands, for an object that its last Release keeps and that reports its count.
    ULONG get_RefCount() const { return refs_.load(std::memory_order_relaxed); }

    // The face that answers iid without a tear-off or the inner object, or null.
    void* find_Face(REFIID iid) {
        if (iid == IID_IUnknown) return get_Unknown();
        void* face = walk_Faces(iid);
        return face ? face : query_Face(iid);
    }

private:
    std::atomic<ULONG> refs_{0};
};

// Creates an object with one reference held by the returned pointer.
template <class T, class... Args>
ComPtr<T> make_object(Args&&... args) {
    return ComPtr<T>(new T(std::forward<Args>(args)...));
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
