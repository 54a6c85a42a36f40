// The component face of a CRgbImg: IImage, IImageBits and IPersistStream (JPEG or PNG by its format).
#pragma once

#include "Pixelon/pixels/IImage.h"
#include "platform/win/export.h"

struct IDisplayImage;

namespace pixelon {

class CRgbImg;

// image may be null (pixels come with create_Bits or load_File); owns: the object deletes the image.
HRESULT create_ImageObject(IImage** out, CRgbImg* image, bool owns);

}  // namespace pixelon

// An IImage over anything that shows itself; the source is held until the wrapper ends.
extern "C" TAV_EXPORT HRESULT CreateRgbImageOnImage(IImage** out, IDisplayImage* source);
