// A named person or body with a postal address: the editor of a publication.
#pragma once

#include <memory>
#include <string>

#include "TavCore/model/IUser.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CAddressRecord;

class CTavUser : public IUser, public IStringable {
public:
    virtual ~CTavUser();

    LONG refs_ = 0;
    std::u16string name_;
    std::unique_ptr<CAddressRecord> address_;
    IUnknown* tree_ = nullptr;
};

HRESULT create_User(IUnknown* tree, IUser** out);
