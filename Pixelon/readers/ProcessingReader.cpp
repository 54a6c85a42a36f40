/*
 * Delivers the output of a row processor as if it were an image of its own. open takes the size
 * from the wrapped reader, turns it into a layout through the processor and begins the run;
 * read_Rows then empties outBlock_ and has refill fetch and process the next step whenever it runs
 * dry. closed_ ties begin and end together and also marks the end of the data.
 */
#include "Pixelon/readers/ProcessingReader.h"

#include <algorithm>
#include <cstring>

namespace pixelon {

CProcessingReader::~CProcessingReader() {
    close();
}

HRESULT CProcessingReader::open(IUnknown* source) {
    close();
    if (!wrapped_ || !processor_) return E_FAIL;
    HRESULT hr = wrapped_->open(source);
    if (SUCCEEDED(hr)) hr = wrapped_->get_Size(&inWidth_, &inHeight_);
    if (SUCCEEDED(hr)) hr = processor_->get_Layout(&layout_, inWidth_, inHeight_);
    if (FAILED(hr)) {
        wrapped_->close();
        return hr;
    }
    if (layout_.inRowsPerStep < 1 || layout_.outRowsPerStep < 1) {
        wrapped_->close();
        return E_FAIL;
    }
    hr = processor_->begin(&layout_, inWidth_, inHeight_);
    if (FAILED(hr)) {
        wrapped_->close();
        return hr;
    }
    // From here close has a begun run to end; the earlier failures close only the wrapped reader.
    closed_ = false;
    inBlock_.reset(new_Rows32(inWidth_, layout_.inRowsPerStep));
    outBlock_.reset(new_Rows32(layout_.outWidth, layout_.outRowsPerStep));
    if (!inBlock_ || !outBlock_) {
        close();
        return E_OUTOFMEMORY;
    }
    outRows_ = handedOut_ = 0;
    delivered_ = 0;
    return S_OK;
}

HRESULT CProcessingReader::close() {
    if (closed_) return S_OK;
    closed_ = true;
    processor_->end();
    inBlock_.reset();
    outBlock_.reset();
    wrapped_->close();
    return S_OK;
}

HRESULT CProcessingReader::get_Size(int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    *width = layout_.outWidth;
    *height = layout_.outHeight;
    return S_OK;
}

bool CProcessingReader::refill() {
    unsigned got = 0;
    const HRESULT hr = wrapped_->read_Rows(inBlock_.get(), unsigned(layout_.inRowsPerStep), &got);
    if (FAILED(hr) || !got) return false;
    unsigned produced = 0;
    if (FAILED(processor_->process(outBlock_.get(), &produced, inBlock_.get(),
                                   std::min(got, unsigned(layout_.inRowsPerStep)))))
        return false;
    outRows_ = std::min(produced, unsigned(layout_.outRowsPerStep));
    // A step may produce no rows; read_Rows then simply refills again.
    handedOut_ = 0;
    return true;
}

HRESULT CProcessingReader::read_Rows(BYTE** rows, unsigned count, unsigned* done) {
    if (!done) return E_INVALIDARG;
    *done = 0;
    if (!count || closed_) return S_FALSE;
    if (!rows) return E_INVALIDARG;
    // Rows the processor makes beyond outHeight are never handed out: with 8 of 10 delivered, a
    // request for 5 gets 2.
    const unsigned wanted = std::min(count, unsigned(std::max(layout_.outHeight - delivered_, 0)));
    const std::size_t rowBytes = std::size_t(layout_.outWidth) * 4;
    unsigned n = 0;
    while (n < wanted && !closed_) {
        if (handedOut_ < outRows_) {
            std::memcpy(rows[n++], outBlock_.get()[handedOut_++], rowBytes);
        } else if (!refill()) {
            // The end of the source and a failure both close the reader; rows already copied in
            // this call are still delivered.
            close();
        }
    }
    delivered_ += int(n);
    *done = n;
    return n ? S_OK : S_FALSE;
}

}  // namespace pixelon
