// The first frame of a video file, decoded by the ffmpeg program (found on PATH) and read back as one PPM
// image from its standard output. The file is always passed as "file:<path>", so no name is taken for an
// option or another protocol.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com/hresult.h"

namespace media {

// One frame: width × height pixels of three bytes (red, green, blue), the top row first.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Returned when the file holds no picture the program can decode (no video stream, no decoder, no file).
inline constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);

// Decodes the first frame of the file. REGDB_E_CLASSNOTREG when ffmpeg is not installed,
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing file, VFW_E_CANNOT_RENDER when no frame comes,
// E_OUTOFMEMORY for a frame of more than maxPixels pixels. The frame is left empty on failure.
HRESULT grab_FirstFrame(std::u16string_view path, Frame& frame, std::uint64_t maxPixels);

}  // namespace media
