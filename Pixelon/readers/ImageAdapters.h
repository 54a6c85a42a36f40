// Readers and writers over image objects, and the whole-image stream writers of the image object.
#pragma once

#include "Pixelon/readers/IImageReader.h"
#include "platform/win/export.h"

extern "C" {
TAV_EXPORT HRESULT CreateImageWriterOnImage(IImageWriter** out);
TAV_EXPORT HRESULT CreateImageReaderOnImage(IImageReader** out);
}
