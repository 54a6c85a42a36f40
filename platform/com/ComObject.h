// The one object template behind every component-style object of the system.
//
//     class CStringReader : public com::ComObject<IReader, IStringable> { ... };
//     ComPtr<CStringReader> reader = com::make_object<CStringReader>(args...);
//
// ComObject implements QueryInterface, AddRef and Release once for all listed faces (one atomic count), as
// LeanObject (LeanObject.h) does, and answers the same ids in the same order: IUnknown with the first face,
// each listed interface and the interfaces it derives from, query_Face, a tear-off of query_TearOff
// (TearOff.h), then the aggregated inner object that get_Inner names. An object made with make_aggregated
// delegates its faces' IUnknown to the outer object and hands the outer a separate, non-delegating unknown.
//
// A class that adds faces to an existing object class extends it with ComExtension (ComExtension.h); objects
// that are not counted (members, statics, stack objects) are made with StaticObject (StaticObject.h).
#pragma once

#include "platform/com/LeanObject.h"

namespace com {

template <class... Interfaces>
class ComObject : public LeanObject<Interfaces...> {
    using Lean = LeanObject<Interfaces...>;

public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (outer_) return outer_->QueryInterface(iid, out);
        return InternalQueryInterface(iid, out);
    }
    ULONG AddRef() override { return outer_ ? outer_->AddRef() : InternalAddRef(); }
    ULONG Release() override { return outer_ ? outer_->Release() : InternalRelease(); }

    // The non-delegating operations: what the object itself answers.
    HRESULT InternalQueryInterface(REFIID iid, void** out) { return Lean::QueryInterface(iid, out); }
    ULONG InternalAddRef() { return Lean::AddRef(); }
    ULONG InternalRelease() { return Lean::Release(); }

    // The outer object when aggregated, else null.
    IUnknown* get_Outer() const { return outer_; }

protected:
    ComObject() = default;

private:
    template <class T, class... Args>
    friend ComPtr<IUnknown> make_aggregated(IUnknown* outer, Args&&... args);

    // The unknown an outer object holds: QueryInterface, AddRef and Release of the inner object itself.
    struct InnerUnknown final : IUnknown {
        ComObject* self = nullptr;
        HRESULT QueryInterface(REFIID iid, void** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            if (iid == IID_IUnknown) {
                *out = static_cast<IUnknown*>(this);
                self->InternalAddRef();
                return S_OK;
            }
            if (void* face = self->find_Face(iid)) {
                *out = face;
                self->AddRef();  // a face's reference belongs to the outer object
                return S_OK;
            }
            return self->query_TearOff(iid, out);  // a tear-off holds the outer object too
        }
        ULONG AddRef() override { return self->InternalAddRef(); }
        ULONG Release() override { return self->InternalRelease(); }
    };

    IUnknown* outer_ = nullptr;
    InnerUnknown inner_;
};

// Creates an object aggregated by `outer`; the returned unknown is the inner, non-delegating one.
template <class T, class... Args>
ComPtr<IUnknown> make_aggregated(IUnknown* outer, Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->outer_ = outer;
    object->inner_.self = object;
    ComPtr<IUnknown> inner(static_cast<IUnknown*>(&object->inner_));
    return inner;
}

}  // namespace com
