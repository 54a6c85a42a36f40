/*
 * Formats a text for begin_Busy, which relays it to the listeners; a null format still begins the
 * busy state, with an empty text.
 */
#include "TavCore/foundation/notify/RelayFaces.h"

#include <cstdarg>

#include "platform/text/format.h"

namespace core {

HRESULT CBusyNotifyFace::begin_BusyFormat(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text = format ? text::vformat(format, args) : std::u16string();
    va_end(args);
    return begin_Busy(text.c_str());
}

}  // namespace core
