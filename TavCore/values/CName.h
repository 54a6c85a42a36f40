// The component face of a person's name; it works on the name value the person keeps.
#pragma once

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IName.h"
#include "TavCore/model/IObjectInfo.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CNameParts;

class CName : public IStringable, public IName, public IObjectInfo, public IConfigurable {
public:
    virtual ~CName();

    LONG refs_ = 0;
    // Borrowed: the person outlives the object.
    CNameParts* name_ = nullptr;
    com::ComPtr<IUnknown> pools_;
};

HRESULT create_NameObject(CNameParts* name, IUnknown* pools, IName** out);
// The label of a name part (0 to 5); null for other indexes.
const char16_t* get_FixedLabel(LONG index);
// Compares surnames without case after dropping one leading particle ("von ", "de ", "van " ...).
int compare_Surnames(const char16_t* a, const char16_t* b);
