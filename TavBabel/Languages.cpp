/*
 * Converts the language index 0-4 to and from the forms used outside: a Windows message language,
 * a decimal registry text and a locale code. The constant tables share one index order, so an
 * entry moved in one must move in the other. Reading the stored value keeps "nothing stored" apart
 * from "stored but unusable", so that a caller can turn to the desktop's language in the first
 * case alone.
 */
#include "TavBabel/Languages.h"

#include <string>

#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/win/env.h"

namespace babel {

namespace {

constexpr const char16_t* kProductKey = u"Software\\Velmor Morav\\Ostrelle";
constexpr const char16_t* kValue = u"BabelLanguage";
constexpr WORD kPrimaryLanguages[kLanguageCount] = {0x07, 0x09, 0x0C, 0x06, 0x1D};
constexpr WORD kDefaultSublanguage = 1;
// The locale's language codes in the order of the indexes.
constexpr std::u16string_view kLocaleCodes[kLanguageCount] = {u"de", u"en", u"fr", u"da", u"sv"};
constexpr int kEnglish = 1;

}  // namespace

WORD message_Language(int index) {
    if (index < 0 || index >= kLanguageCount) index = 0;
    // The sublanguage sits above the ten bits of the primary language: index 1 gives 0x09 | 1 <<
    // 10 = 0x0409.
    return static_cast<WORD>(kPrimaryLanguages[index] | kDefaultSublanguage << 10);
}

std::optional<int> read_StoredLanguage() {
    char16_t buffer[32] = {};
    // The last element is left out of the size, so it stays zero and ends the text.
    DWORD size = sizeof(buffer) - sizeof(char16_t);
    DWORD type = 0;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, kProductKey, kValue, RRF_RT_REG_SZ, &type, buffer, &size);
    if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
    // A value of another type or too long for the buffer counts as German, not as missing.
    if (status != ERROR_SUCCESS) return 0;
    std::u16string_view text = text::view(buffer);
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    bool negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) ++at;
    if (at >= text.size() || text[at] < u'0' || text[at] > u'9') return 0;
    // Only the remainder matters, so long numbers cannot overflow.
    int remainder = 0;
    // "12" gives 1, then (10 + 2) % 5 = 2. Reading stops at the first other character, so "3x" is
    // 3.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        remainder = (remainder * 10 + (text[at] - u'0')) % kLanguageCount;
    // A negative number is mirrored into the range: -1 gives 5 - 1 = 4. The outer remainder turns
    // the 5 that "-5" would give into 0.
    return negative ? (kLanguageCount - remainder) % kLanguageCount : remainder;
}

bool write_StoredLanguage(int index) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const std::u16string text = text::from_Utf8(std::to_string(index));
    // The byte count includes the terminating null, as a REG_SZ value requires.
    const LSTATUS status = RegSetValueExW(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

std::optional<int> locale_Language(std::u16string_view locale) {
    // "language[_territory][.codeset][@modifier]"
    const std::u16string_view code = locale.substr(0, locale.find_first_of(u"_.@"));
    for (int index = 0; index < kLanguageCount; ++index)
        if (text::equals_NoCase(code, kLocaleCodes[index])) return index;
    return std::nullopt;
}

int desktop_Language() {
    // The order in which the C library itself picks the messages' locale.
    for (const char16_t* name : {u"LC_ALL", u"LC_MESSAGES", u"LANG"}) {
        const std::optional<std::u16string> value = win::get_Environment(name);
        // The first variable with a text decides, even if its language is not among the five:
        // LC_ALL "it_IT" gives English although LANG may say "de_DE".
        if (value && !value->empty()) return locale_Language(*value).value_or(kEnglish);
    }
    return kEnglish;
}

}  // namespace babel
