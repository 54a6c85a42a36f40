/*
 * Stores the product's settings as text under one registry key of the current user, through the
 * general library's services. The get functions share one lookup that answers null for an absent
 * value; they then convert the text and touch the caller's variable only on success. The put
 * functions turn the value into text and hand back the result of the write.
 */
#include "TavOpt/pages/ProductSettings.h"

#include "TavOpt/pages/OptModule.h"
#include "general/IGeneral.h"
#include "platform/text/format.h"
#include "platform/text/scan.h"

namespace opt {

namespace {

constexpr const char16_t* kProductKey = u"Software\\Velmor Morav\\Ostrelle";

// The stored text (in the general library's text ring), or null when it is absent.
const char16_t* stored_Text(const char16_t* name) {
    LPCWSTR text = nullptr;
    if (!name || !general().read_Registry(GENERAL_HKCU, kProductKey, name, &text)) return nullptr;
    return text;
}

}  // namespace

bool get_BoolSetting(const char16_t* name, bool& flag) {
    const char16_t* text = stored_Text(name);
    if (!text) return false;
    // Only the first character counts: "1" and "10" give true, "0" and an empty text give false,
    // and all of these count as found.
    flag = text[0] == u'1';
    return true;
}

bool put_BoolSetting(const char16_t* name, bool flag) {
    return general().write_Registry(GENERAL_HKCU, kProductKey, name, flag ? u"1" : u"0");
}

bool get_IntSetting(const char16_t* name, int& number) {
    const char16_t* text = stored_Text(name);
    // Scanned into a local first, so that text without a number leaves the caller's value alone.
    int scanned = 0;
    if (!text || text::scan(text, u"%d", &scanned) != 1) return false;
    number = scanned;
    return true;
}

bool put_IntSetting(const char16_t* name, int number) {
    return general().write_Registry(GENERAL_HKCU, kProductKey, name, text::format(u"%d", number).c_str());
}

bool get_TextSetting(const char16_t* name, std::u16string& text) {
    const char16_t* stored = stored_Text(name);
    if (!stored) return false;
    // Copies the text, because the ring's buffer does not belong to the caller.
    text = stored;
    return true;
}

bool put_TextSetting(const char16_t* name, const std::u16string& text) {
    return general().write_Registry(GENERAL_HKCU, kProductKey, name, text.c_str());
}

}  // namespace opt
