// Row-wise image transfer: a reader hands out the rows of an image from top to bottom, a writer takes rows
// from top to bottom and builds an image. Rows are 32-bit pixels (red, green, blue, fourth byte); the caller
// owns the row table and every row holds at least 4 × width bytes.
#pragma once

#include "platform/com/unknown.h"

struct IImageReader : IUnknown {
    TAV_INTERFACE(IImageReader, IUnknown, "3A591305-BDF2-4A77-8919-F4D006730BBA")
    virtual HRESULT open(IUnknown* source) = 0;
    virtual HRESULT close() = 0;
    virtual HRESULT get_Size(int* width, int* height) = 0;
    // done receives the rows copied; 0 ends the caller's loop.
    virtual HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) = 0;
};

struct IImageWriter : IUnknown {
    TAV_INTERFACE(IImageWriter, IUnknown, "13F1895F-2F6D-472A-A754-2CC7EA4FC5D1")
    virtual HRESULT open(IUnknown* target, int width, int height) = 0;
    // Completes the output (flushes, writes trailers) and releases the target.
    virtual HRESULT close() = 0;
    virtual HRESULT write_Rows(BYTE** rows, unsigned count) = 0;
};

struct IMultiPageImageWriter : IUnknown {
    TAV_INTERFACE(IMultiPageImageWriter, IUnknown, "6F71C233-86B4-41EC-A983-6AB3A087B301")
    virtual HRESULT begin_Page(int width, int height) = 0;
    virtual HRESULT end_Page() = 0;
    virtual HRESULT open(IUnknown* stream) = 0;
    virtual HRESULT close() = 0;
    virtual HRESULT write_Rows(BYTE** rows, unsigned count) = 0;
};

inline constexpr const IID& IID_IImageReader = IImageReader::tav_iid;
inline constexpr const IID& IID_IImageWriter = IImageWriter::tav_iid;
inline constexpr const IID& IID_IMultiPageImageWriter = IMultiPageImageWriter::tav_iid;
