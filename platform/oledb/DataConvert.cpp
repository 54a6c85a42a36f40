/*
 * Converts single OLE DB values between types, behind the IDataConvert interface. can_Convert()
 * decides which pairs are allowed, and both convert() and GetConversionSize() ask it first. A
 * value that keeps its non-text type is copied byte for byte; any other conversion goes through
 * UTF-16 text, which source_Text() reads from the source and from_Text() writes as the target
 * type. Each step returns an HRESULT together with a DBSTATUS, which DataConvert() splits into its
 * return value and the status output.
 */
#include "platform/oledb/DataConvert.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/memory.h"
#include "platform/text/text.h"

namespace oledb {

namespace {

// The size of a fixed-size type; 0 for texts and types this library does not convert.
DBLENGTH fixed_Size(DBTYPE type) {
    // The zero is a signal: can_Convert() takes it as "not fixed" and GetConversionSize() then
    // measures the text. A BSTR counts as the pointer, not its characters.
    switch (type) {
        case DBTYPE_I1:
        case DBTYPE_UI1:
            return 1;
        case DBTYPE_I2:
        case DBTYPE_UI2:
        case DBTYPE_BOOL:
            return 2;
        case DBTYPE_I4:
        case DBTYPE_UI4:
        case DBTYPE_R4:
            return 4;
        case DBTYPE_I8:
        case DBTYPE_UI8:
        case DBTYPE_R8:
        case DBTYPE_DATE:
            return 8;
        case DBTYPE_GUID:
            return sizeof(GUID);
        case DBTYPE_VARIANT:
            return sizeof(VARIANT);
        case DBTYPE_BSTR:
            return sizeof(BSTR);
        default:
            return 0;
    }
}

// BSTR is a text here although fixed_Size() knows it, so convert() gives the target a string of
// its own instead of copying the pointer.
bool is_Text(DBTYPE type) {
    return type == DBTYPE_WSTR || type == DBTYPE_STR || type == DBTYPE_BSTR;
}

bool is_Number(DBTYPE type) {
    switch (type) {
        case DBTYPE_I1:
        case DBTYPE_UI1:
        case DBTYPE_I2:
        case DBTYPE_UI2:
        case DBTYPE_I4:
        case DBTYPE_UI4:
        case DBTYPE_I8:
        case DBTYPE_UI8:
        case DBTYPE_R4:
        case DBTYPE_R8:
            return true;
        default:
            return false;
    }
}

// The two failures below share one HRESULT; only the status tells a malformed value from one out
// of range.
struct Outcome {
    HRESULT hr;
    DBSTATUS status;
};

constexpr Outcome kCantConvert{DB_E_CANTCONVERTVALUE, DBSTATUS_E_CANTCONVERTVALUE};
constexpr Outcome kOverflow{DB_E_CANTCONVERTVALUE, DBSTATUS_E_DATAOVERFLOW};

// Writes a text into a consumer's buffer of maxBytes bytes, with a terminator, cutting it when it does not
// fit.
template <class Char>
Outcome write_Text(const std::basic_string<Char>& text, void* target, DBLENGTH maxBytes, DBLENGTH* length) {
    const DBLENGTH bytes = text.size() * sizeof(Char);
    // The full length without the terminator, even when the text is cut, so the consumer can see
    // how much it missed. A null target asks for the length alone.
    if (length) *length = bytes;
    if (!target) return {S_OK, DBSTATUS_S_OK};
    // Without room for even a terminator nothing is written; this also keeps the subtraction below
    // from wrapping around at zero.
    if (maxBytes < sizeof(Char)) return {S_OK, DBSTATUS_S_TRUNCATED};
    // Whole characters only, with one kept for the terminator. For "hello" as WSTR (10 bytes) and
    // maxBytes 8, room is (8 / 2 - 1) * 2 = 6: three characters are copied, the terminator goes to
    // index 3 and the status is truncated.
    const DBLENGTH room = (maxBytes / sizeof(Char) - 1) * sizeof(Char);
    const DBLENGTH copied = bytes <= room ? bytes : room;
    std::memcpy(target, text.data(), copied);
    static_cast<Char*>(target)[copied / sizeof(Char)] = Char(0);
    return {S_OK, copied < bytes ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK};
}

// Copying bytes makes no demand on the alignment of the consumer's buffer.
template <class T>
Outcome write_Value(T value, void* target, DBLENGTH* length) {
    if (length) *length = sizeof(T);
    if (target) std::memcpy(target, &value, sizeof(T));
    return {S_OK, DBSTATUS_S_OK};
}

// A decimal text (blanks around it allowed) as a number of type T.
template <class T>
Outcome parse_Number(const std::u16string& text, void* target, DBLENGTH* length) {
    std::string ascii = text::to_Utf8(text);
    const auto first = ascii.find_first_not_of(" \t");
    const auto last = ascii.find_last_not_of(" \t");
    if (first == std::string::npos) return kCantConvert;
    ascii = ascii.substr(first, last - first + 1);
    // std::from_chars takes a minus sign but no plus sign.
    if (!ascii.empty() && ascii.front() == '+') ascii.erase(0, 1);
    T value{};
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // "300" as std::uint8_t ends here, as an overflow and not as a malformed number.
    if (error == std::errc::result_out_of_range) return kOverflow;
    // The whole text must be used up: "12x" parses as 12 but stops before the end, so it is
    // refused and the target stays untouched.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return kCantConvert;
    return write_Value(value, target, length);
}

Outcome from_Text(const std::u16string& text, DBTYPE to, void* target, DBLENGTH maxBytes, DBLENGTH* length) {
    switch (to) {
        case DBTYPE_WSTR:
            return write_Text(text, target, maxBytes, length);
        case DBTYPE_STR:
            return write_Text(text::to_Utf8(text), target, maxBytes, length);
        case DBTYPE_BSTR: {
            if (length) *length = sizeof(BSTR);
            if (!target) return {S_OK, DBSTATUS_S_OK};
            // A new string that the consumer must free with SysFreeString.
            BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            if (!copy) return {E_OUTOFMEMORY, DBSTATUS_E_CANTCREATE};
            *static_cast<BSTR*>(target) = copy;
            return {S_OK, DBSTATUS_S_OK};
        }
        case DBTYPE_VARIANT: {
            if (length) *length = sizeof(VARIANT);
            if (!target) return {S_OK, DBSTATUS_S_OK};
            auto* variant = static_cast<VARIANT*>(target);
            // The target is taken as raw memory: whatever it held is overwritten, not released.
            VariantInit(variant);
            variant->vt = VT_BSTR;
            variant->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            if (!variant->bstrVal) {
                // Leaves a valid empty VARIANT, not one that claims to hold a string.
                variant->vt = VT_EMPTY;
                return {E_OUTOFMEMORY, DBSTATUS_E_CANTCREATE};
            }
            return {S_OK, DBSTATUS_S_OK};
        }
        case DBTYPE_BOOL: {
            const std::string ascii = text::to_Utf8(text);
            // "-1" counts as true because VARIANT_TRUE is -1. The text must match as a whole;
            // blanks are not trimmed as in parse_Number(), and other numbers such as "2" are
            // refused.
            if (text::equals_NoCase(text, u"true") || ascii == "-1" || ascii == "1")
                return write_Value<VARIANT_BOOL>(VARIANT_TRUE, target, length);
            if (text::equals_NoCase(text, u"false") || ascii == "0")
                return write_Value<VARIANT_BOOL>(VARIANT_FALSE, target, length);
            return kCantConvert;
        }
        case DBTYPE_I1:
            return parse_Number<std::int8_t>(text, target, length);
        case DBTYPE_UI1:
            return parse_Number<std::uint8_t>(text, target, length);
        case DBTYPE_I2:
            return parse_Number<std::int16_t>(text, target, length);
        case DBTYPE_UI2:
            return parse_Number<std::uint16_t>(text, target, length);
        case DBTYPE_I4:
            return parse_Number<std::int32_t>(text, target, length);
        case DBTYPE_UI4:
            return parse_Number<std::uint32_t>(text, target, length);
        case DBTYPE_I8:
            return parse_Number<std::int64_t>(text, target, length);
        case DBTYPE_UI8:
            return parse_Number<std::uint64_t>(text, target, length);
        case DBTYPE_R4:
            return parse_Number<float>(text, target, length);
        case DBTYPE_R8:
            return parse_Number<double>(text, target, length);
        default:
            return {DB_E_UNSUPPORTEDCONVERSION, DBSTATUS_E_CANTCONVERTVALUE};
    }
}

template <class T>
std::u16string number_Text(const void* source) {
    // Copied out because the source need not be aligned for T. std::to_string promotes the 8-bit
    // types to int, so they come out as digits and not as a character.
    T value{};
    std::memcpy(&value, source, sizeof(T));
    return text::from_Utf8(std::to_string(value));
}

// A number as its decimal text; empty for a type that is no number.
std::u16string text_Of(DBTYPE from, const void* source) {
    switch (from) {
        case DBTYPE_I1:
            return number_Text<std::int8_t>(source);
        case DBTYPE_UI1:
            return number_Text<std::uint8_t>(source);
        case DBTYPE_I2:
            return number_Text<std::int16_t>(source);
        case DBTYPE_UI2:
            return number_Text<std::uint16_t>(source);
        case DBTYPE_I4:
            return number_Text<std::int32_t>(source);
        case DBTYPE_UI4:
            return number_Text<std::uint32_t>(source);
        case DBTYPE_I8:
            return number_Text<std::int64_t>(source);
        case DBTYPE_UI8:
            return number_Text<std::uint64_t>(source);
        // R4 and R8 end here too, but can_Convert() refuses them as a source of text before this
        // is reached.
        default:
            return {};
    }
}

// The source's text: WSTR and STR count their length in bytes, a BSTR is the pointer held at source.
std::u16string source_Text(DBTYPE from, const void* source, DBLENGTH bytes) {
    // A missing source reads as empty text, which makes an empty string for a text target and
    // fails for a number.
    if (!source) return {};
    switch (from) {
        case DBTYPE_WSTR:
            // The division drops an odd last byte: 7 bytes give 3 characters.
            return std::u16string(static_cast<const char16_t*>(source), bytes / sizeof(char16_t));
        case DBTYPE_STR:
            return text::from_Utf8(std::string_view(static_cast<const char*>(source), bytes));
        case DBTYPE_BSTR: {
            BSTR text = *static_cast<const BSTR*>(source);
            // The length stored with the BSTR is used, so embedded zeros survive; a null BSTR is
            // an empty string.
            return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
        }
        default:
            return text_Of(from, source);
    }
}

Outcome convert(DBTYPE from, DBTYPE to, DBLENGTH sourceLength, DBLENGTH* length, const void* source,
                void* target, DBLENGTH maxBytes, DBSTATUS sourceStatus) {
    // Null passes through before the types are compared, so it succeeds even for a pair that
    // cannot be converted. The target itself is not written.
    if (sourceStatus == DBSTATUS_S_ISNULL) {
        if (length) *length = 0;
        return {S_OK, DBSTATUS_S_ISNULL};
    }
    if (sourceStatus != DBSTATUS_S_OK) return {DB_E_BADBINDINFO, DBSTATUS_E_BADACCESSOR};
    if (!can_Convert(from, to)) return {DB_E_UNSUPPORTEDCONVERSION, DBSTATUS_E_CANTCONVERTVALUE};
    // Texts are left out even when the types match: WSTR and STR have to respect maxBytes and get
    // a terminator, and a BSTR needs a new allocation.
    if (from == to && !is_Text(from)) {
        const DBLENGTH size = fixed_Size(from);
        if (length) *length = size;
        if (target && source) std::memcpy(target, source, size);
        return {S_OK, DBSTATUS_S_OK};
    }
    return from_Text(source_Text(from, source, sourceLength), to, target, maxBytes, length);
}

class CDataConvert : public com::ComObject<IDataConvert> {
public:
    // The three unnamed parameters have no effect on the conversion.
    HRESULT DataConvert(DBTYPE sourceType, DBTYPE targetType, DBLENGTH sourceLength, DBLENGTH* targetLength,
                        void* source, void* target, DBLENGTH targetMaxLength, DBSTATUS sourceStatus,
                        DBSTATUS* targetStatus, BYTE, BYTE, DBDATACONVERT) override {
        const Outcome outcome = convert(sourceType, targetType, sourceLength, targetLength, source, target,
                                        targetMaxLength, sourceStatus);
        if (targetStatus) *targetStatus = outcome.status;
        return outcome.hr;
    }
    // S_FALSE is a success code too, so a caller has to compare with S_OK instead of using
    // SUCCEEDED.
    HRESULT CanConvert(DBTYPE sourceType, DBTYPE targetType) override {
        return can_Convert(sourceType, targetType) ? S_OK : S_FALSE;
    }
    HRESULT GetConversionSize(DBTYPE sourceType, DBTYPE targetType, DBLENGTH* sourceLength,
                              DBLENGTH* targetLength, void* source) override {
        if (!targetLength) return E_INVALIDARG;
        if (!can_Convert(sourceType, targetType)) return DB_E_UNSUPPORTEDCONVERSION;
        const DBLENGTH fixed = fixed_Size(targetType);
        // BSTR and VARIANT targets end here as well, with the size of the pointer or structure.
        // Only WSTR and STR need the source to be read.
        if (fixed) {
            *targetLength = fixed;
            return S_OK;
        }
        // Without a length a WSTR or STR source counts as empty; BSTR and number sources do not
        // use it.
        const DBLENGTH bytes = sourceLength ? *sourceLength : 0;
        // Unlike the length DataConvert() reports, the size includes the terminator: the number 12
        // needs 3 bytes as STR and 6 as WSTR.
        const std::u16string text = source_Text(sourceType, source, bytes);
        *targetLength =
            targetType == DBTYPE_STR ? text::to_Utf8(text).size() + 1 : (text.size() + 1) * sizeof(char16_t);
        return S_OK;
    }
};

}  // namespace

// The rules are not symmetric. Text goes to text, numbers, BOOL and VARIANT, while of the other
// types only whole numbers go to text. R4, R8, BOOL, DATE, GUID and VARIANT sources convert to
// their own type alone. A new pair needs support in source_Text() and from_Text() as well.
bool can_Convert(DBTYPE from, DBTYPE to) {
    if ((from | to) & (DBTYPE_BYREF | DBTYPE_ARRAY | DBTYPE_VECTOR)) return false;
    if (from == to) return fixed_Size(from) != 0 || is_Text(from);
    if (is_Text(from)) return is_Text(to) || is_Number(to) || to == DBTYPE_BOOL || to == DBTYPE_VARIANT;
    // Whole numbers give their decimal text.
    const bool whole = is_Number(from) && from != DBTYPE_R4 && from != DBTYPE_R8;
    return whole && is_Text(to);
}

// The object has no fields of its own, so one conversion leaves nothing behind for the next.
ComPtr<IDataConvert> new_DataConvert() {
    return com::make_object<CDataConvert>();
}

}  // namespace oledb
