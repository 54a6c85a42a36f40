// The tear-offs over the owner's operation tables (TearOffFaces.h): each is made for one query, holds its
// owner and forwards its interface to the owner's table. The owner's query_TearOff hands them out:
//
//     HRESULT query_TearOff(REFIID iid, void** out) override {
//         return com::tear_Off<CInfoTearOff<CAddressSet>, CIconTearOff<CAddressSet>>(this, iid, out);
//     }
#pragma once

#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "model/ICopyTo.h"
#include "model/IEditDialog.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IOrderedList.h"
#include "platform/com/TearOff.h"

// IEditDialog over the owner's edit table.
template <class Owner>
class CEditDialogTearOff final : public com::TearOff<Owner, IEditDialog> {
public:
    using com::TearOff<Owner, IEditDialog>::TearOff;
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
class COrderedListTearOff final : public com::TearOff<Owner, IOrderedList> {
public:
    using com::TearOff<Owner, IOrderedList>::TearOff;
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
class CInfoTearOff final : public com::TearOff<Owner, IObjectInfo> {
public:
    using com::TearOff<Owner, IObjectInfo>::TearOff;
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
class CIconTearOff final : public com::TearOff<Owner, IIconSource> {
public:
    using com::TearOff<Owner, IIconSource>::TearOff;
    HRESULT get_Icon(HICON* icon) override { return table()->get_Icon(icon); }
    HRESULT get_IconId(LONG* id) override { return table()->get_IconId(id); }

private:
    IconTableFace* table() const { return this->owner(); }
};

// ICopyTo over the owner's copy operation.
template <class Owner>
class CCopyTearOff final : public com::TearOff<Owner, ICopyTo> {
public:
    using com::TearOff<Owner, ICopyTo>::TearOff;
    HRESULT copy_To(IUnknown* target) override { return table()->copy_To(target); }

private:
    CopyTableFace* table() const { return this->owner(); }
};
