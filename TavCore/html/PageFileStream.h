// The output stream of one exported page: a file written and closed without forcing it to disk. The
// library's file stream flushes to the disk when it is made and again when it goes, which cost two disk
// syncs per page (about 15 ms) and made a large export take the better part of an hour.
#pragma once

#include "platform/com/unknown.h"

struct IStream;

namespace core {

// A new stream that creates (or truncates) the file; E_FAIL when it cannot be created.
HRESULT create_PageFileStream(IStream** out, const char16_t* path);

}  // namespace core
