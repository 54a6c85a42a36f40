// The length of a video file, as the ffprobe program (found on PATH) reports it. The file is passed as
// "file:<path>", so no name is taken for an option or another protocol.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/com/hresult.h"

namespace media {

struct StreamTimes {
    // The duration in 100-nanosecond units; 0 when the file does not say.
    std::int64_t duration = 0;
    // The playback rate: 1 for a file that plays, 0 when unknown.
    double rate = 0;
};

// Probes the file's first video stream (or, when it gives none, the container). REGDB_E_CLASSNOTREG when
// ffprobe is not installed, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing file, VFW_E_CANNOT_RENDER
// when the program reads no video stream in it or does not end within the time limit.
HRESULT probe_Times(std::u16string_view path, StreamTimes& times);

// The duration of ffprobe's "key=value" lines: the first "duration" that is a number (the stream's, else the
// container's that follows it), from seconds to 100-nanosecond units; 0 when none is.
std::int64_t parse_Duration(std::string_view output);

}  // namespace media
