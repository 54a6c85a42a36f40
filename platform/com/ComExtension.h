// Adds faces to an existing object class, the way ComObject adds them to nothing.
//
//     class CTavTile : public com::ComExtension<CTavPictureAdaptor, IPictureTransform> {
//     public:
//         CTavTile(...) : ComExtension(next) {}
//         ...
//     };
//
// QueryInterface answers IUnknown with the base class's identity, then each added interface and the
// interfaces it derives from, in the order listed, then the base class's faces, query_Face and the inner
// object of get_Inner. AddRef and Release are the base class's: the object keeps one count.
#pragma once

#include "platform/com/ComObject.h"

namespace com {

template <class Base, class... Interfaces>
class ComExtension : public Base, public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an extension adds at least one interface");

public:
    using Base::Base;

    // One implementation for the base class's faces and the added ones.
    HRESULT QueryInterface(REFIID iid, void** out) override { return Base::QueryInterface(iid, out); }
    ULONG AddRef() override { return Base::AddRef(); }
    ULONG Release() override { return Base::Release(); }

protected:
    void* walk_Faces(REFIID iid) override {
        void* face = detail::match_Faces<Interfaces...>(this, iid);
        return face ? face : Base::walk_Faces(iid);
    }
};

}  // namespace com

namespace com {

// Adds faces to a class that answers its own QueryInterface and keeps its own count (an edit-dialog part):
// the base class answers first, IUnknown included, then each added interface and the interfaces it derives
// from. AddRef and Release are the base class's.
//
//     class CPluginBar : public com::AddFaces<CDialogHost, IBusyEvents> { ... };
template <class Base, class... Interfaces>
class AddFaces : public Base, public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an extension adds at least one interface");

public:
    using Base::Base;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        const HRESULT answered = Base::QueryInterface(iid, out);
        if (answered != E_NOINTERFACE) return answered;
        void* face = detail::match_Faces<Interfaces...>(this, iid);
        if (!face) return E_NOINTERFACE;
        *out = face;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return Base::AddRef(); }
    ULONG Release() override { return Base::Release(); }
};

}  // namespace com
