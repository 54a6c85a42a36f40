/*
 * Runs ffprobe on one video file and turns its text output into a duration. probe_Times starts the
 * child with its standard output on a pipe, waits for it to end, then reads the pipe and passes
 * the text to parse_Duration, which scales the number seconds_Of picks out. A failure leaves the
 * times at zero, while a video whose length is unknown still succeeds with duration 0.
 */
#include "platform/media/probe.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/media/framegrabber.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/path.h"
#include "platform/win/process.h"

namespace media {

namespace {

constexpr char16_t kProbeProgram[] = u"ffprobe";
// A probe reads the file's head; one that takes longer is stuck on a broken file.
constexpr DWORD kProbeTimeLimit = 30000;
constexpr std::size_t kMostProbeOutput = 64 * 1024;

// The seconds of the first "key=value" line that holds a number, or a negative number when there is none.
double seconds_Of(std::string_view output, std::string_view key) {
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The "=" must follow the key at once, so "duration_ts=5" is not taken for "duration".
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
            const std::string value(line.substr(key.size() + 1));
            char* stop = nullptr;
            const double seconds = std::strtod(value.c_str(), &stop);
            // The number must fill the whole value, which rules out "N/A". The upper limit keeps
            // the later scaling in range: 1e9 seconds are 1e16 units, well inside 64 bits.
            if (stop != value.c_str() && *stop == '\0' && std::isfinite(seconds) && seconds >= 0 &&
                seconds < 1e9)
                return seconds;
        }
        at = end + 1;
    }
    return -1;
}

}  // namespace

std::int64_t parse_Duration(std::string_view output) {
    const double seconds = seconds_Of(output, "duration");
    // Rounding, not truncation, keeps a product just below a whole number from losing a unit; 1.04
    // seconds give 10,400,000.
    return seconds < 0 ? 0 : static_cast<std::int64_t>(std::llround(seconds * 1e7));
}

HRESULT probe_Times(std::u16string_view path, StreamTimes& times) {
    times = StreamTimes{};
    const std::u16string program = win::find_Program(kProbeProgram);
    if (program.empty()) return REGDB_E_CLASSNOTREG;
    const std::u16string file = win::from_NativePath(win::to_NativePath(path));
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (file.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

    win::COwnedHandle readEnd, writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), nullptr, 0)) return HRESULT_FROM_WIN32(GetLastError());
    win::ProcessStart start;
    start.program = program;
    // The video stream's lines come first, then the container's: "duration=N/A" where one does not know.
    start.arguments = {kProbeProgram,
                       u"-v",
                       u"error",
                       u"-select_streams",
                       u"v:0",
                       u"-show_entries",
                       u"stream=duration,codec_type:format=duration",
                       u"-of",
                       u"default=noprint_wrappers=1",
                       u"file:" + file};
    start.useStdHandles = true;
    start.stdOutput = writeEnd.get();
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return REGDB_E_CLASSNOTREG;
    const win::COwnedHandle child(process.hProcess), thread(process.hThread);
    // The child now has its own write end. While this one stayed open, the read loop below would
    // never see the end of the pipe.
    writeEnd.reset();
    // The few lines fit the pipe: the child ends without being read.
    if (WaitForSingleObject(child.get(), kProbeTimeLimit) != WAIT_OBJECT_0) {
        TerminateProcess(child.get(), 1);
        WaitForSingleObject(child.get(), INFINITE);
        return VFW_E_CANNOT_RENDER;
    }
    std::string output;
    char piece[4096];
    DWORD got = 0;
    // Ends when the pipe is drained and has no writer left, or once the size limit is reached; the
    // last piece may go past it by less than 4096 bytes.
    while (output.size() < kMostProbeOutput && ReadFile(readEnd.get(), piece, sizeof piece, &got, nullptr) &&
           got > 0)
        output.append(piece, got);
    // The container's duration is printed even for a file with sound only, so the stream's type
    // line decides whether there is a video.
    if (output.find("codec_type=video") == std::string::npos) return VFW_E_CANNOT_RENDER;
    times.duration = parse_Duration(output);
    times.rate = 1.0;
    return S_OK;
}

}  // namespace media
