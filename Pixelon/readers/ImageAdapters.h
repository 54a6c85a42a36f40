// Readers and writers over image objects, a reader that renders an OLE picture, and the whole-image stream
// writers of the image object.
#pragma once

#include "Pixelon/readers/IImageReader.h"
#include "platform/win/export.h"

extern "C" {
TAV_EXPORT HRESULT CreateImageWriterOnImage(IImageWriter** out);
TAV_EXPORT HRESULT CreateImageReaderOnImage(IImageReader** out);
// Renders the picture fitted into maxWidth × maxHeight with its aspect kept (0: that side follows the other;
// both 0: the picture's size at the screen's resolution).
TAV_EXPORT HRESULT CreateImageReaderOnPicture(IImageReader** out, int maxWidth, int maxHeight);
}
