// Typed accessors over the text values of the product key.
#include "TavCore/foundation/settings/ProductSettings.h"

#include <string>

#include "TavCore/foundation/module/LinkedModule.h"
#include "general/IGeneral.h"
#include "platform/text/format.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"

namespace {

// Reads through stored_Text and writes through write_Setting both use this path; changing it
// leaves values already stored out of reach.
constexpr const char16_t* kProductKey = u"Software\\Velmor Morav\\Ostrelle";

// The stored text in the calling thread's text ring (valid until the next ring text), or null.
const char16_t* stored_Text(const char16_t* name) {
    LPCWSTR text = nullptr;
    if (!name || !linked::general().read_Registry(GENERAL_HKCU, kProductKey, name, &text)) return nullptr;
    return text;
}

// Reads a number of the scan format (one conversion) from the value.
template <class Number>
bool scan_Setting(const char16_t* name, const char16_t* format, Number* number) {
    const char16_t* text = stored_Text(name);
    Number scanned{};
    // Scans into a local first, so the caller's number changes only after one full conversion. The
    // format must match Number, since the template does not tie them together: %ld goes with LONG,
    // %lf with double.
    if (!number || !text || text::scan(text, format, &scanned) != 1) return false;
    *number = scanned;
    return true;
}

}  // namespace

bool read_Setting(const char16_t* name, char16_t* text, std::size_t capacity) {
    // Capacity 0 has to be refused before the subtraction below, which would wrap around to a huge
    // length.
    if (!text || capacity == 0) return false;
    const char16_t* stored = stored_Text(name);
    if (!stored) return false;
    // Keeps one unit for the terminator: with capacity 4, a stored "hello" is copied as "hel" and
    // still answers true.
    std::u16string_view value = text::view(stored).substr(0, capacity - 1);
    value.copy(text, value.size());
    text[value.size()] = 0;
    return true;
}

bool write_Setting(const char16_t* name, const char16_t* text) {
    return linked::general().write_Registry(GENERAL_HKCU, kProductKey, name, text);
}

bool get_BoolSetting(const char16_t* name, bool* flag) {
    const char16_t* text = stored_Text(name);
    // Past this test only the first character counts: "10" gives true, while "0" and an empty text
    // give false, and the function still answers true for each.
    if (!flag || !text) return false;
    *flag = text[0] == u'1';
    return true;
}

bool put_BoolSetting(const char16_t* name, bool flag) {
    return write_Setting(name, flag ? u"1" : u"0");
}

bool get_IntSetting(const char16_t* name, LONG* number) {
    return scan_Setting(name, u"%ld", number);
}

bool put_IntSetting(const char16_t* name, LONG number) {
    return write_Setting(name, text::format(u"%d", number).c_str());
}

bool get_FloatSetting(const char16_t* name, double* number) {
    return scan_Setting(name, u"%lf", number);
}

bool put_FloatSetting(const char16_t* name, double number) {
    // %f keeps six decimals, so 0.1234567 is stored as 0.123457 and reads back as that.
    return write_Setting(name, text::format(u"%f", number).c_str());
}

bool get_BoolArraySetting(const char16_t* name, bool* flags, std::size_t count) {
    const char16_t* text = stored_Text(name);
    if (!flags || !text) return false;
    std::u16string_view rest = text::view(text);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t used = 0;
        LONG value = text::parse_Long(rest, &used);
        // Nothing consumed means no further number. A stored "1 0 5" with count 4 sets true,
        // false, true, leaves the fourth flag alone and still answers true.
        if (used == 0) break;
        flags[i] = value != 0;
        rest.remove_prefix(used);
    }
    return true;
}

bool put_ByteArraySetting(const char16_t* name, const BYTE* bytes, std::size_t count) {
    // A null array is accepted with count 0, which stores an empty text. Bytes 1, 0, 255 are
    // stored as "1\t0\t255\t", a form get_BoolArraySetting can read back as flags.
    if (!bytes && count) return false;
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i)
        text += text::format(u"%d\t", bytes[i]);
    return write_Setting(name, text.c_str());
}

bool get_TextSetting(const char16_t* name, char16_t* text, std::size_t capacity) {
    return read_Setting(name, text, capacity);
}

bool get_ExportLivingPersons() {
    bool flag = true;
    // The result can be ignored: a missing value leaves the flag at its initial true.
    get_BoolSetting(u"ExportLivingPersons", &flag);
    return flag;
}
