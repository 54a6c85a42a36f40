// A chart as pixels: rendered in horizontal bands into 32-bit pixels held in an anonymous mapping, so a chart
// of any size needs only one band's screen bitmap; written to a raster file, or held as an image object.
#pragma once

#include <cstdint>

#include "platform/gdi/IDisplayImage.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/types.h"

struct IProgressSrc;

namespace TavGraph {

class CGraphTree;

// The rendered pixels: rows of width × 4 bytes (blue, green, red, a fourth byte) in an anonymous mapping.
class CBandPixels {
public:
    CBandPixels() = default;
    ~CBandPixels();
    CBandPixels(const CBandPixels&) = delete;
    CBandPixels& operator=(const CBandPixels&) = delete;

    // False when the size meets the image library's pixel ceiling or the memory cannot be had.
    bool allocate(int width, int height);
    // Maps rows first to first + count - 1 (one view at a time); null when they cannot be mapped.
    BYTE* map_Rows(int first, int count);
    void unmap();
    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t stride() const { return static_cast<std::size_t>(width_) * 4; }

private:
    win::COwnedHandle mapping_;
    void* view_ = nullptr;
    std::size_t viewStart_ = 0;
    int width_ = 0, height_ = 0;
};

struct BandOptions {
    bool topDown = true;     // rows stored top row first, else bottom row first
    bool printer = true;     // the surfaces report a printer and draw in print quality
    bool antiAlias = false;  // drawn at about twice the size and smoothed
    bool margin = false;     // a blank border round the chart, as the exported files have
};

// The blank border of an exported chart on every side, in the chart's units at 1:1: room for the outer
// boxes' frames and shadows, which reach past the chart's size.
LONG export_Margin(CGraphTree& chart);
// The same at the chart's present zoom.
LONG scaled_ExportMargin(CGraphTree& chart);

// Moves the chart right and down by a margin while an exported file is drawn, and back when it goes; the
// file's extent grows by twice the margin.
class CMarginShift {
public:
    CMarginShift(CGraphTree& chart, LONG margin);
    ~CMarginShift();
    CMarginShift(const CMarginShift&) = delete;
    CMarginShift& operator=(const CMarginShift&) = delete;

private:
    CGraphTree& chart_;
    LONG margin_;
};

// A missing side (0) follows the chart's aspect (the margin's included when asked); false when the chart has
// no extent or a side stays below 1.
bool complete_Size(CGraphTree& chart, int& width, int& height, bool margin = false);
// Output rows per band for a memory budget, an oversampled row's bytes and anti-aliasing; at least 1.
int band_Rows(std::uint64_t budget, std::uint64_t rowBytes, bool antiAlias);
// The oversampled length of an output length.
inline int oversampled(int n, bool antiAlias) {
    return antiAlias ? 2 * n + 3 : n;
}

// Renders the chart band by band; false when the screen has fewer than 8 bits per pixel, a step fails or the
// progress reports a cancel (after the band in progress).
bool render_Bands(CGraphTree& chart, int width, int height, const BandOptions& options,
                  IProgressSrc* progress, CBandPixels& pixels);

// The chart as a raster file of the path's type (a missing side follows the aspect). Palette: the writer's
// 256-colour operation. False when nothing was written or the user cancelled.
bool export_Bitmap(CGraphTree& chart, const char16_t* path, int width, int height, bool antiAlias,
                   bool palette, IProgressSrc* progress);

// The chart as an image object (anti-aliased, draft, rows bottom row first); E_FAIL when it cannot be
// rendered.
HRESULT create_Image(CGraphTree& chart, int width, int height, IDisplayImage** out);

}  // namespace TavGraph
