// The output objects of the Ghostscript runs: each receives the display device's callbacks of one run and,
// through its stream face, takes the PostScript that the run feeds the interpreter.
#pragma once

#include <functional>

#include "TavCore/ghostscript/IGhostscript.h"
#include "platform/com/ComExtension.h"
#include "streams/StreamBase.h"

namespace TavGraph {

class CDisplaySinkBase : public com::ComExtension<streams::CStreamBase, IDisplaySink> {
public:
    using Feeder = std::function<HRESULT(const char* bytes, ULONG count)>;
    void set_Feeder(Feeder feeder) { feeder_ = std::move(feeder); }

    // The bytes go to the interpreter; the written count is the count given.
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;

    HRESULT open() override { return S_OK; }
    HRESULT preclose() override { return S_OK; }
    HRESULT close() override { return S_OK; }
    HRESULT presize(int width, int height, int, unsigned) override;
    HRESULT size(int width, int height, int raster, unsigned format, unsigned char* image) override;
    HRESULT sync() override { return S_OK; }
    HRESULT page(int, int) override { return S_OK; }

protected:
    // A page's bitmap is there in 8-bit red, green and blue; else the user is told and the page fails.
    bool has_Bitmap() const;

    int width_ = 0, height_ = 0, raster_ = 0;
    unsigned format_ = 0;
    unsigned char* image_ = nullptr;

private:
    Feeder feeder_;
};

// Pages as pictures (IImage) handed to an IPageImageTarget; rows of 32-bit pixels.
HRESULT create_ImageSink(IUnknown* target, IDisplaySink** out);
// Pages printed on the device context as one document, each announced to the notification first.
HRESULT create_PrinterSink(HDC dc, IPageNotify* notify, IDisplaySink** out);
// The PDF writer's run: nothing to display.
HRESULT create_PdfSink(IDisplaySink** out);

}  // namespace TavGraph
