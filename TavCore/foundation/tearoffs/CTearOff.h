// A tear-off: a small counted object made for one query that holds its owner and forwards one interface to
// the owner's operation table (TearOffFaces.h). QueryInterface is the owner's, so the tear-off leads back to
// every face of the owner.
#pragma once

#include <atomic>
#include <new>

#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "model/ICopyTo.h"
#include "model/IEditDialog.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IOrderedList.h"
#include "platform/com/ComPtr.h"

template <class Face, class Owner>
class CTearOff : public Face {
public:
    using FaceType = Face;

    explicit CTearOff(Owner* owner) : owner_(owner) {}
    virtual ~CTearOff() = default;
    CTearOff(const CTearOff&) = delete;
    CTearOff& operator=(const CTearOff&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    Owner* owner() const { return owner_.Get(); }

private:
    ComPtr<Owner> owner_;
    std::atomic<ULONG> refs_{0};
};

// Hands out a new tear-off of the owner with one reference.
template <class TearOff, class Owner>
HRESULT new_TearOff(Owner* owner, void** out) {
    if (!out) return E_POINTER;
    auto* face = new (std::nothrow) TearOff(owner);
    *out = face ? static_cast<typename TearOff::FaceType*>(face) : nullptr;
    if (!face) return E_OUTOFMEMORY;
    face->AddRef();
    return S_OK;
}

// IEditDialog over the owner's edit table.
template <class Owner>
class CEditDialogTearOff final : public CTearOff<IEditDialog, Owner> {
public:
    using CTearOff<IEditDialog, Owner>::CTearOff;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        return table()->set_Objects(object, other);
    }
    HRESULT get_Object(REFIID iid, void** out) override { return table()->get_Object(iid, out); }
    HRESULT is_Modified() override { return table()->is_Modified(); }
    HRESULT validate() override { return table()->validate(); }
    HRESULT apply() override { return table()->apply(); }
    HRESULT reset() override { return table()->reset(); }

private:
    EditTableFace* table() const { return this->owner(); }
};

// IOrderedList over the owner's ordered-list table.
template <class Owner>
class COrderedListTearOff final : public CTearOff<IOrderedList, Owner> {
public:
    using CTearOff<IOrderedList, Owner>::CTearOff;
    HRESULT move_Up(IUnknown* item) override { return table()->move_Up(item); }
    HRESULT move_Down(IUnknown* item) override { return table()->move_Down(item); }
    HRESULT move_Before(IUnknown* before, IUnknown* item) override {
        return table()->move_Before(before, item);
    }
    HRESULT remove_Item(IUnknown* item) override { return table()->remove_Item(item); }

private:
    OrderedListFace* table() const { return this->owner(); }
};

// IObjectInfo over the owner's information table.
template <class Owner>
class CInfoTearOff final : public CTearOff<IObjectInfo, Owner> {
public:
    using CTearOff<IObjectInfo, Owner>::CTearOff;
    HRESULT query_Object(REFIID iid, void** out) override { return table()->query_Object(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        return table()->get_Caption(kind, text);
    }
    HRESULT get_Properties(IUnknown** out) override {
        return table()->get_Properties(reinterpret_cast<void**>(out));
    }

private:
    InfoTableFace* table() const { return this->owner(); }
};

// IIconSource over the owner's icon table.
template <class Owner>
class CIconTearOff final : public CTearOff<IIconSource, Owner> {
public:
    using CTearOff<IIconSource, Owner>::CTearOff;
    HRESULT get_Icon(HICON* icon) override { return table()->get_Icon(icon); }
    HRESULT get_IconId(LONG* id) override { return table()->get_IconId(id); }

private:
    IconTableFace* table() const { return this->owner(); }
};

// ICopyTo over the owner's copy operation.
template <class Owner>
class CCopyTearOff final : public CTearOff<ICopyTo, Owner> {
public:
    using CTearOff<ICopyTo, Owner>::CTearOff;
    HRESULT copy_To(IUnknown* target) override { return table()->copy_To(target); }

private:
    CopyTableFace* table() const { return this->owner(); }
};
