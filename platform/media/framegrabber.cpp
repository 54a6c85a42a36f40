#include "platform/media/framegrabber.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/com/guard.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/path.h"
#include "platform/win/process.h"

namespace media {

namespace {

constexpr char16_t kProgram[] = u"ffmpeg";
// Header numbers beyond this are no frame size or sample range the program writes.
constexpr std::uint64_t kLargestNumber = 1u << 30;

// The child's standard output, read through a buffer.
class PipeReader {
public:
    explicit PipeReader(HANDLE pipe) : pipe_(pipe) {}

    // The next byte; false at the end of the output.
    bool next(std::uint8_t& byte) {
        if (pos_ == size_ && !fill()) return false;
        byte = buffer_[pos_++];
        return true;
    }
    // Exactly count bytes; false when the output ends first.
    bool read(std::uint8_t* out, std::size_t count) {
        while (count > 0) {
            if (pos_ == size_ && !fill()) return false;
            const std::size_t n = std::min(count, size_ - pos_);
            std::memcpy(out, buffer_.data() + pos_, n);
            pos_ += n;
            out += n;
            count -= n;
        }
        return true;
    }

private:
    bool fill() {
        DWORD got = 0;
        if (!ReadFile(pipe_, buffer_.data(), DWORD(buffer_.size()), &got, nullptr) || got == 0) return false;
        pos_ = 0;
        size_ = got;
        return true;
    }

    HANDLE pipe_;
    std::array<std::uint8_t, 65536> buffer_{};
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
};

bool is_Blank(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_Digit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// A decimal number of the PPM header after blanks and comments, with the one byte that ended it consumed;
// false unless that byte is a blank.
bool read_Number(PipeReader& in, std::uint64_t& value) {
    std::uint8_t c = 0;
    if (!in.next(c)) return false;
    while (is_Blank(c) || c == '#') {
        if (c == '#')
            while (c != '\n')
                if (!in.next(c)) return false;
        if (!in.next(c)) return false;
    }
    if (!is_Digit(c)) return false;
    value = 0;
    while (is_Digit(c)) {
        value = value * 10 + (c - '0');
        if (value > kLargestNumber || !in.next(c)) return false;
    }
    return is_Blank(c);
}

// One binary PPM image with 8-bit samples.
HRESULT read_Ppm(PipeReader& in, std::uint64_t maxPixels, Frame& frame) {
    std::uint8_t p = 0, six = 0;
    std::uint64_t width = 0, height = 0, maxValue = 0;
    if (!in.next(p) || !in.next(six) || p != 'P' || six != '6' || !read_Number(in, width) ||
        !read_Number(in, height) || !read_Number(in, maxValue))
        return VFW_E_CANNOT_RENDER;
    if (width == 0 || height == 0 || maxValue != 255) return VFW_E_CANNOT_RENDER;
    if (width * height > maxPixels) return E_OUTOFMEMORY;
    const HRESULT sized = com::guard([&] {
        frame.rgb.resize(width * height * 3);
        return S_OK;
    });
    if (FAILED(sized)) return sized;
    if (!in.read(frame.rgb.data(), frame.rgb.size())) return VFW_E_CANNOT_RENDER;
    frame.width = int(width);
    frame.height = int(height);
    return S_OK;
}

}  // namespace

HRESULT grab_FirstFrame(std::u16string_view path, Frame& frame, std::uint64_t maxPixels) {
    frame = Frame{};
    const std::u16string program = win::find_Program(kProgram);
    if (program.empty()) return REGDB_E_CLASSNOTREG;
    const std::u16string file = win::from_NativePath(win::to_NativePath(path));
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (file.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

    win::COwnedHandle readEnd, writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), nullptr, 0)) return HRESULT_FROM_WIN32(GetLastError());
    win::ProcessStart start;
    start.program = program;
    // Audio is dropped and the first decoded frame leaves as one 24-bit PPM image on standard output.
    start.arguments = {kProgram,   u"-nostdin", u"-hide_banner", u"-loglevel",
                       u"error",   u"-i",       u"file:" + file, u"-frames:v",
                       u"1",       u"-an",      u"-f",           u"image2pipe",
                       u"-vcodec", u"ppm",      u"-pix_fmt",     u"rgb24",
                       u"-"};
    start.useStdHandles = true;
    start.stdOutput = writeEnd.get();
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return REGDB_E_CLASSNOTREG;
    const win::COwnedHandle child(process.hProcess), thread(process.hThread);
    writeEnd.reset();

    Frame grabbed;
    PipeReader reader(readEnd.get());
    const HRESULT hr = read_Ppm(reader, maxPixels, grabbed);
    // A child still writing ends on the closed pipe; it is waited for so that none is left behind.
    readEnd.reset();
    WaitForSingleObject(child.get(), INFINITE);
    if (SUCCEEDED(hr)) frame = std::move(grabbed);
    return hr;
}

}  // namespace media
