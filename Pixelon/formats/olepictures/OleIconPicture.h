// An OLE picture of an icon file: its largest image drawn with its transparency, and the file's own bytes
// saved back unchanged.
#pragma once

#include <vector>

#include "platform/com/picture.h"

namespace pixelon {

// E_INVALIDARG and null when the bytes are no icon file this library reads.
HRESULT create_IconPicture(std::vector<BYTE> file, IPicture** out);

}  // namespace pixelon
