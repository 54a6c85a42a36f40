// Row processing: an operation on blocks of 32-bit rows that a processing writer runs in front of an image
// writer and a processing reader behind an image reader, and the factory of such wrappers.
#pragma once

#include "Pixelon/readers/IImageReader.h"

namespace pixelon {

// What a processor makes of an input of a given size, and the rows one step takes and gives.
struct RowLayout {
    int outWidth = 0;
    int outHeight = 0;
    int inRowsPerStep = 0;
    int outRowsPerStep = 0;
};

}  // namespace pixelon

struct IRowProcessor : IUnknown {
    TAV_INTERFACE(IRowProcessor, IUnknown, "F05B97CE-F717-48CF-A9B8-6071DA9B119E")
    virtual HRESULT get_Layout(pixelon::RowLayout* out, int width, int height) = 0;
    // Prepares a run over an input of width × height.
    virtual HRESULT begin(const pixelon::RowLayout* layout, int width, int height) = 0;
    virtual HRESULT end() = 0;
    // Turns one step of input rows (the last step may be shorter) into at most one block of output rows.
    virtual HRESULT process(BYTE** outRows, unsigned* outCount, BYTE** inRows, unsigned inCount) = 0;
};

struct IImageIOFactory : IUnknown {
    TAV_INTERFACE(IImageIOFactory, IUnknown, "7575DBD2-CF7B-45BD-9616-5A8CCF63906A")
    virtual HRESULT create_HalfSizeWriter(IImageWriter** out, IImageWriter* target) = 0;
    virtual HRESULT create_HalfSizeReader(IImageReader** out, IImageReader* source) = 0;
    virtual HRESULT create_InvertingWriter(IImageWriter** out, IImageWriter* target) = 0;
    // Copies every row of an opened reader into an opened writer, rowsPerChunk rows at a time.
    virtual HRESULT copy_Rows(IImageWriter* writer, IImageReader* reader, unsigned rowsPerChunk) = 0;
};

inline constexpr const IID& IID_IRowProcessor = IRowProcessor::tav_iid;
inline constexpr const IID& IID_IImageIOFactory = IImageIOFactory::tav_iid;
