// Small owners of the GDI+ objects the device makes: each keeps the object and the last failing status.
#pragma once

#include <memory>

#include "platform/gdi/gdiplus.h"

template <class T, GpStatus (*Delete)(T*)>
struct CGpWrapper {
    T* obj = nullptr;
    GpStatus status = Ok;
    CGpWrapper() = default;
    CGpWrapper(const CGpWrapper&) = delete;
    CGpWrapper& operator=(const CGpWrapper&) = delete;
    ~CGpWrapper() { reset(); }
    void reset(T* o = nullptr) {
        if (obj) Delete(obj);
        obj = o;
    }
    // Keeps a failing status; a success leaves the stored one alone.
    GpStatus check(GpStatus s) {
        if (s != Ok) status = s;
        return s;
    }
    explicit operator bool() const { return obj != nullptr; }
};

inline GpStatus tav_DisposeImage(GpImage* i) {
    return GdipDisposeImage(i);
}

using CGpGraphics = CGpWrapper<GpGraphics, GdipDeleteGraphics>;
using CGpPen = CGpWrapper<GpPen, GdipDeletePen>;
using CGpBrush = CGpWrapper<GpBrush, GdipDeleteBrush>;
using CGpImage = CGpWrapper<GpImage, tav_DisposeImage>;
using CGpMatrix = CGpWrapper<GpMatrix, GdipDeleteMatrix>;
using CGpRegion = CGpWrapper<GpRegion, GdipDeleteRegion>;
using CGpImageAttributes = CGpWrapper<GpImageAttributes, GdipDisposeImageAttributes>;

// A path and whether EndPath has closed its bracket.
struct CGpPath : CGpWrapper<GpPath, GdipDeletePath> {
    bool ended = false;
};

// A font with the metrics of its GDI twin on the reference context.
struct CGpFont : CGpWrapper<GpFont, GdipDeleteFont> {
    ~CGpFont() {
        if (gdiFont) DeleteObject(gdiFont);
    }
    HFONT gdiFont = nullptr;
    LONG escapement = 0;
    LONG height = 0, ascent = 0, descent = 0, leading = 0;
    DWORD flags = 0;        // 1 underline, 2 strike-out
    double widthScale = 1;  // glyphs narrowed or widened as the LOGFONT's width asks
};

// The current brush and what it was made from, so that it can be made again when colours change.
struct CBrushHolder {
    CGpBrush brush;
    HBRUSH gdiBrush = nullptr;
    bool monoPattern = false;
};

using PenHolder = std::shared_ptr<CGpPen>;
using BrushHolder = std::shared_ptr<CBrushHolder>;
using FontHolder = std::shared_ptr<CGpFont>;
using PathHolder = std::shared_ptr<CGpPath>;
