// Writers that work in blocks of rows: the buffered writer groups the rows it is given into blocks of a
// fixed size for the writer it wraps (passing the caller's rows on uncopied where whole blocks allow), and
// the processing writer runs a row processor over each block on the way.
#pragma once

#include "Pixelon/pixels/Rows.h"
#include "Pixelon/readers/IRowProcessor.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace pixelon {

class CBufferedWriter : public com::ComObject<IImageWriter> {
public:
    explicit CBufferedWriter(IImageWriter* wrapped) : wrapped_(wrapped) {}

    HRESULT open(IUnknown* target, int width, int height) override;
    HRESULT close() override;
    HRESULT write_Rows(BYTE** rows, unsigned count) override;

protected:
    ~CBufferedWriter() override;
    // Opens the wrapped writer and sets the block size.
    virtual HRESULT open_Target(IUnknown* target, int width, int height);
    virtual HRESULT write_Block(BYTE** rows, unsigned count);

    ComPtr<IImageWriter> wrapped_;
    unsigned blockRows_ = 1;

private:
    int width_ = 0;
    int height_ = 0;
    unsigned buffered_ = 0;
    RowsHolder buffer_;
    bool closed_ = true;
};

class CProcessingWriter final : public CBufferedWriter {
public:
    CProcessingWriter(IImageWriter* wrapped, IRowProcessor* processor)
        : CBufferedWriter(wrapped), processor_(processor) {}

    HRESULT close() override;

private:
    ~CProcessingWriter() override;
    HRESULT open_Target(IUnknown* target, int width, int height) override;
    HRESULT write_Block(BYTE** rows, unsigned count) override;

    ComPtr<IRowProcessor> processor_;
    RowLayout layout_;
    RowsHolder outBlock_;
};

}  // namespace pixelon
