// The image object's stream writers: the whole image, read through IImage and IImageBits in top-down order,
// written as JPEG (quality 75) or as interlaced PNG. written (optional) receives the bytes written.
#pragma once

#include "platform/com/unknown.h"

struct IStream;

namespace pixelon {

HRESULT write_JpegStream(IStream* target, IUnknown* image, ULONG* written);
HRESULT write_PngStream(IStream* target, IUnknown* image, ULONG* written);

}  // namespace pixelon
