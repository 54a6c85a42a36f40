// The object face of a date value that lives in another object; it reads and writes the value in place.
#pragma once

#include "TavCore/model/IDate.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IText.h"
#include "TavCore/model/IValidate.h"
#include "TavCore/values/TearOffFaces.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CJulianDate;

class CDateValue : public IDate,
                   public IObjectInfo,
                   public IIconSource,
                   public IStringable,
                   public IText,
                   public IValidate,
                   public EditTableFace {
public:
    virtual ~CDateValue();

    LONG refs_ = 0;
    // Owned by the date's holder.
    CJulianDate* value_ = nullptr;
};

// E_INVALIDARG and null when no memory is left.
HRESULT create_DateValue(CJulianDate* value, IDate** out);
