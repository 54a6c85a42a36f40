// Escaping through the general library, which owns the escape table; results are copied out of its ring.
#include "TavCore/foundation/settings/SettingEscapes.h"

#include <string_view>

#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "platform/text/text.h"

namespace {

// Copies a ring text (null: the ring is gone) into the caller's buffer.
char16_t* copy_Out(char16_t* output, const char16_t* ringText) {
    std::u16string_view text = ringText ? text::view(ringText) : std::u16string_view();
    text.copy(output, text.size());
    output[text.size()] = 0;
    return output;
}

}  // namespace

char16_t* escape_CString(char16_t* output, const char16_t* text) {
    if (!output) return nullptr;
    return copy_Out(output, text ? core::general().escape_Text(text) : nullptr);
}

char16_t* unescape_CString(const char16_t* text, char16_t* output) {
    if (!output) return nullptr;
    return copy_Out(output, text ? core::general().unescape_Text(text) : nullptr);
}
