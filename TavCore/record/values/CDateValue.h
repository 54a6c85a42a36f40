// The object face of a date value that lives in another object; it reads and writes the value in place.
#pragma once

#include "TavCore/foundation/info/InfoRowSink.h"
#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "model/IDate.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IText.h"
#include "model/IValidate.h"
#include "platform/com/ComObject.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CJulianDate;

class CDateValue
    : public com::ComObject<IDate, IObjectInfo, IIconSource, IStringable, IText, IValidate, IInfoRowSource>,
      public EditTableFace,
      public CopyTableFace {
public:
    // The value is owned by the date's holder, which must outlive this object.
    explicit CDateValue(CJulianDate* value);

    // IDate
    HRESULT is_Empty() override;
    HRESULT get_Qualifier(SHORT* qualifier) override;
    HRESULT get_Packed(LONG* packed) override;
    HRESULT get_Parts(SHORT* day, SHORT* month, LONG* year) override;
    // E_INVALIDARG for a negative value; others are taken modulo 4.
    HRESULT put_Qualifier(LONG qualifier) override;
    HRESULT put_Packed(LONG packed) override;
    HRESULT put_Parts(LONG day, LONG month, LONG year) override;
    // Also IText's: the numeric form in the general library's text ring.
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT assign_Text(IUnknown* source, LONG* done) override;
    HRESULT query_Text(IUnknown* source, void** text) override;
    BOOL load_Settings(IProperties* store) override;
    BOOL save_Settings(IProperties* store) override;
    BOOL Configure(HWND parent, LONG_PTR flags, LONG_PTR context) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    // Qualifier, year, month and day, each only when set.
    HRESULT get_Properties(IUnknown** out) override;
    HRESULT describe_Properties(CInfoRowSink& rows) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IValidate: reports an impossible date to the reporter's IValidationResults and sets bit 0 of flags.
    HRESULT Validate(IUnknown* reporter, LONG* flags) override;

    // The edit table of the IEditDialog tear-off.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** object) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

    // The qualifier and the packed date into the target's IDate.
    HRESULT copy_To(IUnknown* target) override;

protected:
    // IConfigurable, ICopyTo, ITextAssign and IEditDialog are new tear-offs.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    CJulianDate* value_;
};

// E_INVALIDARG and null when no memory is left.
HRESULT create_DateValue(CJulianDate* value, IDate** out);
