// A view handler's drawing of a given size as a 24-bit bottom-up DIB, drawn off the screen.
#pragma once

#include <vector>

#include "Pixelon/codecs/documents/ViewHandlers.h"
#include "platform/win/types.h"

namespace pixelon {

// The rows of blue, green and red (each padded to 4 bytes, the last row first) of what the handler draws
// into a width × height bitmap; false when it cannot draw.
bool render_Dib(IViewHandler& handler, int width, int height, std::vector<BYTE>* bits);

}  // namespace pixelon
