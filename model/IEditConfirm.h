// The questions the edit manager asks before it changes the tree: each answers S_OK for yes, else E_FAIL.
#pragma once

#include "platform/com/unknown.h"

struct IEditConfirm : IUnknown {
    TAV_INTERFACE(IEditConfirm, IUnknown, "E0F2BA4F-8575-4651-AAFE-9D57DB19C187")
    virtual HRESULT ask_NewPerson() = 0;
    virtual HRESULT ask_EditPerson(IUnknown* person) = 0;
    // Without a child's text the question names the family only.
    virtual HRESULT ask_NewChild(IUnknown* family, IUnknown* child) = 0;
    // Without a partner's text the question names the person only.
    virtual HRESULT ask_NewPartner(IUnknown* person, IUnknown* partner) = 0;
    virtual HRESULT ask_DelChild(IUnknown* family, IUnknown* child) = 0;
    virtual HRESULT ask_Confirm4614(IUnknown* object) = 0;
    virtual HRESULT ask_DelPartner(IUnknown* family) = 0;
    // E_FAIL without a box when either is null.
    virtual HRESULT ask_AddAttachments(IUnknown* person, IUnknown* attachments) = 0;
};

inline constexpr const IID& IID_IEditConfirm = IEditConfirm::tav_iid;
