// VariantChangeType: conversions between the supported variant types with Windows' rules.
// Numbers narrow with DISP_E_OVERFLOW when they do not fit, floating point and currency round to integers
// half to even, texts are numbers in the "C" locale, and a Boolean is -1 or 0.
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "platform/com/variant_detail.h"

namespace {

using Wide = __int128;
// A CY counts ten-thousandths, so 1.25 is stored as 12500. Scale 4 in to_Wide is the same factor
// as a power of ten.
constexpr LONGLONG kCurrencyScale = 10000;

// The source value in a form every target can be made from.
struct Value {
    // Decides which fields below mean anything. Integer types of all widths and signs fold into
    // Integer, since a 128-bit Wide holds both the signed and the unsigned 64-bit range exactly.
    enum Kind { Empty, Null, Integer, Real, Currency, Date, Bool, Text, Error, Unknown } kind = Empty;
    Wide integer = 0;     // Integer; Currency in units of 1/10000
    double real = 0;      // Real, Date
    // Limits the text form to 7 significant digits, so a float 0.1 is written as 0.1, without the
    // extra digits that widening to double exposes.
    bool single = false;  // Real that came from a 4-byte float
    bool truth = false;
    // Points into the source's BSTR, so the source must stay unchanged while the Value is in use.
    std::u16string_view text;
};

// Reads the union member that the tag names and reduces it to one kind, so a target handles kinds
// and not source types. Nothing is allocated and no reference is taken.
Value read_Value(const VARIANT& v) {
    Value out;
    auto integer = [&](Wide i) {
        out.kind = Value::Integer;
        out.integer = i;
    };
    switch (v.vt) {
        case VT_EMPTY:
            out.kind = Value::Empty;
            break;
        case VT_NULL:
            out.kind = Value::Null;
            break;
        case VT_I1:
            // The cast fixes the sign whatever CHAR is: the byte 0xFF reads as -1.
            integer(static_cast<signed char>(v.cVal));
            break;
        case VT_I2:
            integer(v.iVal);
            break;
        case VT_I4:
            integer(v.lVal);
            break;
        case VT_I8:
            integer(v.llVal);
            break;
        case VT_UI1:
            integer(v.bVal);
            break;
        case VT_UI2:
            integer(v.uiVal);
            break;
        case VT_UI4:
            integer(v.ulVal);
            break;
        case VT_UI8:
            integer(v.ullVal);
            break;
        case VT_INT:
            integer(v.intVal);
            break;
        case VT_UINT:
            integer(v.uintVal);
            break;
        case VT_R4:
            out.kind = Value::Real;
            out.real = v.fltVal;
            out.single = true;
            break;
        case VT_R8:
            out.kind = Value::Real;
            out.real = v.dblVal;
            break;
        case VT_DATE:
            out.kind = Value::Date;
            out.real = v.date;
            break;
        case VT_CY:
            out.kind = Value::Currency;
            out.integer = v.cyVal.int64;
            break;
        case VT_BOOL:
            out.kind = Value::Bool;
            // A nonzero pattern other than VARIANT_TRUE, such as 1, also counts as true.
            out.truth = v.boolVal != VARIANT_FALSE;
            break;
        case VT_BSTR:
            out.kind = Value::Text;
            // A null BSTR stands for an empty text. Converted to a number or Boolean that is a
            // type mismatch, unlike VT_EMPTY, which gives 0 or false.
            out.text =
                v.bstrVal ? std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string_view();
            break;
        case VT_ERROR:
            out.kind = Value::Error;
            break;
        // Of the supported types only VT_UNKNOWN lands here.
        default:
            out.kind = Value::Unknown;
            break;
    }
    return out;
}

// ---- numbers in texts ----

bool is_Blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

std::u16string_view trim(std::u16string_view text) {
    while (!text.empty() && is_Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A decimal number as written: digits x 10^exponent, the digits without leading zeros.
struct Decimal {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

// [sign] digits [. digits] [e [sign] digits], blanks around it allowed.
std::optional<Decimal> parse_Decimal(std::u16string_view text) {
    // The number is kept as decimal digits and not as a double, so nothing is lost before the
    // single rounding in to_Wide. For example "-12.50e1" gives negative, digits "1250" and
    // exponent -2 + 1 = -1, that is -125. One digit on either side of the point is enough: ".5"
    // and "5." pass, "." does not.
    text = trim(text);
    Decimal out;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) out.negative = text[i++] == u'-';
    auto digit = [&](std::size_t at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    bool any = false;
    // Leading zeros are not stored but still set any, so "000" is a valid zero with no digits.
    for (; digit(i); ++i, any = true)
        if (!out.digits.empty() || text[i] != u'0') out.digits += static_cast<char>(text[i]);
    if (i < text.size() && text[i] == u'.') {
        for (++i; digit(i); ++i, any = true) {
            if (!out.digits.empty() || text[i] != u'0') out.digits += static_cast<char>(text[i]);
            // Counts for skipped zeros too: "0.05" becomes digits "5" with exponent -2.
            --out.exponent;
        }
    }
    if (!any) return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
        if (!digit(i)) return std::nullopt;
        long e = 0;
        for (; digit(i); ++i)
            e = std::min(e * 10 + (text[i] - u'0'), 100000L);  // far past any range
        out.exponent += negative ? -e : e;
    }
    // Leftover characters, such as a thousands separator or an inner blank, reject the whole text.
    if (i != text.size()) return std::nullopt;
    // Without this, "0e500" would look like an overflow to to_Wide because of its exponent.
    if (out.digits.empty()) out.exponent = 0;
    return out;
}

// The decimal times 10^scale, rounded half to even to an integer; DISP_E_OVERFLOW beyond 38 digits.
HRESULT to_Wide(const Decimal& d, int scale, Wide* out) {
    // For "2.34565" at scale 4 the digits are 234565 and the exponent is -5, so shift is -1 and 5
    // of the 6 digits stay whole. value becomes 23456, the dropped part is exactly half, and 23456
    // is even, so it stays.
    const long shift = d.exponent + scale;
    const long length = static_cast<long>(d.digits.size());
    // Digits that stay left of the point; the others are dropped with rounding.
    const long whole = shift >= 0 ? length : length + shift;
    // A signed 128-bit integer holds any 38-digit number, its maximum being about 1.7 x 10^38, so
    // the loops below cannot overflow. Testing first also keeps a huge exponent from driving the
    // multiplying loop.
    if (whole + std::max(shift, 0L) > 38) return DISP_E_OVERFLOW;
    Wide value = 0;
    for (long k = 0; k < whole; ++k)
        value = value * 10 + (d.digits[k] - '0');
    for (long k = 0; k < shift; ++k)
        value *= 10;
    // Fewer whole digits than none means the number is below 0.1: it rounds to zero.
    if (whole >= 0 && whole < length) {
        const int first = d.digits[whole] - '0';
        // A nonzero digit behind the first dropped one puts the rest above half: 2.501 rounds to
        // 3, while 2.500 gives 2.
        const bool more = d.digits.find_first_not_of('0', whole + 1) != std::string::npos;
        if (first > 5 || (first == 5 && (more || (value & 1)))) ++value;
    }
    *out = d.negative ? -value : value;
    return S_OK;
}

HRESULT to_Double(const Decimal& d, double* out) {
    if (d.digits.empty()) {
        *out = 0;
        return S_OK;
    }
    // The digits go in as an integer with the exponent beside them, 0.05 as "5e-2".
    // std::from_chars ignores the process locale, and the sign is applied afterwards.
    const std::string text = d.digits + "e" + std::to_string(d.exponent);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both ends of the range give this same error, so the decimal size tells them apart: 1e400 has
    // exponent 400 plus 1 digit, above 0, while 1e-400 comes to -399.
    if (ec == std::errc::result_out_of_range) {
        // Too large overflows; too small is zero.
        if (d.exponent + static_cast<long>(d.digits.size()) > 0) return DISP_E_OVERFLOW;
        value = 0;
    } else if (ec != std::errc()) {
        return DISP_E_TYPEMISMATCH;
    }
    *out = d.negative ? -value : value;
    return S_OK;
}

// Folds A to Z in text only, so word must be passed in lower case.
bool equals_Ascii(std::u16string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c += u'a' - u'A';
        if (c != static_cast<char16_t>(word[i])) return false;
    }
    return true;
}

// ---- numbers as texts ----

std::u16string wide_Text(Wide value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest Wide, whose magnitude does not
    // fit a signed one.
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : value;
    std::u16string out;
    // The body runs once even for 0, which gives "0" and not an empty text.
    do {
        out.insert(out.begin(), static_cast<char16_t>(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude);
    if (negative) out.insert(out.begin(), u'-');
    return out;
}

std::u16string real_Text(double value, bool single) {
    char buffer[64];
    auto result = single
                      ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                                      std::chars_format::general, 7)
                      : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::u16string out;
    for (char* p = buffer; p != result.ptr; ++p)
        out += static_cast<char16_t>(*p == 'e' ? 'E' : *p);
    return out;
}

std::u16string currency_Text(Wide units) {
    std::u16string out = wide_Text(units < 0 ? -units : units);
    // Padding to five digits leaves one before the point: 5 units become "00005" and then
    // "0.0005".
    if (out.size() <= 4) out.insert(0, 5 - out.size(), u'0');
    out.insert(out.size() - 4, 1, u'.');
    // The point stops this loop, so zeros of the whole part survive: 100000 units go from
    // "10.0000" to "10." and then "10".
    while (out.back() == u'0')
        out.pop_back();
    if (out.back() == u'.') out.pop_back();
    if (units < 0) out.insert(out.begin(), u'-');
    return out;
}

// ---- conversions into each kind of target ----

HRESULT round_Real(double real, Wide* out) {
    // NaN and the infinities have no integer form and are reported as overflow too.
    if (!std::isfinite(real)) return DISP_E_OVERFLOW;
    const double rounded = std::nearbyint(real);  // the default rounding mode: half to even
    // Keeps the cast below within the range of Wide; outside it the result would be undefined.
    // Narrower targets apply their own limits afterwards.
    if (std::fabs(rounded) >= 0x1p126) return DISP_E_OVERFLOW;
    *out = static_cast<Wide>(rounded);
    return S_OK;
}

// Division truncates, and the doubled remainder then decides the rounding: 25000 units (2.5) give
// 2 and stay 2, 35000 give 3 and go to 4. The step takes its sign from units because whole can be
// 0: -6000 units must become -1.
Wide divide_Currency(Wide units) {
    Wide whole = units / kCurrencyScale;
    const Wide rest = units % kCurrencyScale;
    const Wide twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > kCurrencyScale || (twice == kCurrencyScale && (whole & 1))) whole += units < 0 ? -1 : 1;
    return whole;
}

// Any number as a wide integer (rounded half to even); the Boolean as -1 or 0.
HRESULT to_Integer(const Value& v, Wide* out) {
    switch (v.kind) {
        case Value::Empty:
            *out = 0;
            return S_OK;
        case Value::Integer:
            *out = v.integer;
            return S_OK;
        case Value::Bool:
            *out = v.truth ? -1 : 0;
            return S_OK;
        case Value::Currency:
            *out = divide_Currency(v.integer);
            return S_OK;
        case Value::Real:
        case Value::Date:
            return round_Real(v.real, out);
        case Value::Text: {
            // Parsed as decimal digits and not through a double, so 9007199254740993 arrives
            // exactly.
            auto d = parse_Decimal(v.text);
            return d ? to_Wide(*d, 0, out) : DISP_E_TYPEMISMATCH;
        }
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

// Shares one range rule among the integer targets: the wide integer must lie within the limits of
// T, so 300 to VT_UI1 is DISP_E_OVERFLOW. out is written only on success.
template <class T>
HRESULT to_Int(const Value& v, T* out) {
    Wide value;
    if (HRESULT hr = to_Integer(v, &value); FAILED(hr)) return hr;
    // The range check is skipped, as true is -1 and would fail it for unsigned types; it becomes
    // 255 in VT_UI1 and 65535 in VT_UI2.
    if (v.kind == Value::Bool) {
        // VARIANT_TRUE keeps its bit pattern in unsigned types.
        *out = static_cast<T>(value);
        return S_OK;
    }
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return DISP_E_OVERFLOW;
    *out = static_cast<T>(value);
    return S_OK;
}

// Integers too long for a double's 53 bits are rounded and not refused. A date passes as its day
// number.
HRESULT to_Real(const Value& v, double* out) {
    switch (v.kind) {
        case Value::Empty:
            *out = 0;
            return S_OK;
        case Value::Integer:
            *out = static_cast<double>(v.integer);
            return S_OK;
        case Value::Bool:
            *out = v.truth ? -1 : 0;
            return S_OK;
        case Value::Currency:
            *out = static_cast<double>(v.integer) / kCurrencyScale;
            return S_OK;
        case Value::Real:
        case Value::Date:
            *out = v.real;
            return S_OK;
        case Value::Text: {
            auto d = parse_Decimal(v.text);
            return d ? to_Double(*d, out) : DISP_E_TYPEMISMATCH;
        }
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

HRESULT to_Float(const Value& v, float* out) {
    double value;
    if (HRESULT hr = to_Real(v, &value); FAILED(hr)) return hr;
    const float narrow = static_cast<float>(value);
    // A finite double too large for a float becomes infinite in the cast. An infinity already in
    // the source is passed on without an error.
    if (std::isinf(narrow) && std::isfinite(value)) return DISP_E_OVERFLOW;
    *out = narrow;
    return S_OK;
}

// Each kind is first brought to ten-thousandths in a Wide, and the 64-bit range is checked once at
// the end.
HRESULT to_Currency(const Value& v, CY* out) {
    Wide units;
    switch (v.kind) {
        case Value::Empty:
            units = 0;
            break;
        case Value::Currency:
            units = v.integer;
            break;
        case Value::Integer:
            // A 64-bit integer times 10000 fits easily in 128 bits, so the product is exact when
            // the final check sees it.
            units = v.integer * kCurrencyScale;
            break;
        case Value::Bool:
            units = v.truth ? -kCurrencyScale : 0;
            break;
        case Value::Real:
        case Value::Date:
            // Rounds at the fourth decimal: 1.23456 becomes 12345.6 and then 12346 units, or
            // 1.2346.
            if (HRESULT hr = round_Real(v.real * kCurrencyScale, &units); FAILED(hr)) return hr;
            break;
        case Value::Text: {
            auto d = parse_Decimal(v.text);
            if (!d) return DISP_E_TYPEMISMATCH;
            if (HRESULT hr = to_Wide(*d, 4, &units); FAILED(hr)) return hr;
            break;
        }
        default:
            return DISP_E_TYPEMISMATCH;
    }
    if (units < std::numeric_limits<LONGLONG>::min() || units > std::numeric_limits<LONGLONG>::max())
        return DISP_E_OVERFLOW;
    out->int64 = static_cast<LONGLONG>(units);
    return S_OK;
}

HRESULT to_Date(const Value& v, DATE* out) {
    double value;
    // Text goes to the date parser; the other numeric kinds are taken as a day number, so the
    // integer 1 becomes 1899-12-31. Both paths meet at the range check, before out is written.
    if (v.kind == Value::Text) {
        if (HRESULT hr = com::detail::parse_Date(trim(v.text), &value); FAILED(hr)) return hr;
    } else if (HRESULT hr = to_Real(v, &value); FAILED(hr)) {
        return hr;
    }
    if (!com::detail::is_DateInRange(value)) return DISP_E_OVERFLOW;
    *out = value;
    return S_OK;
}

HRESULT to_Bool(const Value& v, VARIANT_BOOL* out) {
    bool truth;
    switch (v.kind) {
        case Value::Empty:
            truth = false;
            break;
        case Value::Bool:
            truth = v.truth;
            break;
        case Value::Integer:
        case Value::Currency:
            truth = v.integer != 0;
            break;
        case Value::Real:
        case Value::Date:
            truth = v.real != 0;
            break;
        case Value::Text: {
            const std::u16string_view word = trim(v.text);
            if (equals_Ascii(word, "true")) {
                truth = true;
            } else if (equals_Ascii(word, "false")) {
                truth = false;
            } else {
                // Other texts count as numbers: "0.0" is false and "2" is true, while "yes" is a
                // type mismatch.
                double number;
                auto d = parse_Decimal(word);
                if (!d) return DISP_E_TYPEMISMATCH;
                if (HRESULT hr = to_Double(*d, &number); FAILED(hr)) return hr;
                truth = number != 0;
            }
            break;
        }
        default:
            return DISP_E_TYPEMISMATCH;
    }
    *out = truth ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Returns a new BSTR that the caller owns; VT_EMPTY gives one of length 0. Nothing is stored in
// out before the allocation, so an earlier failure leaves the null that VariantInit put there. The
// flags matter only for Booleans.
HRESULT to_Text(const Value& v, USHORT flags, BSTR* out) {
    std::u16string text;
    switch (v.kind) {
        case Value::Empty:
            break;
        case Value::Integer:
            text = wide_Text(v.integer);
            break;
        case Value::Real:
            text = real_Text(v.real, v.single);
            break;
        case Value::Currency:
            text = currency_Text(v.integer);
            break;
        case Value::Bool: {
            // Straight from the literal: assigning it to the string trips a false overread warning of g++ 12.
            const std::u16string_view word = (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
                                                 ? (v.truth ? u"True" : u"False")
                                                 : (v.truth ? u"-1" : u"0");
            *out = SysAllocStringLen(word.data(), static_cast<UINT>(word.size()));
            return *out ? S_OK : E_OUTOFMEMORY;
        }
        case Value::Date:
            if (HRESULT hr = com::format_Date(v.real, &text); FAILED(hr)) return hr;
            break;
        default:
            return DISP_E_TYPEMISMATCH;
    }
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT convert(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT* result) {
    // This is how VT_ERROR and VT_UNKNOWN reach their own type, and it must come before the
    // VT_NULL test so that null to null works. A Boolean stored as 1 keeps that pattern here
    // instead of becoming -1.
    if (src.vt == vt) return VariantCopy(result, &src);
    const Value v = read_Value(src);
    // VT_NULL is not treated as zero. Only VT_EMPTY takes it, and the freshly initialised result
    // already has that tag.
    if (v.kind == Value::Null) return vt == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
    result->vt = vt;
    switch (vt) {
        // Succeeds for any source kind, VT_ERROR and VT_UNKNOWN included, and drops the value.
        case VT_EMPTY:
            result->vt = VT_EMPTY;
            return S_OK;
        case VT_NULL:
            return v.kind == Value::Empty ? S_OK : DISP_E_TYPEMISMATCH;
        case VT_I1: {
            // Going through signed char makes the limits -128 to 127 whatever the sign of CHAR.
            signed char c = 0;
            HRESULT hr = to_Int(v, &c);
            result->cVal = static_cast<CHAR>(c);
            return hr;
        }
        case VT_I2:
            return to_Int(v, &result->iVal);
        case VT_I4:
            return to_Int(v, &result->lVal);
        case VT_I8:
            return to_Int(v, &result->llVal);
        case VT_UI1:
            return to_Int(v, &result->bVal);
        case VT_UI2:
            return to_Int(v, &result->uiVal);
        case VT_UI4:
            return to_Int(v, &result->ulVal);
        case VT_UI8:
            return to_Int(v, &result->ullVal);
        case VT_INT:
            return to_Int(v, &result->intVal);
        case VT_UINT:
            return to_Int(v, &result->uintVal);
        case VT_R4:
            return to_Float(v, &result->fltVal);
        case VT_R8:
            return to_Real(v, &result->dblVal);
        case VT_CY:
            return to_Currency(v, &result->cyVal);
        case VT_DATE:
            return to_Date(v, &result->date);
        case VT_BOOL:
            return to_Bool(v, &result->boolVal);
        case VT_BSTR:
            return to_Text(v, flags, &result->bstrVal);
        default:
            return DISP_E_TYPEMISMATCH;  // VT_ERROR and VT_UNKNOWN hold only their own type
    }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
    if (!dest || !src) return E_INVALIDARG;
    // VT_BYREF is not masked off here, so a by-reference source is refused, although VariantCopy
    // accepts one.
    if (!com::detail::is_SupportedType(src->vt) || !com::detail::is_SupportedType(vt))
        return DISP_E_BADVARTYPE;
    // Build the result apart, so a failure leaves dest untouched and dest may be src.
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = convert(*src, flags, vt, &result);
    if (FAILED(hr)) {
        // convert sets the tag before the value, so a failed text result can be tagged VT_BSTR
        // while its pointer is still the null from VariantInit.
        if (result.vt == VT_BSTR || result.vt == VT_UNKNOWN) VariantClear(&result);
        return hr;
    }
    // src is not read after this point, which is what lets dest be src. Clearing fails when dest
    // has an unsupported tag; the new value is then released and dest kept.
    if (HRESULT cleared = VariantClear(dest); FAILED(cleared)) {
        VariantClear(&result);
        return cleared;
    }
    *dest = result;
    // The plain assignment handed the BSTR or reference to dest, so result must not be cleared on
    // this path.
    return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID, USHORT flags, VARTYPE vt) {
    return VariantChangeType(dest, src, flags, vt);
}
