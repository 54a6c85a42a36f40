// Pictures in and out of files through the image library: the file's extension decides the format.
#pragma once

#include <string>

#include "viewers/image/CImageBuffer.h"

namespace viewers {

enum class ReadResult { Unknown, Failed, Read };

struct ReadImage {
    ReadResult result = ReadResult::Unknown;  // Unknown: no reader for the name or the file did not open
    ImagePtr picture;
};

ReadImage read_ImageFile(const std::u16string& path);
// False when no writer knows the name or writing fails. The picture is the same afterwards.
bool write_ImageFile(const std::u16string& path, CImageBuffer& picture);

}  // namespace viewers
