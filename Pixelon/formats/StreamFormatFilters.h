// The format filters whose formats have row-wise stream readers and writers of their own.
#pragma once

#include "Pixelon/formats/CImageFormatFilter.h"

namespace pixelon {

class CJpegFilter : public CImageFormatFilter {
public:
    using CImageFormatFilter::CImageFormatFilter;
    HRESULT create_Reader(IImageReader** out) override;

protected:
    HRESULT create_Writer(void** out) override;
    using CImageFormatFilter::create_Writer;
};

class CTiffFilter : public CImageFormatFilter {
public:
    using CImageFormatFilter::CImageFormatFilter;
    HRESULT create_Reader(IImageReader** out) override;

protected:
    HRESULT create_Writer(void** out) override;
    HRESULT create_MultiPageWriter(void** out) override;
    using CImageFormatFilter::create_Writer;
};

class CPngFilter : public CImageFormatFilter {
public:
    using CImageFormatFilter::CImageFormatFilter;
    HRESULT create_Reader(IImageReader** out) override;

protected:
    HRESULT create_Writer(void** out) override;
    using CImageFormatFilter::create_Writer;
};

// Writes 8-bit palette PNG files: the rows are collected and reduced to 256 colours when the writer closes.
class CPng8Filter : public CPngFilter {
public:
    using CPngFilter::CPngFilter;

protected:
    HRESULT create_Writer(void** out) override;
    using CPngFilter::create_Writer;
};

}  // namespace pixelon
