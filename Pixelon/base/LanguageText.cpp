/*
 * Copies the text into a string before GeneralRef releases the services object, and tries the
 * message only when the string is null or empty.
 */
#include "Pixelon/base/LanguageText.h"

#include "Pixelon/base/GeneralRef.h"

namespace pixelon {

std::u16string load_LanguageText(UINT id) {
    GeneralRef general;
    if (!general) return {};
    const char16_t* text = general->load_String(id);
    if (text && *text) return text;
    text = general->format_Message(id, nullptr);
    return text ? std::u16string(text) : std::u16string();
}

}  // namespace pixelon
