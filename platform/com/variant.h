// VARIANT: the tagged value of property bags and automation, with the subset of types the libraries use,
// and its conversions (VariantChangeType) with Windows' rules in the "C" locale.
#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
// OLE automation date: days since 1899-12-30; the fraction is the time of day, counted away from zero for
// days before the epoch (-1.25 is 1899-12-29 06:00).
using DATE = double;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Currency: a 64-bit integer in units of 1/10000.
struct CY {
    LONGLONG int64;
};

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_TYPEMASK = 0x0FFF,
    // The variant points at a value its caller owns (automation's by-reference arguments).
    VT_BYREF = 0x4000,
};

// Flags of VariantChangeType.
enum : USHORT {
    VARIANT_NOVALUEPROP = 0x01,
    // A Boolean converted to text becomes "True" or "False" instead of "-1" or "0".
    VARIANT_ALPHABOOL = 0x02,
    VARIANT_NOUSEROVERRIDE = 0x04,
    // Like VARIANT_ALPHABOOL here: texts are always those of the "C" locale.
    VARIANT_LOCALBOOL = 0x10,
};

// Flags of VarDateFromStr.
enum : ULONG {
    VAR_TIMEVALUEONLY = 0x04,
    VAR_DATEVALUEONLY = 0x08,
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        SHORT* piVal;
        LONG* plVal;
        BSTR* pbstrVal;
        VARIANT_BOOL* pboolVal;
    };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

#define V_VT(v) ((v)->vt)
#define V_I1(v) ((v)->cVal)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_I8(v) ((v)->llVal)
#define V_UI1(v) ((v)->bVal)
#define V_UI2(v) ((v)->uiVal)
#define V_UI4(v) ((v)->ulVal)
#define V_UI8(v) ((v)->ullVal)
#define V_INT(v) ((v)->intVal)
#define V_UINT(v) ((v)->uintVal)
#define V_R4(v) ((v)->fltVal)
#define V_R8(v) ((v)->dblVal)
#define V_CY(v) ((v)->cyVal)
#define V_DATE(v) ((v)->date)
#define V_BSTR(v) ((v)->bstrVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_ERROR(v) ((v)->scode)
#define V_UNKNOWN(v) ((v)->punkVal)

void VariantInit(VARIANT* v);
// Frees what the variant owns (its BSTR, its interface reference; a by-reference value owns nothing) and
// leaves it VT_EMPTY.
// DISP_E_BADVARTYPE for a type outside the supported set (the variant is left as it was).
HRESULT VariantClear(VARIANT* v);
// Clears dest, then copies src into it (a new BSTR, a new reference). Copying onto itself does nothing.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts src into type vt and stores it in dest (which may be src). On failure dest is unchanged.
// Results: DISP_E_TYPEMISMATCH when there is no conversion, DISP_E_OVERFLOW when the value does not fit,
// DISP_E_BADVARTYPE for a type outside the supported set, E_OUTOFMEMORY.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);
// The same; the locale is ignored (numbers and dates always use the "C" locale).
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID locale, USHORT flags, VARTYPE vt);

// A date text to an OLE date: "2009-04-07", "2009-04-07 13:45[:30]" (or with "T" for the blank) and the
// English form "Apr  7 2009" / "April 7, 2009" with an optional time. DISP_E_TYPEMISMATCH for other texts,
// E_INVALIDARG for null pointers. VAR_DATEVALUEONLY drops the time, VAR_TIMEVALUEONLY the date.
HRESULT VarDateFromStr(LPCOLESTR text, LCID locale, ULONG flags, DATE* out);

namespace com {

// The text form of a date: "YYYY-MM-DD", with " HH:MM:SS" when it has a time of day (to the nearest second).
// DISP_E_OVERFLOW outside the years 100 to 9999.
HRESULT format_Date(DATE date, std::u16string* out);

// Owns one VARIANT. Failures of copies throw their HRESULT.
class Variant : public VARIANT {
public:
    Variant() noexcept { VariantInit(this); }
    Variant(const VARIANT& other);
    Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}
    Variant(Variant&& other) noexcept;
    ~Variant() { VariantClear(this); }

    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;

    explicit Variant(bool value) noexcept;
    // An integer takes the variant type of its size and sign (int: VT_I4, std::uint8_t: VT_UI1, ...).
    template <std::integral T>
    requires(!std::is_same_v<T, bool>) Variant(T value)
    noexcept {
        VariantInit(this);
        if constexpr (std::is_signed_v<T>) {
            if constexpr (sizeof(T) == 1)
                vt = VT_I1, cVal = static_cast<CHAR>(value);
            else if constexpr (sizeof(T) == 2)
                vt = VT_I2, iVal = value;
            else if constexpr (sizeof(T) == 4)
                vt = VT_I4, lVal = value;
            else
                vt = VT_I8, llVal = value;
        } else {
            if constexpr (sizeof(T) == 1)
                vt = VT_UI1, bVal = value;
            else if constexpr (sizeof(T) == 2)
                vt = VT_UI2, uiVal = value;
            else if constexpr (sizeof(T) == 4)
                vt = VT_UI4, ulVal = value;
            else
                vt = VT_UI8, ullVal = value;
        }
    }
    Variant(float value) noexcept;
    Variant(double value) noexcept;
    Variant(const OLECHAR* text);
    Variant(std::u16string_view text);
    // Takes a new reference; a null pointer gives VT_UNKNOWN with null.
    Variant(IUnknown* value) noexcept;

    static Variant make_Error(SCODE code) noexcept;
    static Variant make_Date(DATE date) noexcept;
    static Variant make_Currency(CY value) noexcept;
    static Variant make_Null() noexcept;

    HRESULT Clear() noexcept { return VariantClear(this); }
    // Converts in place; on failure the value stays as it was.
    HRESULT ChangeType(VARTYPE type, USHORT flags = 0) noexcept {
        return VariantChangeType(this, this, flags, type);
    }
    // A copy into a caller's variant (which is cleared first).
    HRESULT CopyTo(VARIANT* out) const noexcept { return out ? VariantCopy(out, this) : E_POINTER; }
    // Moves the value into a caller's variant (cleared first) and leaves this one empty.
    HRESULT Detach(VARIANT* out) noexcept;
    // Takes over the value of a caller's variant, which is left empty.
    void Attach(VARIANT* from) noexcept;

    // The text of a VT_BSTR value (empty for any other type).
    std::u16string_view view() const noexcept;
};

}  // namespace com
