/*
 * Creates row-processing wrappers around a caller's reader or writer and copies whole images
 * between the two interfaces. Each wrapper gets a fresh processor of its own. The copy passes
 * chunks of rows through one temporary buffer; opening and closing both ends stays with the
 * caller.
 */
#include "Pixelon/readers/ImageIOFactory.h"

#include <algorithm>

#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/pixels/Rows.h"
#include "Pixelon/readers/ProcessingReader.h"
#include "Pixelon/readers/ProcessingWriter.h"
#include "Pixelon/readers/RowProcessors.h"
#include "platform/com/ComObject.h"

namespace pixelon {

namespace {

// A new `Wrapper` with a new `Processor` around `inner`, or E_INVALIDARG and null.
template <class Wrapper, class Processor, class Face>
HRESULT wrap(Face** out, Face* inner) {
    using Failure = com::FailureAs<E_INVALIDARG>;
    // The out pointer is cleared before inner is checked, so a null inner also leaves the caller
    // with null.
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!inner) return E_INVALIDARG;
    ComPtr<IRowProcessor> processor;
    const HRESULT hr = com::create_object<Processor, Failure>(processor.GetAddressOf());
    if (FAILED(hr)) return hr;
    return com::create_object<Wrapper, Failure>(out, inner, processor.Get());
}

class CImageIOFactory final : public com::ComObject<IImageIOFactory> {
public:
    HRESULT create_HalfSizeWriter(IImageWriter** out, IImageWriter* target) override {
        return wrap<CProcessingWriter, CHalfSizeProcessor>(out, target);
    }
    HRESULT create_HalfSizeReader(IImageReader** out, IImageReader* source) override {
        return wrap<CProcessingReader, CHalfSizeProcessor>(out, source);
    }
    HRESULT create_InvertingWriter(IImageWriter** out, IImageWriter* target) override {
        return wrap<CProcessingWriter, CInvertingProcessor>(out, target);
    }
    HRESULT copy_Rows(IImageWriter* writer, IImageReader* reader, unsigned rowsPerChunk) override {
        // The qualified name is needed: a plain copy_Rows would find this member again and
        // recurse.
        return pixelon::copy_Rows(writer, reader, rowsPerChunk);
    }
};

}  // namespace

HRESULT create_ImageIOFactory(IImageIOFactory** out) {
    return com::create_object<CImageIOFactory, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT copy_Rows(IImageWriter* writer, IImageReader* reader, unsigned rowsPerChunk) {
    if (!writer || !reader || !rowsPerChunk) return E_INVALIDARG;
    int width = 0, height = 0;
    HRESULT hr = reader->get_Size(&width, &height);
    if (FAILED(hr)) return hr;
    if (width < 1 || height < 1) return E_FAIL;
    // No more rows are allocated than the image has. With height 100 and 32 rows per chunk the
    // loop below asks for 32, 32, 32 and 4.
    const unsigned chunk = std::min(rowsPerChunk, unsigned(height));
    RowsHolder block(new_Rows32(width, int(chunk)));
    if (!block) return E_OUTOFMEMORY;
    for (unsigned copied = 0; copied < unsigned(height);) {
        unsigned done = 0;
        hr = reader->read_Rows(block.get(), std::min(chunk, unsigned(height) - copied), &done);
        if (FAILED(hr)) break;
        // Zero rows without an error would keep the loop running forever, so it counts as a
        // failure.
        if (!done) {
            log_Error("ImageIO", "The image ended after " + std::to_string(copied) + " of " +
                                     std::to_string(height) + " rows.");
            return E_FAIL;
        }
        // Limited to chunk, so a reader that reports more rows than it was asked for cannot lead
        // the writer past the buffer.
        hr = writer->write_Rows(block.get(), std::min(done, chunk));
        if (FAILED(hr)) break;
        copied += std::min(done, chunk);
    }
    return hr;
}

}  // namespace pixelon
