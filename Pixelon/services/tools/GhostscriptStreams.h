// Streams that run Ghostscript: PostScript written into them goes to the program's standard input, and what
// the program writes to its standard output goes into the target of the run. The plain stream adds no device
// arguments; the PDF stream makes PDF of an optional page size; the bitmap stream makes a raw PPM picture.
#pragma once

#include <string>
#include <vector>

#include "Pixelon/services/tools/GhostscriptLocator.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComObject.h"
#include "streams/processes.h"
#include "streams/stringable.h"

// The page size of a stream's output, in hundredths of a millimetre.
struct IPageSize : IUnknown {
    TAV_INTERFACE(IPageSize, IUnknown, "2F279B04-B0C7-4B22-A915-18C37229294C")
    virtual HRESULT set_Size(LONG width, LONG height) = 0;
};

extern "C" {

// The plain stream, asked for the interface iid.
TAV_EXPORT HRESULT CreateGhostScript(REFIID iid, void** out);
// A target may be null (reset_Stream gives it); bufferSize 0 means 512. E_INVALIDARG and null on failure.
TAV_EXPORT HRESULT CreatePdfStream(IResettableStream** out, IStream* target, ULONG bufferSize);
// Smooth: text and graphics drawn with four bits of anti-aliasing.
TAV_EXPORT HRESULT CreateBitmapStream(IResettableStream** out, IStream* target, BOOL smooth,
                                      ULONG bufferSize);

}  // extern "C"

namespace pixelon {

// Read and Write go to the program; the stream cannot seek, and it has no size or state of its own.
class CGhostScriptFilter : public com::ComExtension<streams::CFilterStream, IStringable, IRemoteVersion> {
public:
    // Starts a run whose output goes into target. E_FAIL when Ghostscript is not installed.
    HRESULT reset_Stream(IStream* target) override;
    // Ends the program's input and waits for it; a program that failed makes the close fail.
    HRESULT close_Stream() override;

    // "AFPL Ghostscript", whichever installation was found.
    HRESULT get_String(const char16_t** text) override;
    // S_FALSE and zeros when Ghostscript is not installed or its version cannot be read.
    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override;
    HRESULT get_Path(const char16_t** path) override;

protected:
    // Throws E_INVALIDARG when the process stream cannot be made.
    CGhostScriptFilter(IStream* target, ULONG bufferSize);
    ~CGhostScriptFilter() override;

    // The device's arguments, put between the search path and the output arguments.
    virtual std::vector<std::u16string> get_DeviceArguments() const { return {}; }

private:
    HRESULT assert_Settings();
    HRESULT init_Settings();
    void clear_Settings();
    std::u16string command_Line() const;

    ComPtr<IProcessStream> process_;
    GhostscriptInstall install_;
    bool located_ = false;
    // Between a reset that started the program and the close.
    bool running_ = false;
    // Receives the program's own messages; deleted with the settings.
    std::u16string messageFile_;
};

class CPdfFilter : public com::ComExtension<CGhostScriptFilter, IPageSize> {
public:
    CPdfFilter(IStream* target, ULONG bufferSize) : ComExtension(target, bufferSize) {}

    HRESULT set_Size(LONG width, LONG height) override {
        width_ = width;
        height_ = height;
        return S_OK;
    }

protected:
    // With a page size, one device pixel is a hundredth of a millimetre.
    std::vector<std::u16string> get_DeviceArguments() const override;

private:
    LONG width_ = 0, height_ = 0;
};

}  // namespace pixelon
