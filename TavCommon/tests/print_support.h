// Test helpers for printing: a scratch folder, the PDF tools of poppler, device settings of known geometry,
// and a print system that cannot be reached (so the default printer is the PDF file device).
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/printers.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace tavtest {

// Runs before any test: no printer of the machine running the tests takes part.
inline const bool kNoPrintSystem = [] {
    setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    return true;
}();

inline std::string read_File(const std::string& path) {
    return TempFolder::read_File(path);
}

inline void write_File(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A field of pdfinfo's report ("Pages", "Page size"), without the label; empty when it is not there.
inline std::string pdf_Info(const std::string& path, const std::string& field) {
    std::istringstream report(run_Tool({"pdfinfo", path}).out);
    for (std::string line; std::getline(report, line);)
        if (line.rfind(field + ":", 0) == 0) {
            const std::size_t start = line.find_first_not_of(' ', field.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    return {};
}

inline int pdf_Pages(const std::string& path) {
    const std::string pages = pdf_Info(path, "Pages");
    return pages.empty() ? -1 : std::atoi(pages.c_str());
}

// One page of a PDF rendered by pdftoppm at a resolution; the caller destroys the image (null on failure).
inline cairo_surface_t* render_PdfPage(const std::string& path, int page, int dpi) {
    const std::string prefix = path + ".page" + std::to_string(page);
    run_Tool({"pdftoppm", "-png", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
              std::to_string(page), "-singlefile", path, prefix});
    cairo_surface_t* image = cairo_image_surface_create_from_png((prefix + ".png").c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

// The colour of an image pixel as 0xRRGGBB.
inline uint32_t pixel_At(cairo_surface_t* image, int x, int y) {
    cairo_surface_flush(image);
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// The settings of the PDF file device with another paper, margins, orientation or resolution.
inline DeviceMode make_Mode(LONG width, LONG length, PaperMargins margins = {0, 0, 0, 0},
                            SHORT orientation = DMORIENT_PORTRAIT, SHORT resolution = 600) {
    DeviceNames names;
    DeviceMode mode;
    gdi::get_FileDeviceSettings(names, mode);
    mode.dmPaperWidth = width;
    mode.dmPaperLength = length;
    mode.dmMargins = margins;
    mode.dmOrientation = orientation;
    mode.dmResolution = resolution;
    return mode;
}

// The printer of the examples: 600 dpi, a page of 4960 x 7016 pixels printable from (100, 150) over
// 4760 x 6716 pixels.
inline DeviceMode example_Mode() {
    return make_Mode(20997, 29701, PaperMargins{423, 635, 423, 635});
}

}  // namespace tavtest
