// Test helpers: rendering metafiles into images and comparing images with reference PNGs by a tolerance.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TavCommon/metafile/CGdiPlusEmfPlayer.h"
#include "platform/gdi/cairo_dc.h"
#include "platform/text/text.h"

namespace tavtest {

// A memory context with a white 32-bit image selected.
struct ImageDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the context came with, kept to be put back before the context goes.
    HGDIOBJ old = nullptr;
    ImageDc(int w, int h, COLORREF background = 0xFFFFFF) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = gdi::CreateImageBitmap(w, h, background);
        old = SelectObject(dc, bitmap);
    }
    // Runs in this order because a bitmap cannot be deleted while a context holds it. The object
    // owns both handles, so hand it on by reference: a copy would release them a second time.
    ~ImageDc() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Callers here only read the surface or write it out, and leave destroying it to the bitmap's
    // owner.
    cairo_surface_t* surface() const { return gdi::get_BitmapSurface(bitmap); }
    COLORREF pixel(int x, int y) const { return GetPixel(dc, x, y); }
};

inline std::filesystem::path source_Dir() {
    return TAV_SOURCE_DIR;
}
// The name is relative to the test data folder and may hold subfolders, as in "emf/test-001.emf".
inline std::filesystem::path testdata(const char* name) {
    return std::filesystem::path(TAV_TESTDATA) / name;
}

// Plays a metafile through the GDI+ player into a white image of the given size.
inline int play_GdiPlus(HENHMETAFILE emf, ImageDc& img, int w, int h,
                        const RenderSettings* settings = nullptr) {
    // A new player for each call, so no settings or drawing state carry over from one metafile to
    // the next.
    CGdiPlusEmfPlayer player;
    if (settings) player.get_Device().get_Settings() = *settings;
    RECT bounds{0, 0, w, h};
    return player.Play(img.dc, emf, 0, &bounds);
}

struct Difference {
    double mean = 0;      // mean absolute channel difference
    double badShare = 0;  // share of pixels with a channel off by more than 64
    bool sizeMatches = false;
};

// Both surfaces must hold 32-bit pixels. For unequal sizes the result keeps its zeros, which look
// like a perfect match, so check sizeMatches first.
inline Difference compare(cairo_surface_t* a, cairo_surface_t* b) {
    Difference d;
    // Cairo may still hold drawing back; flushing completes it before the pixels are read
    // directly.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return d;
    d.sizeMatches = true;
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    double sum = 0;
    long bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The stride counts bytes and may exceed four times the width, so the row is found
            // before the cast to pixels.
            const uint32_t p = reinterpret_cast<const uint32_t*>(pa + y * sa)[x],
                           q = reinterpret_cast<const uint32_t*>(pb + y * sb)[x];
            int worst = 0;
            // Shifts 0, 8 and 16 cover the colour channels; the top byte, alpha or unused, is left
            // out.
            for (int c = 0; c < 24; c += 8) {
                const int diff =
                    std::abs(static_cast<int>((p >> c) & 0xFF) - static_cast<int>((q >> c) & 0xFF));
                sum += diff;
                worst = std::max(worst, diff);
            }
            // The worst channel decides: differences of 70, 0, 0 count as bad, 60, 60, 60 do not.
            if (worst > 64) ++bad;
        }
    d.mean = sum / (3.0 * w * h);
    d.badShare = static_cast<double>(bad) / (static_cast<double>(w) * h);
    return d;
}

// Compares a rendered image with tests/golden/<name>.png; TAV_UPDATE_GOLDEN=1 writes the reference instead.
inline ::testing::AssertionResult matches_Golden(cairo_surface_t* image, const std::string& name) {
    const auto path = source_Dir() / "golden" / (name + ".png");
    // Only the variable's presence counts, so even a value of 0 switches to writing.
    if (std::getenv("TAV_UPDATE_GOLDEN")) {
        cairo_surface_write_to_png(image, path.c_str());
        return ::testing::AssertionSuccess() << "updated " << path;
    }
    cairo_surface_t* ref = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a missing or unreadable file through the surface's status, not by a null
    // pointer, and the error surface is destroyed like any other.
    if (cairo_surface_status(ref) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(ref);
        return ::testing::AssertionFailure() << "no reference " << path;
    }
    // Compare in the same pixel format.
    cairo_surface_t* conv = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(ref), cairo_image_surface_get_height(ref));
    cairo_t* cr = cairo_create(conv);
    cairo_set_source_surface(cr, ref, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const Difference d = compare(image, conv);
    cairo_surface_destroy(conv);
    cairo_surface_destroy(ref);
    if (!d.sizeMatches) return ::testing::AssertionFailure() << name << ": size differs from the reference";
    // Either limit fails the image. In 100 by 100 pixels, 100 pixels off by 255 in one channel
    // give a mean of 0.85 and a share of exactly 0.01, which passes; one more such pixel fails.
    if (d.mean > 2.0 || d.badShare > 0.01) {
        // Goes to the build folder, so the reference stays untouched and the two can be viewed
        // side by side.
        const auto out = std::filesystem::path(TAV_BINARY_DIR) / (name + ".actual.png");
        cairo_surface_write_to_png(image, out.c_str());
        return ::testing::AssertionFailure() << name << ": mean difference " << d.mean << ", "
                                             << d.badShare * 100 << "% pixels off; the image is in " << out;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tavtest
