/*
 * Runs Ghostscript as a child process behind a stream: what is written goes to the program, and
 * its output goes to the target. CGhostScriptFilter wraps a process stream and keeps the
 * installation found, a temporary message file and a flag for a started run, while the PDF and
 * bitmap filters supply their own arguments. The settings are located on first use and kept for
 * later runs. A run is reset_Stream, then the writes, then close_Stream, which also judges the
 * program's exit code.
 */
#include "Pixelon/services/tools/GhostscriptStreams.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/base/PixelonLog.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"
#include "platform/win/process.h"

namespace pixelon {

namespace {

constexpr char16_t kName[] = u"AFPL Ghostscript";

// -dNOPAUSE and -dBATCH let the program run through and exit without prompting, and -q keeps its
// banner out of standard output, which carries the document. The array size must match the list: a
// larger one leaves empty entries that command_Line would pass as arguments.
constexpr std::array<std::u16string_view, 8> kPdfArguments = {u"-dNOPAUSE",
                                                              u"-dBATCH",
                                                              u"-dSAFER",
                                                              u"-q",
                                                              u"-dUseFlateCompression=true",
                                                              u"-sDEVICE=pdfwrite",
                                                              u"-dCompatibilityLevel=1.4",
                                                              u"-dDOPDFMARKS"};
// Differs from the plain list only in the alpha bits: 4 smooths the edges of text and graphics, 1
// turns smoothing off.
constexpr std::array<std::u16string_view, 7> kSmoothBitmapArguments = {
    u"-dNOPAUSE",      u"-dBATCH", u"-dSAFER", u"-q", u"-dTextAlphaBits=4", u"-dGraphicsAlphaBits=4",
    u"-sDEVICE=ppmraw"};
constexpr std::array<std::u16string_view, 7> kPlainBitmapArguments = {
    u"-dNOPAUSE",      u"-dBATCH", u"-dSAFER", u"-q", u"-dTextAlphaBits=1", u"-dGraphicsAlphaBits=1",
    u"-sDEVICE=ppmraw"};

// Hundredths of a millimetre per inch.
constexpr int kUnitsPerInch = 2540;

// Copies the fixed list into a vector, so that an override can append to it.
template <std::size_t N>
std::vector<std::u16string> to_Vector(const std::array<std::u16string_view, N>& arguments) {
    return {arguments.begin(), arguments.end()};
}

ComPtr<IResettableStream> make_ProcessStream(IStream* target, ULONG bufferSize) {
    ComPtr<IResettableStream> process;
    // Thrown rather than returned, because this runs inside a constructor's initializer, which has
    // no result to hand back.
    if (FAILED(CreateResettableProcessStream(&process, target, nullptr, nullptr, bufferSize)))
        throw E_INVALIDARG;
    return process;
}

// Starts without a target; reset_Stream supplies one for a run, while the name, version and path
// can be asked for without it.
class CPlainFilter final : public CGhostScriptFilter {
public:
    CPlainFilter() : CGhostScriptFilter(nullptr, 0) {}
};

class CBitmapFilter final : public CGhostScriptFilter {
public:
    CBitmapFilter(IStream* target, bool smooth, ULONG bufferSize)
        : CGhostScriptFilter(target, bufferSize), smooth_(smooth) {}

protected:
    std::vector<std::u16string> get_DeviceArguments() const override {
        return smooth_ ? to_Vector(kSmoothBitmapArguments) : to_Vector(kPlainBitmapArguments);
    }

private:
    bool smooth_;
};

std::u16string format(const char* pattern, int first, int second) {
    // The pattern must take exactly two ints. Each needs at most 11 characters, so 48 are enough
    // for the short patterns used here.
    char text[48];
    std::snprintf(text, sizeof text, pattern, first, second);
    return text::widen(text);
}

}  // namespace

CGhostScriptFilter::CGhostScriptFilter(IStream* target, ULONG bufferSize)
    : ComExtension(make_ProcessStream(target, bufferSize).Get()) {
    // The second interface of the same process stream, needed to set the command and to read the
    // exit code.
    if (FAILED(get_Target()->QueryInterface(IID_PPV_ARGS(&process_)))) throw E_INVALIDARG;
}

CGhostScriptFilter::~CGhostScriptFilter() {
    clear_Settings();
}

void CGhostScriptFilter::clear_Settings() {
    install_ = {};
    located_ = false;
    // No message file means nothing to delete, as on the first call from init_Settings.
    if (messageFile_.empty()) return;
    GeneralRef general;
    if (general) general->delete_File(messageFile_.c_str());
    messageFile_.clear();
}

HRESULT CGhostScriptFilter::init_Settings() {
    // Clearing first deletes the message file of an earlier setup before its path is replaced.
    clear_Settings();
    HRESULT hr = locate_Ghostscript(install_);
    if (FAILED(hr)) return hr;
    GeneralRef general;
    const char16_t* file = general ? general->create_TempFile(nullptr) : nullptr;
    if (!file) {
        log_Error("CGhostScriptFilter::initLib", "failed, reason: no temporary file for the messages");
        install_ = {};
        return E_FAIL;
    }
    messageFile_ = file;
    // Set last, so that assert_Settings accepts only a complete setup: an installation and a
    // message file.
    located_ = true;
    log_Note("CGhostScriptFilter::initLib", [&] {
        return narrow(kName) + ": " + text::to_Utf8(install_.version) + " " + text::to_Utf8(install_.program);
    });
    return S_OK;
}

HRESULT CGhostScriptFilter::assert_Settings() {
    // Success is remembered but failure is not, so the next call after a failure searches again.
    if (located_) return S_OK;
    const HRESULT hr = init_Settings();
    if (FAILED(hr)) log_Error("CGhostScriptFilter::assertLib", "failed, reason: Ghostscript not found");
    return hr;
}

std::u16string CGhostScriptFilter::command_Line() const {
    // Every path is one argument, whatever characters it holds.
    std::u16string line;
    if (!install_.libraryPath.empty()) line = win::quote_Argument(u"-I" + install_.libraryPath) + u" ";
    for (const std::u16string& argument : get_DeviceArguments())
        line += win::quote_Argument(argument) + u" ";
    // Standard output carries the document, so whatever the PostScript code prints is sent to the
    // message file and cannot mix with it.
    line += win::quote_Argument(u"-sstdout=" + messageFile_);
    // The "-" after -sOutputFile= sends the result to standard output, and the last "-" makes the
    // program read its input from standard input, so it has to stay at the end.
    line += u" -sOutputFile=- -q -f -";
    return line;
}

HRESULT CGhostScriptFilter::reset_Stream(IStream* target) {
    // Cleared before anything can fail, so that closing after a failed reset does not judge the
    // exit code of an earlier run.
    running_ = false;
    HRESULT hr = assert_Settings();
    if (FAILED(hr)) return hr;
    return pixelon::guard_Logged([&] {
        const std::u16string arguments = command_Line();
        log_Note("CGhostScriptFilter::reset_Stream", [&] {
            return "GhostScript: app = " + text::to_Utf8(install_.program) +
                   ", cmd = " + text::to_Utf8(arguments);
        });
        // The command has to be in place before reset_Target begins the run with it.
        hr = process_->set_Command(install_.program.c_str(), arguments.c_str());
        if (FAILED(hr)) return hr;
        hr = reset_Target(target);
        running_ = SUCCEEDED(hr);
        return hr;
    });
}

HRESULT CGhostScriptFilter::close_Stream() {
    // The flag is taken and cleared at once, so a second close does not report the same exit code
    // again.
    const bool ran = running_;
    running_ = false;
    // Closed before the exit code is read, since the code is settled only when the program has
    // ended.
    const HRESULT hr = close_Target();
    if (FAILED(hr) || !ran) return hr;
    // A program that stopped on an error has written no usable output.
    int code = 0;
    if (SUCCEEDED(process_->get_ExitCode(&code)) && code != 0) {
        log_Error("CGhostScriptFilter::close_Stream", "Ghostscript ended with " + std::to_string(code));
        return E_FAIL;
    }
    return hr;
}

// Answers the same constant name whichever installation was found, one under the GPL key included.
HRESULT CGhostScriptFilter::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = kName;
    return S_OK;
}

// Answers S_OK only when two numbers were read: "8.54" gives 8 and 54. Everything else, a missing
// Ghostscript included, gives S_FALSE and zeros, so callers must compare with S_OK, as SUCCEEDED
// holds for both. Each out pointer may be null.
HRESULT CGhostScriptFilter::get_Version(int* major, int* minor, int* build, bool* beta) {
    int numbers[2] = {0, 0};
    HRESULT hr = assert_Settings();
    if (SUCCEEDED(hr)) {
        // Only a program from PATH has no version yet. The answer is kept in install_, so the
        // program is not run again unless the answer was empty.
        if (install_.version.empty()) install_.version = ask_GhostscriptVersion(install_.program);
        log_Note("CGhostScriptFilter::get_Version",
                 [&] { return "GhostScript Version: " + text::to_Utf8(install_.version); });
        hr = swscanf(install_.version.c_str(), u"%d.%d", &numbers[0], &numbers[1]) == 2 ? S_OK : S_FALSE;
    } else {
        hr = S_FALSE;
    }
    // A text such as "8" fills only the first number, which must not be handed out as half a
    // version.
    if (hr != S_OK) numbers[0] = numbers[1] = 0;
    if (major) *major = numbers[0];
    if (minor) *minor = numbers[1];
    if (build) *build = 0;
    if (beta) *beta = false;
    return hr;
}

// The pointer handed out belongs to the filter and holds only until its settings are cleared, at
// the latest when the filter is destroyed.
HRESULT CGhostScriptFilter::get_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = nullptr;
    const HRESULT hr = assert_Settings();
    if (FAILED(hr)) return hr;
    *path = install_.program.c_str();
    return S_OK;
}

std::vector<std::u16string> CPdfFilter::get_DeviceArguments() const {
    std::vector<std::u16string> arguments = to_Vector(kPdfArguments);
    // At 2540 dots per inch one dot is a hundredth of a millimetre, so the page size serves
    // directly as the dot count: 21000 by 29700 gives -g21000x29700, an A4 page. Unless both are
    // positive, no size is forced.
    if (width_ > 0 && height_ > 0) {
        arguments.push_back(format("-g%dx%d", width_, height_));
        arguments.push_back(format("-r%dx%d", kUnitsPerInch, kUnitsPerInch));
    }
    return arguments;
}

}  // namespace pixelon

using namespace pixelon;

extern "C" HRESULT CreateGhostScript(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Holds the new filter until QueryInterface has given the caller a reference; if the interface
    // is not supported, the filter goes with this pointer.
    ComPtr<IResettableStream> stream;
    const HRESULT hr = com::create_object<CPlainFilter>(stream.GetAddressOf());
    if (FAILED(hr)) return hr;
    return stream->QueryInterface(iid, out);
}

extern "C" HRESULT CreatePdfStream(IResettableStream** out, IStream* target, ULONG bufferSize) {
    return com::create_object<CPdfFilter, com::FailureAs<E_INVALIDARG>>(out, target, bufferSize);
}

extern "C" HRESULT CreateBitmapStream(IResettableStream** out, IStream* target, BOOL smooth,
                                      ULONG bufferSize) {
    // Comparing with FALSE makes any nonzero BOOL count as smooth.
    return com::create_object<CBitmapFilter, com::FailureAs<E_INVALIDARG>>(out, target, smooth != FALSE,
                                                                           bufferSize);
}
