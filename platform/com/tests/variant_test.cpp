/*
 * Checks the VARIANT functions and the Variant class that owns such a value. A table of
 * conversions runs through VariantChangeType, with describe naming the row on failure and same
 * comparing type and value. Further tests cover conversion in place, date texts at the limits of
 * their range, and who owns a text or object after copy, clear, attach and detach. A rule recurs
 * throughout: a call that fails leaves its target as it was, so many checks look at the target
 * after an error.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "platform/com/ComObject.h"
#include "platform/text/text.h"

namespace {

using com::Variant;

// Builds values for types such as VT_INT and VT_UINT, which the constructors do not pick. It
// writes all eight bytes of the union, so a negative 32-bit value is masked first: -5 & 0xFFFFFFFF
// leaves the upper half zero.
Variant of_Type(VARTYPE vt, LONGLONG bits) {
    Variant v;
    v.vt = vt;
    v.llVal = bits;
    return v;
}
// Units are ten-thousandths, the fixed scale of CY: 25000 stands for 2.5 and -5000 for -0.5.
Variant currency(LONGLONG units) {
    return Variant::make_Currency(CY{units});
}
Variant date(DATE d) {
    return Variant::make_Date(d);
}

// Only used for failure messages. The type is part of the text because equal numbers of different
// types, such as I4 1 and UI4 1, count as different results.
std::string describe(const VARIANT& v) {
    switch (v.vt) {
        case VT_EMPTY:
            return "EMPTY";
        case VT_NULL:
            return "NULL";
        case VT_I1:
            // The sign of plain char depends on the platform; the cast makes -128 print as -128
            // everywhere.
            return "I1 " + std::to_string(static_cast<signed char>(v.cVal));
        case VT_I2:
            return "I2 " + std::to_string(v.iVal);
        case VT_I4:
            return "I4 " + std::to_string(v.lVal);
        case VT_I8:
            return "I8 " + std::to_string(v.llVal);
        case VT_UI1:
            return "UI1 " + std::to_string(v.bVal);
        case VT_UI2:
            return "UI2 " + std::to_string(v.uiVal);
        case VT_UI4:
            return "UI4 " + std::to_string(v.ulVal);
        case VT_UI8:
            return "UI8 " + std::to_string(v.ullVal);
        case VT_INT:
            return "INT " + std::to_string(v.intVal);
        case VT_UINT:
            return "UINT " + std::to_string(v.uintVal);
        case VT_R4:
            return "R4 " + std::to_string(v.fltVal);
        case VT_R8:
            return "R8 " + std::to_string(v.dblVal);
        case VT_CY:
            return "CY " + std::to_string(v.cyVal.int64);
        case VT_DATE:
            return "DATE " + std::to_string(v.date);
        case VT_BOOL:
            return "BOOL " + std::to_string(v.boolVal);
        case VT_ERROR:
            return "ERROR " + std::to_string(v.scode);
        case VT_BSTR:
            // A null BSTR is shown apart from an empty one. The length comes from SysStringLen, so
            // a text with a zero character inside is printed whole.
            return v.bstrVal ? "BSTR \"" + text::to_Utf8({v.bstrVal, SysStringLen(v.bstrVal)}) + "\""
                             : "BSTR null";
        default:
            return "vt " + std::to_string(v.vt);
    }
}

// Strict equality: the types must match first, then the member of the right width. Bytes beyond
// that width are not compared, as a conversion need not have set them.
bool same(const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt) return false;
    switch (a.vt) {
        case VT_EMPTY:
        case VT_NULL:
            return true;
        case VT_I1:
        case VT_UI1:
            // Signed and unsigned share one comparison, because with equal types equal bits mean
            // equal values.
            return a.bVal == b.bVal;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return a.uiVal == b.uiVal;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
            return a.ulVal == b.ulVal;
        case VT_R4:
            // Compared exactly, without tolerance, so 0.1 converted to VT_R4 must be the very
            // float 0.1f. A NaN would equal nothing, not even itself.
            return a.fltVal == b.fltVal;
        case VT_R8:
            return a.dblVal == b.dblVal;
        case VT_DATE:
            return a.date == b.date;
        case VT_BSTR:
            // A null BSTR matches nothing, not even another null, so a conversion to text has to
            // deliver a real string, if only an empty one.
            return a.bstrVal && b.bstrVal &&
                   std::u16string_view(a.bstrVal, SysStringLen(a.bstrVal)) ==
                       std::u16string_view(b.bstrVal, SysStringLen(b.bstrVal));
        default:
            // Reached by VT_I8, VT_UI8 and VT_CY, which fill all 64 bits. Other types that land
            // here need their unused bytes to be equal as well.
            return a.ullVal == b.ullVal;
    }
}

// One row of the table. For a failing row expected stays an empty Variant and is not looked at.
struct Conversion {
    Variant from;
    VARTYPE to;
    HRESULT result;
    Variant expected;  // only when result is S_OK
    // Stands last with a default so that only rows needing a flag, such as VARIANT_ALPHABOOL, have
    // to name it.
    USHORT flags = 0;
};

// PrintToString finds this operator through the namespace of Conversion, so the two must stay in
// the same one. Without it googletest would fall back to dumping the raw bytes of the row.
std::ostream& operator<<(std::ostream& out, const Conversion& c) {
    return out << describe(c.from) << " -> vt " << c.to << " flags " << c.flags;
}

// 18446744073709551615: as a text it must convert to VT_UI8, and the number one higher must
// overflow.
constexpr auto kMax64 = std::numeric_limits<std::uint64_t>::max();

// A vector built from a braced list copies its elements, so the text rows pass through Variant's
// copy as well before a test sees them.
std::vector<Conversion> conversions() {
    // Overflow means that the source is a value of the right kind but too large or small for the
    // target; mismatch means that it cannot be read as the target type at all. So the text
    // 99999999999 to VT_I4 is an overflow, 12abc a mismatch.
    const HRESULT overflow = DISP_E_OVERFLOW, mismatch = DISP_E_TYPEMISMATCH;
    // The range is checked after rounding: 2147483647.5 goes to the even 2147483648 and overflows,
    // while -2147483648.5 goes to -2147483648 and fits. For currency, 1.23456 is 12345.6 units and
    // becomes 12346; 0.00005 is half a unit and becomes 0, 0.00015 is one and a half and becomes
    // 2. True gives 255 as VT_UI1, although the integer -1 overflows an unsigned target. In a date
    // the fraction counts forward from midnight even when the day is negative: -1.25 is day -1 at
    // 06:00.
    return {
        // Integers narrow only when the value fits.
        {Variant(300), VT_UI1, overflow, {}},
        {Variant(255), VT_UI1, S_OK, Variant(std::uint8_t(255))},
        {Variant(-1), VT_UI4, overflow, {}},
        {Variant(-129), VT_I1, overflow, {}},
        {Variant(-128), VT_I1, S_OK, Variant(std::int8_t(-128))},
        {Variant(70000), VT_I2, overflow, {}},
        {Variant(std::uint64_t(1) << 63), VT_I8, overflow, {}},
        {Variant(std::int64_t(-1)), VT_UI8, overflow, {}},
        {Variant(std::uint32_t(4294967295u)), VT_I4, overflow, {}},
        {Variant(std::uint32_t(4294967295u)), VT_I8, S_OK, Variant(std::int64_t(4294967295))},
        {Variant(std::int16_t(-5)), VT_INT, S_OK, of_Type(VT_INT, -5 & 0xFFFFFFFFll)},
        {of_Type(VT_UINT, 7), VT_R8, S_OK, Variant(7.0)},
        // Floating point rounds half to even.
        {Variant(2.5), VT_I4, S_OK, Variant(2)},
        {Variant(3.5), VT_I4, S_OK, Variant(4)},
        {Variant(-2.5), VT_I4, S_OK, Variant(-2)},
        {Variant(-3.5), VT_I4, S_OK, Variant(-4)},
        {Variant(2.4999), VT_I4, S_OK, Variant(2)},
        {Variant(2.5000001), VT_I4, S_OK, Variant(3)},
        {Variant(0.5f), VT_I2, S_OK, Variant(std::int16_t(0))},
        {Variant(1.5f), VT_I2, S_OK, Variant(std::int16_t(2))},
        {Variant(2147483647.4), VT_I4, S_OK, Variant(2147483647)},
        {Variant(2147483647.5), VT_I4, overflow, {}},
        {Variant(-2147483648.5), VT_I4, S_OK, Variant(std::numeric_limits<std::int32_t>::min())},
        {Variant(254.5), VT_UI1, S_OK, Variant(std::uint8_t(254))},
        {Variant(255.5), VT_UI1, overflow, {}},
        {Variant(1e20), VT_I8, overflow, {}},
        {Variant(std::nan("")), VT_I4, overflow, {}},
        {Variant(1e39), VT_R4, overflow, {}},
        {Variant(0.1), VT_R4, S_OK, Variant(0.1f)},
        // Currency: four decimals, rounded half to even.
        {currency(25000), VT_I4, S_OK, Variant(2)},
        {currency(35000), VT_I4, S_OK, Variant(4)},
        {currency(-25000), VT_I4, S_OK, Variant(-2)},
        {currency(12345), VT_BSTR, S_OK, Variant(u"1.2345")},
        {currency(15000), VT_BSTR, S_OK, Variant(u"1.5")},
        {currency(10000), VT_BSTR, S_OK, Variant(u"1")},
        {currency(-5000), VT_BSTR, S_OK, Variant(u"-0.5")},
        {currency(25000), VT_R8, S_OK, Variant(2.5)},
        {Variant(5), VT_CY, S_OK, currency(50000)},
        {Variant(1.23456), VT_CY, S_OK, currency(12346)},
        {Variant(u"0.00005"), VT_CY, S_OK, currency(0)},
        {Variant(u"0.00015"), VT_CY, S_OK, currency(2)},
        {Variant(u"-1.23456"), VT_CY, S_OK, currency(-12346)},
        {Variant(1e16), VT_CY, overflow, {}},
        // Booleans: -1 and 0 as numbers; words only on request.
        {Variant(true), VT_BSTR, S_OK, Variant(u"-1")},
        {Variant(false), VT_BSTR, S_OK, Variant(u"0")},
        {Variant(true), VT_BSTR, S_OK, Variant(u"True"), VARIANT_ALPHABOOL},
        {Variant(false), VT_BSTR, S_OK, Variant(u"False"), VARIANT_ALPHABOOL},
        {Variant(true), VT_I4, S_OK, Variant(-1)},
        {Variant(true), VT_R8, S_OK, Variant(-1.0)},
        {Variant(true), VT_CY, S_OK, currency(-10000)},
        {Variant(true), VT_UI1, S_OK, Variant(std::uint8_t(255))},
        {Variant(5), VT_BOOL, S_OK, Variant(true)},
        {Variant(0.0), VT_BOOL, S_OK, Variant(false)},
        {Variant(u"True"), VT_BOOL, S_OK, Variant(true)},
        {Variant(u"false"), VT_BOOL, S_OK, Variant(false)},
        {Variant(u" TRUE "), VT_BOOL, S_OK, Variant(true)},
        {Variant(u"0"), VT_BOOL, S_OK, Variant(false)},
        {Variant(u"2.5"), VT_BOOL, S_OK, Variant(true)},
        {Variant(u"-1"), VT_BOOL, S_OK, Variant(true)},
        {Variant(u"yes"), VT_BOOL, mismatch, {}},
        {Variant(u""), VT_BOOL, mismatch, {}},
        // Texts to numbers in the "C" locale.
        {Variant(u"42"), VT_I4, S_OK, Variant(42)},
        {Variant(u" -17 "), VT_I4, S_OK, Variant(-17)},
        {Variant(u"+8"), VT_I2, S_OK, Variant(std::int16_t(8))},
        {Variant(u"2.5"), VT_I4, S_OK, Variant(2)},
        {Variant(u"3.5"), VT_I4, S_OK, Variant(4)},
        {Variant(u"1e3"), VT_I4, S_OK, Variant(1000)},
        {Variant(u"0.0000001"), VT_I4, S_OK, Variant(0)},
        {Variant(u"-0"), VT_I4, S_OK, Variant(0)},
        {Variant(u"12abc"), VT_I4, mismatch, {}},
        {Variant(u"1,5"), VT_R8, mismatch, {}},
        {Variant(u"0x10"), VT_I4, mismatch, {}},
        {Variant(u""), VT_I4, mismatch, {}},
        {Variant(u"99999999999"), VT_I4, overflow, {}},
        {Variant(u"18446744073709551615"), VT_UI8, S_OK, Variant(kMax64)},
        {Variant(u"18446744073709551616"), VT_UI8, overflow, {}},
        {Variant(u"1e400"), VT_I8, overflow, {}},
        {Variant(u"3.25"), VT_R8, S_OK, Variant(3.25)},
        {Variant(u".5"), VT_R8, S_OK, Variant(0.5)},
        {Variant(u"1e400"), VT_R8, overflow, {}},
        {Variant(u"1e-400"), VT_R8, S_OK, Variant(0.0)},
        {Variant(u"1e39"), VT_R4, overflow, {}},
        // Numbers to texts.
        {Variant(-42), VT_BSTR, S_OK, Variant(u"-42")},
        {Variant(kMax64), VT_BSTR, S_OK, Variant(u"18446744073709551615")},
        {Variant(std::int8_t(-7)), VT_BSTR, S_OK, Variant(u"-7")},
        {Variant(0.1), VT_BSTR, S_OK, Variant(u"0.1")},
        {Variant(-2.5), VT_BSTR, S_OK, Variant(u"-2.5")},
        {Variant(1e20), VT_BSTR, S_OK, Variant(u"1E+20")},
        {Variant(1.0 / 3), VT_BSTR, S_OK, Variant(u"0.333333333333333")},
        {Variant(123456789012345678.0), VT_BSTR, S_OK, Variant(u"1.23456789012346E+17")},
        {Variant(0.1f), VT_BSTR, S_OK, Variant(u"0.1")},
        // Empty, null, errors and objects.
        {Variant(), VT_I4, S_OK, Variant(0)},
        {Variant(), VT_R8, S_OK, Variant(0.0)},
        {Variant(), VT_BOOL, S_OK, Variant(false)},
        {Variant(), VT_BSTR, S_OK, Variant(u"")},
        {Variant::make_Null(), VT_I4, mismatch, {}},
        {Variant::make_Null(), VT_BSTR, mismatch, {}},
        {Variant::make_Null(), VT_NULL, S_OK, Variant::make_Null()},
        {Variant::make_Null(), VT_EMPTY, S_OK, Variant()},
        {Variant(5), VT_NULL, mismatch, {}},
        {Variant(5), VT_EMPTY, S_OK, Variant()},
        {Variant::make_Error(E_FAIL), VT_I4, mismatch, {}},
        {Variant::make_Error(E_FAIL), VT_BSTR, mismatch, {}},
        {Variant::make_Error(E_FAIL), VT_ERROR, S_OK, Variant::make_Error(E_FAIL)},
        {Variant(5), VT_ERROR, mismatch, {}},
        {Variant(static_cast<IUnknown*>(nullptr)), VT_BSTR, mismatch, {}},
        {Variant(u"x"), VT_UNKNOWN, mismatch, {}},
        {Variant(5), 9, DISP_E_BADVARTYPE, {}},
        // Dates: days since 1899-12-30, as ISO-like texts.
        {date(39910.0), VT_BSTR, S_OK, Variant(u"2009-04-07")},
        {date(39910.5), VT_BSTR, S_OK, Variant(u"2009-04-07 12:00:00")},
        {date(-1.25), VT_BSTR, S_OK, Variant(u"1899-12-29 06:00:00")},
        {date(0), VT_BSTR, S_OK, Variant(u"1899-12-30")},
        {date(2.0 / 86400 + 1), VT_BSTR, S_OK, Variant(u"1899-12-31 00:00:02")},
        {date(1e7), VT_BSTR, overflow, {}},
        {Variant(u"2009-04-07"), VT_DATE, S_OK, date(39910.0)},
        {Variant(u"2009-04-07 12:00"), VT_DATE, S_OK, date(39910.5)},
        {Variant(u"2009-04-07T18:00:00"), VT_DATE, S_OK, date(39910.75)},
        {Variant(u"1899-12-29 06:00:00"), VT_DATE, S_OK, date(-1.25)},
        {Variant(u"Apr  7 2009"), VT_DATE, S_OK, date(39910.0)},
        {Variant(u"2000-02-29"), VT_DATE, S_OK, date(36585.0)},
        {Variant(u"1900-02-29"), VT_DATE, mismatch, {}},
        {Variant(u"2009-04-07 24:00"), VT_DATE, mismatch, {}},
        {Variant(u"yesterday"), VT_DATE, mismatch, {}},
        {date(39910.5), VT_I4, S_OK, Variant(39910)},
        {date(39911.5), VT_I4, S_OK, Variant(39912)},
        {Variant(39910), VT_DATE, S_OK, date(39910.0)},
        {Variant(1e7), VT_DATE, overflow, {}},
    };
}

TEST(ComChangeType, TableOfConversions) {
    for (const Conversion& c : conversions()) {
        // Adds the row to each failure message, since all rows share the same few lines.
        SCOPED_TRACE(::testing::PrintToString(c));
        // A fresh, empty target for each row, so that VT_EMPTY after a failure means nothing was
        // written.
        Variant out;
        EXPECT_EQ(VariantChangeType(&out, &c.from, c.flags, c.to), c.result);
        if (c.result == S_OK)
            EXPECT_TRUE(same(out, c.expected))
                << "got " << describe(out) << ", expected " << describe(c.expected);
        else
            EXPECT_EQ(out.vt, VT_EMPTY) << "a failed conversion must leave the target alone";
    }
}

TEST(ComChangeType, InPlaceKeepsTheValueOnFailure) {
    Variant v(u"123");
    // Source and target are the same variable here, so the text may be freed only once the number
    // has been read from it.
    EXPECT_EQ(v.ChangeType(VT_I4), S_OK);
    EXPECT_TRUE(same(v, Variant(123)));

    Variant text(u"not a number");
    // The old text has to survive the error, which is why the result must be complete before the
    // old value is given up.
    EXPECT_EQ(text.ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(text.view(), u"not a number");

    Variant big(1e10);
    // 1e10 is beyond the VT_I4 limit of 2147483647. The same variable is passed as source and
    // target, this time through the plain function.
    EXPECT_EQ(VariantChangeTypeEx(&big, &big, 0x0407, 0, VT_I4), DISP_E_OVERFLOW);
    EXPECT_EQ(big.vt, VT_R8);
    EXPECT_EQ(VariantChangeType(nullptr, &big, 0, VT_I4), E_INVALIDARG);

    VARIANT array;  // a type outside the supported set
    // A plain VARIANT has no destructor, so the made-up type set next is never passed to a
    // clearing call.
    VariantInit(&array);
    array.vt = 0x2003;
    EXPECT_EQ(VariantChangeType(&big, &array, 0, VT_I4), DISP_E_BADVARTYPE);
    // Still the double from before: a bad source type is refused before the target is touched.
    EXPECT_EQ(big.vt, VT_R8);
}

TEST(ComChangeType, TextSurvivesTheRoundTripThroughEveryNumberType) {
    // The value is 1 because it fits the narrowest of these types and has an exact form in the
    // floating ones, so any change in the text would come from the conversion.
    const VARTYPE types[] = {VT_I1,  VT_I2,  VT_I4,   VT_I8, VT_UI1, VT_UI2, VT_UI4,
                             VT_UI8, VT_INT, VT_UINT, VT_R4, VT_R8,  VT_CY,  VT_BOOL};
    for (VARTYPE type : types) {
        SCOPED_TRACE(type);
        Variant v(u"1");
        ASSERT_EQ(v.ChangeType(type), S_OK);
        EXPECT_EQ(v.vt, type);
        ASSERT_EQ(v.ChangeType(VT_BSTR), S_OK);
        // True is stored as -1, and without VARIANT_ALPHABOOL it is written as that number.
        EXPECT_EQ(v.view(), type == VT_BOOL ? u"-1" : u"1");
    }
}

TEST(ComDate, ParsesTheBuildDateForm) {
    DATE d = 0;
    // The C macro __DATE__ pads a one-digit day with a second space, so the parser must accept two
    // spaces in a row.
    EXPECT_EQ(VarDateFromStr(u"Apr  7 2009", 9, VAR_DATEVALUEONLY, &d), S_OK);
    EXPECT_EQ(d, 39910.0);
    EXPECT_EQ(VarDateFromStr(u"December 31, 1999 13:30", 9, 0, &d), S_OK);
    // 36525 is 1999-12-31 counted from 1899-12-30, and 13:30 is 13.5 of 24 hours, a fraction of
    // 0.5625.
    EXPECT_DOUBLE_EQ(d, 36525.0 + 13.5 / 24);
    // The same text with the date flag: the time is read but dropped, leaving the whole day.
    EXPECT_EQ(VarDateFromStr(u"December 31, 1999 13:30", 9, VAR_DATEVALUEONLY, &d), S_OK);
    EXPECT_EQ(d, 36525.0);
    EXPECT_EQ(VarDateFromStr(u"1899-12-29 06:00", 9, VAR_TIMEVALUEONLY, &d), S_OK);
    // The full value of that text would be -1.25. With the time alone, the day and its minus sign
    // go and 6 of 24 hours remain.
    EXPECT_EQ(d, 0.25);
    EXPECT_EQ(VarDateFromStr(u"Foo 7 2009", 9, 0, &d), DISP_E_TYPEMISMATCH);
    // The year 99 lies just before the earliest date allowed, 0100-01-01; it is reported as a type
    // mismatch, not as an overflow.
    EXPECT_EQ(VarDateFromStr(u"0099-12-31", 9, 0, &d), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VarDateFromStr(nullptr, 9, 0, &d), E_INVALIDARG);
}

TEST(ComDate, FormatAndParseAgreeAcrossTheRange) {
    // The first and last whole days are the limits, 0100-01-01 and 9999-12-31. The negative values
    // with fractions test that time runs forward within a day: -2.75 is day -2 at 18:00.
    // 36525.999988425926 is one second before midnight, where careless rounding would slip into
    // the next day.
    for (DATE d : {-657434.0, -657433.75, -2.75, -1.5, 0.0, 0.25, 1.0, 36525.999988425926, 2958465.5}) {
        SCOPED_TRACE(d);
        std::u16string text;
        ASSERT_EQ(com::format_Date(d, &text), S_OK);
        Variant v(text);
        ASSERT_EQ(v.ChangeType(VT_DATE), S_OK);
        // The text carries whole seconds, so a difference of up to one second, 1/86400 of a day,
        // is allowed.
        EXPECT_NEAR(v.date, d, 1.0 / 86400);
    }
    std::u16string text;
    // One day before the first and one day after the last must both be refused.
    EXPECT_EQ(com::format_Date(-657435.0, &text), DISP_E_OVERFLOW);
    EXPECT_EQ(com::format_Date(2958466.0, &text), DISP_E_OVERFLOW);
}

struct IThing : IUnknown {
    TAV_INTERFACE(IThing, IUnknown, "5B0E7A21-0000-4000-8000-000000000010")
};
class CThing : public com::ComObject<IThing> {
public:
    // A plain int is enough for the counter, since this test stays on one thread. As it is lowered
    // in the destructor, it shows when the last reference has gone.
    explicit CThing(int* alive) : alive_(alive) { ++*alive_; }
    ~CThing() override { --*alive_; }

private:
    int* alive_;
};

TEST(ComVariant, CopyAndClearOwnTheirValues) {
    int alive = 0;
    {
        // The ComPtr from make_object is a temporary that ends with this statement. alive is still
        // 1 afterwards only because the Variant took a reference of its own.
        Variant object(static_cast<IUnknown*>(com::make_object<CThing>(&alive).Get()));
        EXPECT_EQ(alive, 1);
        Variant copy = object;
        EXPECT_EQ(copy.punkVal, object.punkVal);
        EXPECT_EQ(object.Clear(), S_OK);
        EXPECT_EQ(object.vt, VT_EMPTY);
        EXPECT_EQ(alive, 1);  // the copy holds its own reference
        // Converting to the type it already has must neither lose the object nor leave an extra
        // reference, which the 0 after the block would reveal.
        EXPECT_EQ(copy.ChangeType(VT_UNKNOWN), S_OK);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);

    // The explicit length keeps the zero character in the middle. A copy that stopped at the first
    // zero would have one character instead of three.
    Variant text(std::u16string_view(u"a\0b", 3));
    Variant copy;
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    // Texts are duplicated while objects are shared: each Variant frees its own BSTR, so two must
    // never hold the same one.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(copy.view(), std::u16string_view(u"a\0b", 3));
    // Copying onto itself must not free the text before it is read.
    EXPECT_EQ(VariantCopy(&copy, &copy), S_OK);
    EXPECT_EQ(copy.view().size(), 3u);

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = 9;
    // The type is checked before the old text of the target is freed, so copy keeps it.
    EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(copy.vt, VT_BSTR);  // left as it was
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);

    // A by-reference value belongs to its caller: copies share the pointer, clearing frees nothing.
    BSTR owned = SysAllocString(u"Text");
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BSTR | VT_BYREF;
    // Holds the address of the variable, not the string, so owned must stay in scope as long as
    // byRef or shared refers to it.
    byRef.pbstrVal = &owned;
    Variant shared;
    ASSERT_EQ(VariantCopy(&shared, &byRef), S_OK);
    EXPECT_EQ(shared.vt, VT_BSTR | VT_BYREF);
    EXPECT_EQ(shared.pbstrVal, &owned);
    EXPECT_EQ(shared.Clear(), S_OK);
    EXPECT_EQ(VariantClear(&byRef), S_OK);
    EXPECT_EQ(byRef.vt, VT_EMPTY);
    // Both clears are done by now, and the string is still readable through its owner.
    EXPECT_EQ(std::u16string_view(owned, SysStringLen(owned)), u"Text");
    // Neither Variant owned the string, so the test frees it, exactly once.
    SysFreeString(owned);
    // The by-reference flag does not make an unsupported base type acceptable, even though there
    // would be nothing to free.
    bad.vt = 9 | VT_BYREF;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

TEST(ComVariant, ConstructorsPickTheTypeOfTheValue) {
    // Each constructor must be an exact match. A pointer such as u"x" converts to bool by the
    // language's own rules, so without an overload for text it could silently become VT_BOOL.
    struct {
        Variant v;
        VARTYPE vt;
    } cases[] = {
        {Variant(1), VT_I4},
        {Variant(std::int8_t(1)), VT_I1},
        {Variant(std::uint8_t(1)), VT_UI1},
        {Variant(std::int16_t(1)), VT_I2},
        {Variant(std::uint16_t(1)), VT_UI2},
        {Variant(1u), VT_UI4},
        {Variant(std::int64_t(1)), VT_I8},
        {Variant(std::uint64_t(1)), VT_UI8},
        {Variant(1.0f), VT_R4},
        {Variant(1.0), VT_R8},
        {Variant(true), VT_BOOL},
        {Variant(u"x"), VT_BSTR},
        {Variant(std::u16string(u"x")), VT_BSTR},
        {Variant(static_cast<IUnknown*>(nullptr)), VT_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.v.vt, c.vt);
    // VARIANT_TRUE is -1, all bits set, not the 1 that a C++ bool converts to.
    EXPECT_EQ(Variant(true).boolVal, VARIANT_TRUE);

    VARIANT raw;
    VariantInit(&raw);
    Variant source(u"moved");
    // Detach hands the text over and leaves source empty. raw is a plain VARIANT that frees
    // nothing by itself, so the text would leak if nobody attached or cleared it.
    ASSERT_EQ(source.Detach(&raw), S_OK);
    EXPECT_EQ(source.vt, VT_EMPTY);
    Variant back;
    back.Attach(&raw);
    // Attach empties the VARIANT it takes from, so the text has one owner at each step and is
    // freed once, by back.
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_EQ(back.view(), u"moved");
}

}  // namespace
