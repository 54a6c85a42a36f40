/*
 * Makes a PDF from a PostScript or EPS file by pumping the file's bytes through a conversion
 * stream. Both entry points create the stream for their kind of input and share one copy loop,
 * which binds the target, feeds the source and closes the stream. A page size, where given, has to
 * be set before that loop starts. Failures past the argument check are logged here and also
 * returned, so a caller need not log them again.
 */
#include "TavCore/postscript/PdfConversion.h"

#include "Pixelon/services/tools/Eps2PdfStream.h"
#include "Pixelon/services/tools/GhostscriptStreams.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace TavGraph {

namespace {

// Every byte of the source into the conversion stream, then the conversion is closed (which makes the PDF).
HRESULT run_Conversion(IResettableStream* conversion, const char16_t* pdfPath, const char16_t* sourcePath) {
    com::ComPtr<IStream> source, target;
    HRESULT hr = CreateStreamOnFileW(&source, sourcePath, GENERIC_READ);
    if (FAILED(hr)) return hr;
    // The target is opened only once the source is open, so a missing source returns before the
    // PDF path is touched.
    if (FAILED(hr = CreateStreamOnFileW(&target, pdfPath, GENERIC_WRITE))) return hr;
    if (FAILED(hr = conversion->reset_Stream(target.Get()))) return hr;
    char buffer[32768];
    for (;;) {
        ULONG read = 0, written = 0;
        hr = source->Read(buffer, sizeof buffer, &read);
        if (FAILED(hr)) break;
        if (read == 0) break;
        hr = conversion->Write(buffer, read, &written);
        // A write may report success yet take fewer bytes; going on would leave a gap in the
        // PostScript, so it counts as a failure.
        if (SUCCEEDED(hr) && written != read) hr = E_FAIL;
        if (FAILED(hr)) break;
    }
    // The stream is closed after a failed copy too. The copy's error then takes precedence, since
    // it came first.
    const HRESULT closed = conversion->close_Stream();
    if (FAILED(hr)) return hr;
    return FAILED(closed) ? closed : S_OK;
}

HRESULT failed(const char* method, HRESULT hr) {
    log_Error(std::string(method) + " failed, reason: the conversion to PDF did not succeed.");
    return hr;
}

}  // namespace

HRESULT convert_PsToPdf(const char16_t* pdfPath, const char16_t* psPath, LONG width, LONG height) {
    if (!pdfPath || !psPath) return E_INVALIDARG;
    com::ComPtr<IResettableStream> pdf;
    HRESULT hr = CreatePdfStream(&pdf, nullptr, 0);
    // Success without a stream is turned into E_FAIL, so the caller cannot mistake it for a
    // finished PDF.
    if (FAILED(hr) || !pdf) return failed("TavGraph::convert_PsToPdf", FAILED(hr) ? hr : E_FAIL);
    // Both sides must be positive: 21000 by 0 sets no size at all.
    if (width > 0 && height > 0) {
        com::ComPtr<IPageSize> size;
        if (FAILED(hr = pdf->QueryInterface(IID_PPV_ARGS(&size))) ||
            FAILED(hr = size->set_Size(width, height)))
            return failed("TavGraph::convert_PsToPdf", hr);
    }
    hr = run_Conversion(pdf.Get(), pdfPath, psPath);
    return FAILED(hr) ? failed("TavGraph::convert_PsToPdf", hr) : hr;
}

HRESULT convert_EpsToPdf(const char16_t* pdfPath, const char16_t* epsPath) {
    if (!pdfPath || !epsPath) return E_INVALIDARG;
    com::ComPtr<IResettableStream> pdf;
    HRESULT hr = CreateEps2PdfStream(&pdf, nullptr, 0);
    if (FAILED(hr) || !pdf) return failed("TavGraph::convert_EpsToPdf", FAILED(hr) ? hr : E_FAIL);
    hr = run_Conversion(pdf.Get(), pdfPath, epsPath);
    return FAILED(hr) ? failed("TavGraph::convert_EpsToPdf", hr) : hr;
}

}  // namespace TavGraph
