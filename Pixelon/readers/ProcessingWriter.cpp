/*
 * Regroups rows into blocks of blockRows_ and sends each block on through the virtual write_Block.
 * CBufferedWriter passes blocks unchanged to the wrapped writer; CProcessingWriter sets the block
 * size to the processor's input step in open_Target and writes the processor's output instead. The
 * last block may be short and goes out only in close, so errors can still surface there.
 */
#include "Pixelon/readers/ProcessingWriter.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "Pixelon/base/PixelonLog.h"

namespace pixelon {

CBufferedWriter::~CBufferedWriter() {
    // Virtual calls in a destructor stop at this class, so a derived writer has to close in its
    // own destructor, while its write_Block still works.
    CBufferedWriter::close();
}

HRESULT CBufferedWriter::open(IUnknown* target, int width, int height) {
    HRESULT hr = close();
    if (FAILED(hr)) return hr;
    if (!target || !width || !height) {
        std::ostringstream text;
        text << "One of the parameters is invalid: aDst = " << static_cast<const void*>(target)
             << ", aWidth = " << width << ", aHeight = " << height;
        log_Error("BufferedWriter", text.str());
        return E_INVALIDARG;
    }
    hr = open_Target(target, width, height);
    if (FAILED(hr)) return hr;
    width_ = width;
    height_ = height;
    buffered_ = 0;
    closed_ = false;
    return S_OK;
}

HRESULT CBufferedWriter::open_Target(IUnknown* target, int width, int height) {
    return wrapped_ ? wrapped_->open(target, width, height) : E_FAIL;
}

HRESULT CBufferedWriter::write_Block(BYTE** rows, unsigned count) {
    return wrapped_->write_Rows(rows, count);
}

HRESULT CBufferedWriter::write_Rows(BYTE** rows, unsigned count) {
    if (closed_) return E_FAIL;
    if (count && !rows) return E_INVALIDARG;
    const std::size_t rowBytes = std::size_t(width_) * 4;
    HRESULT hr = S_OK;
    unsigned at = 0;
    // With blockRows_ 4, a first call of 10 rows sends two blocks of 4 uncopied and buffers 2; a
    // second call of 3 completes that block, writes it and buffers 1.
    while (at < count && SUCCEEDED(hr)) {
        if (!buffered_ && count - at >= blockRows_) {
            hr = write_Block(rows + at, blockRows_);
            at += blockRows_;
            continue;
        }
        if (!buffer_) {
            buffer_.reset(new_Rows32(width_, int(blockRows_)));
            if (!buffer_) return E_OUTOFMEMORY;
        }
        for (; at < count && buffered_ < blockRows_; ++at)
            std::memcpy(buffer_.get()[buffered_++], rows[at], rowBytes);
        if (buffered_ == blockRows_) {
            // Reset before the write, so that close does not send a failed block again.
            buffered_ = 0;
            hr = write_Block(buffer_.get(), blockRows_);
        }
    }
    return hr;
}

HRESULT CBufferedWriter::close() {
    if (closed_) return S_OK;
    HRESULT hr = S_OK;
    if (buffered_) hr = write_Block(buffer_.get(), buffered_);
    buffered_ = 0;
    // The wrapped writer is closed even when the last block failed; the first error is the one
    // returned.
    const HRESULT closing = wrapped_ ? wrapped_->close() : S_OK;
    buffer_.reset();
    closed_ = true;
    return FAILED(hr) ? hr : closing;
}

CProcessingWriter::~CProcessingWriter() {
    CProcessingWriter::close();
}

HRESULT CProcessingWriter::open_Target(IUnknown* target, int width, int height) {
    if (!processor_) return E_FAIL;
    HRESULT hr = processor_->get_Layout(&layout_, width, height);
    if (FAILED(hr)) return hr;
    if (layout_.inRowsPerStep < 1 || layout_.outRowsPerStep < 1) return E_FAIL;
    blockRows_ = unsigned(layout_.inRowsPerStep);
    outBlock_.reset(new_Rows32(layout_.outWidth, layout_.outRowsPerStep));
    if (!outBlock_) return E_OUTOFMEMORY;
    hr = processor_->begin(&layout_, width, height);
    if (FAILED(hr)) return hr;
    return CBufferedWriter::open_Target(target, layout_.outWidth, layout_.outHeight);
}

HRESULT CProcessingWriter::write_Block(BYTE** rows, unsigned count) {
    unsigned produced = 0;
    const HRESULT hr = processor_->process(outBlock_.get(), &produced, rows, count);
    if (FAILED(hr)) return hr;
    return CBufferedWriter::write_Block(outBlock_.get(),
                                        std::min(produced, unsigned(layout_.outRowsPerStep)));
}

HRESULT CProcessingWriter::close() {
    // The base goes first because it pushes the last short block through process, which needs
    // outBlock_ and a running processor.
    const HRESULT hr = CBufferedWriter::close();
    // Also after an open that failed once the block was made.
    if (outBlock_) {
        outBlock_.reset();
        processor_->end();
    }
    return hr;
}

}  // namespace pixelon
