// Stream writers: UTF-16 text written as bytes of a named encoding into a stream.
#pragma once

#include "streams/BufferedObjects.h"

namespace streams {

// The writer chain of an encoding over a target: a buffered writer over the encoding's writer, with the
// encoding's byte-order mark already written. A null encoding means the ANSI code page.
HRESULT make_StreamWriter(ComPtr<CBufferedWriter>& out, IStream* target, const char16_t* encoding,
                          ULONG bufferSize);

}  // namespace streams
