// A reader that runs a row processor behind another reader: it asks its source for one step of input rows
// at a time and hands out the processed rows.
#pragma once

#include "Pixelon/pixels/Rows.h"
#include "Pixelon/readers/IRowProcessor.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace pixelon {

class CProcessingReader final : public com::ComObject<IImageReader> {
public:
    CProcessingReader(IImageReader* wrapped, IRowProcessor* processor)
        : wrapped_(wrapped), processor_(processor) {}

    HRESULT open(IUnknown* source) override;
    HRESULT close() override;
    HRESULT get_Size(int* width, int* height) override;
    HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) override;

private:
    ~CProcessingReader() override;
    // Processes the next step of the source into the output block; false at the end of the source.
    bool refill();

    ComPtr<IImageReader> wrapped_;
    ComPtr<IRowProcessor> processor_;
    RowLayout layout_;
    int inWidth_ = 0;
    int inHeight_ = 0;
    RowsHolder inBlock_;
    RowsHolder outBlock_;
    unsigned outRows_ = 0;
    unsigned handedOut_ = 0;
    int delivered_ = 0;
    bool closed_ = true;
};

}  // namespace pixelon
