// Running PostScript through the installed Ghostscript library: into a picture, onto a printer's device
// context page by page, or into PDF.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"

struct IStream;
struct IImage;
struct IProgressSrc;

// Told of each page a printer run prints (before the page is set to the device).
struct IPageNotify : IUnknown {
    TAV_INTERFACE(IPageNotify, IUnknown, "C769A8A0-8FB8-4DFA-9CD2-AAEDB9AF8CC3")
    virtual HRESULT on_Start(LONG pages) = 0;
    virtual HRESULT page_Printed(LONG job, LONG page, HDC dc) = 0;
};

// Receives each rendered page of a picture run.
struct IPageImageTarget : IUnknown {
    TAV_INTERFACE(IPageImageTarget, IUnknown, "0A6C3F51-6B0E-4C5B-9D0C-2E7B7B9C1D41")
    virtual HRESULT put_Image(IImage* image) = 0;
};

struct IGhostscript : IUnknown {
    TAV_INTERFACE(IGhostscript, IUnknown, "5435F7A8-56E7-4C0D-BB5F-801D28562C41")
    // S_OK when the library is loaded or loads now, S_FALSE when it cannot be loaded.
    virtual HRESULT is_Available() = 0;
    // The "%%BoundingBox:" of the stream's first 8192 bytes as x1, y1, x2, y2; E_FAIL without one. A null
    // stream answers S_OK and leaves the numbers.
    virtual HRESULT read_BoundingBox(IStream* stream, int box[4]) = 0;
    // Each page rendered at width × height pixels covering the box goes to the target (IPageImageTarget).
    virtual HRESULT render_Image(IStream* stream, const int box[4], int width, int height,
                                 IUnknown* target) = 0;
    // Each page rendered at the context's printable size and printed on it as one page of a document.
    virtual HRESULT print_ToDC(IStream* stream, const int box[4], HDC dc, IPageNotify* notify) = 0;
    // PDF of the PostScript into the target stream.
    virtual HRESULT convert_ToPdf(IStream* target, IStream* stream) = 0;
    virtual HRESULT set_Progress(IProgressSrc* progress) = 0;
};

// The output object of one run: the display callbacks of the run's device, and (as IStream) the input of the
// PostScript to run.
struct IDisplaySink : IUnknown {
    TAV_INTERFACE(IDisplaySink, IUnknown, "75904685-FC02-4E30-863F-2CE95E1A46AB")
    virtual HRESULT open() = 0;
    virtual HRESULT preclose() = 0;
    virtual HRESULT close() = 0;
    virtual HRESULT presize(int width, int height, int raster, unsigned format) = 0;
    virtual HRESULT size(int width, int height, int raster, unsigned format, unsigned char* image) = 0;
    virtual HRESULT sync() = 0;
    virtual HRESULT page(int copies, int flush) = 0;
};

inline constexpr const IID& IID_IGhostscript = IGhostscript::tav_iid;
inline constexpr const IID& IID_IDisplaySink = IDisplaySink::tav_iid;
inline constexpr const IID& IID_IPageNotify = IPageNotify::tav_iid;

namespace TavGraph {

// The bridge object for the interface iid (null and E_NOINTERFACE for one it does not answer); for
// IObjectInfo and IStringable the configuration information.
HRESULT create_Ghostscript(REFIID iid, void** out);

}  // namespace TavGraph
