// A property-notify sink that advises and unadvises itself on an object.
#pragma once

#include "TavCommon/connections/CPropertyNotifyAdaptor.h"

class TAV_EXPORT CPropertyNotifySink : public CPropertyNotifyAdaptor {
public:
    // Advises this sink on the object's connection point for IPropertyNotifySink and keeps the cookie;
    // E_INVALIDARG for a null object, else the first failure.
    HRESULT AdvisePropertyNotifySink(IUnknown* object);
    // Undoes that connection; the cookie is 0 afterwards whatever the object answers.
    HRESULT UnadvisePropertyNotifySink(IUnknown* object);

    // The advise cookie; 0 when not connected.
    DWORD get_Cookie() const { return cookie_; }

private:
    DWORD cookie_ = 0;
};
