// Enhanced metafiles written as Windows metafiles record by record: the drawing's records, the picture they
// give in our own player, in LibreOffice and in Inkscape, each against the enhanced metafile's own picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/wmf.h"
#include "platform/gdi/wmf_records.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace {

constexpr int kPictureWidth = 240, kPictureHeight = 160;

// Top-down RGB pixels of a picture.
using Pixels = std::vector<BYTE>;

// A drawing of most kinds of record: a frame round the picture, shapes with pens and brushes, a path, text in
// a font of its own, a bitmap, and a rectangle under a mapping mode of its own.
HENHMETAFILE record_Drawing() {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, kPictureWidth, kPictureHeight);
    HPEN blue = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 220, 0));
    SelectObject(dc, blue);
    SelectObject(dc, yellow);
    Rectangle(dc, 10, 10, 110, 60);
    // LibreOffice fills hatched brushes plainly: the hatch stays small.
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, 130, 10, 230, 70);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(200, 0, 0));
    SelectObject(dc, hatch);
    Rectangle(dc, 112, 66, 124, 78);
    HPEN green = CreatePen(PS_SOLID, 2, RGB(0, 160, 0));
    SelectObject(dc, green);
    const POINT zigzag[] = {{10, 75}, {40, 95}, {70, 75}, {100, 95}};
    Polyline(dc, zigzag, 4);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    SelectObject(dc, grey);
    SelectObject(dc, GetStockObject(NULL_PEN));
    const POINT triangle[] = {{120, 150}, {140, 100}, {160, 150}};
    Polygon(dc, triangle, 3);
    HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
    SelectObject(dc, teal);
    BeginPath(dc);
    MoveToEx(dc, 20, 110, nullptr);
    LineTo(dc, 100, 110);
    LineTo(dc, 60, 150);
    CloseFigure(dc);
    EndPath(dc);
    FillPath(dc);
    LOGFONTW font{};
    font.lfHeight = -20;
    font.lfWeight = FW_BOLD;
    std::memcpy(font.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
    HFONT face = CreateFontIndirectW(&font);
    SelectObject(dc, face);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, 130, 78, u"Jörg", 4);
    // A 2 × 2 bitmap: red and blue above, green and white below (rows bottom-up).
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const BYTE bits[16] = {0, 255, 0, 255, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0};
    StretchDIBits(dc, 180, 100, 40, 40, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    // Two logical units a pixel.
    SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 50, 50, nullptr);
    SelectObject(dc, yellow);
    Rectangle(dc, 340, 220, 460, 300);
    RestoreDC(dc, -1);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    for (HGDIOBJ object : std::initializer_list<HGDIOBJ>{blue, yellow, red, hatch, green, grey, teal, face})
        DeleteObject(object);
    return emf;
}

Pixels render_Picture(HENHMETAFILE emf) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = gdi::CreateImageBitmap(kPictureWidth, kPictureHeight);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, kPictureWidth, kPictureHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PlayEnhMetaFile(dc, emf, &all);
    Pixels rgb;
    rgb.reserve(std::size_t(kPictureWidth) * kPictureHeight * 3);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
        }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return rgb;
}

std::vector<BYTE> wmf_Of(HENHMETAFILE emf) {
    std::vector<BYTE> bits(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr));
    EXPECT_GT(bits.size(), sizeof(METAHEADER));
    EXPECT_EQ(GetWinMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data(), MM_ANISOTROPIC, nullptr),
              bits.size());
    return bits;
}

// How many records of each function the Windows metafile holds, and the largest record's size in bytes.
std::map<WORD, int> functions_Of(const std::vector<BYTE>& wmf, std::size_t& largest) {
    std::map<WORD, int> functions;
    largest = 0;
    for (std::size_t at = sizeof(METAHEADER); at + 6 <= wmf.size();) {
        DWORD words = 0;
        WORD function = 0;
        std::memcpy(&words, wmf.data() + at, 4);
        std::memcpy(&function, wmf.data() + at + 4, 2);
        ++functions[function];
        largest = std::max<std::size_t>(largest, words * 2);
        if (words < 3 || function == wmf::META_EOF) break;
        at += std::size_t(words) * 2;
    }
    return functions;
}

// The share of pixels of `a` that no pixel of `b` within `radius` matches to the tolerance in every channel:
// other programs place edges and antialiasing a pixel or two apart. With a radius, the picture's frame line
// (where the cut of an outside program's page lies) is left out.
double differing_Share(const Pixels& a, const Pixels& b, int tolerance, int radius = 0) {
    if (a.size() != b.size() || a.empty()) return 1;
    const auto close = [&](std::size_t i, std::size_t j) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[i + c] - b[j + c]) > tolerance) return false;
        return true;
    };
    std::size_t count = 0;
    std::size_t all = 0;
    const int border = radius ? 3 : 0;
    for (int y = border; y < kPictureHeight - border; ++y)
        for (int x = border; x < kPictureWidth - border; ++x) {
            ++all;
            const std::size_t i = 3 * (std::size_t(y) * kPictureWidth + x);
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u >= 0 && v >= 0 && u < kPictureWidth && v < kPictureHeight)
                        found = close(i, 3 * (std::size_t(v) * kPictureWidth + u));
                }
            if (!found) ++count;
        }
    return double(count) / double(all);
}

// A placeable header in front of the records, as the Windows metafile filter writes it.
std::string with_Placeable(const std::vector<BYTE>& wmf) {
    WORD header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, kPictureWidth, kPictureHeight, 96, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        header[10] ^= header[i];
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(wmf.data()), wmf.size());
    return bytes;
}

// The PNG an outside program drew, cut to the drawing (LibreOffice puts it on a page) and brought to the
// picture's size, as RGB bytes.
Pixels read_Png_Pixels(const std::string& png) {
    const std::string raw = png + ".rgb";
    tavtest::run_Shell("timeout 60 convert '" + png + "' -background white -flatten -trim +repage -resize " +
                       std::to_string(kPictureWidth) + "x" + std::to_string(kPictureHeight) +
                       "! -depth 8 'rgb:" + raw + "'");
    const std::string bytes = tavtest::TempFolder::read_File(raw);
    return Pixels(bytes.begin(), bytes.end());
}

class WmfTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        emf_ = record_Drawing();
        ASSERT_NE(emf_, nullptr);
        wmf_ = wmf_Of(emf_);
        expected_ = render_Picture(emf_);
    }
    void TearDown() override { DeleteEnhMetaFile(emf_); }

    HENHMETAFILE emf_ = nullptr;
    std::vector<BYTE> wmf_;
    Pixels expected_;
};

TEST_F(WmfTranslation, EachDrawingBecomesItsOwnRecords) {
    std::size_t largest = 0;
    const auto functions = functions_Of(wmf_, largest);
    for (WORD function : {wmf::META_RECTANGLE, wmf::META_ELLIPSE, wmf::META_POLYLINE, wmf::META_POLYGON,
                          wmf::META_POLYPOLYGON, wmf::META_EXTTEXTOUT, wmf::META_CREATEFONTINDIRECT,
                          wmf::META_CREATEPENINDIRECT, wmf::META_CREATEBRUSHINDIRECT, wmf::META_STRETCHDIB,
                          wmf::META_SAVEDC, wmf::META_RESTOREDC})
        EXPECT_GT(functions.count(function), 0u) << std::hex << function;
    // The one bitmap is the 2 × 2 one: no record holds a picture of the whole drawing.
    EXPECT_EQ(functions.at(wmf::META_STRETCHDIB), 1);
    EXPECT_LT(largest, 200u);
    METAHEADER header{};
    std::memcpy(&header, wmf_.data(), sizeof header);
    EXPECT_EQ(header.mtSize * 2u, wmf_.size());
    EXPECT_EQ(header.mtMaxRecord * 2u, largest);
}

TEST_F(WmfTranslation, OurPlayerDrawsWhatTheEnhancedMetafileDraws) {
    HENHMETAFILE back = SetWinMetaFileBits(static_cast<UINT>(wmf_.size()), wmf_.data(), nullptr, nullptr);
    ASSERT_NE(back, nullptr);
    const Pixels played = render_Picture(back);
    DeleteEnhMetaFile(back);
    EXPECT_LT(differing_Share(expected_, played, 64), 0.02);
}

TEST_F(WmfTranslation, LibreOfficeAndInkscapeDrawWhatTheEnhancedMetafileDraws) {
    TAV_NEED_TOOLS("soffice", "inkscape", "convert");
    tavtest::TempFolder folder;
    const std::string wmf = folder.file("drawing.wmf", with_Placeable(wmf_));
    if (const char* keep = std::getenv("TAV_WMF_KEEP"))
        tavtest::TempFolder::write_To(keep, with_Placeable(wmf_));
    tavtest::run_Shell("timeout 180 soffice -env:UserInstallation=file://" + folder.path("profile") +
                       " --headless --convert-to png --outdir '" + folder.path("lo") + "' '" + wmf +
                       "' >/dev/null 2>&1");
    tavtest::run_Shell("timeout 120 inkscape '" + wmf + "' --export-type=png --export-filename='" +
                       folder.path("inkscape.png") + "' >/dev/null 2>&1");
    // Fonts and edges are drawn by other hands: the boxes, lines, fills and the bitmap must agree.
    for (const std::string& png : {folder.path("lo/drawing.png"), folder.path("inkscape.png")}) {
        SCOPED_TRACE(png);
        const Pixels drawn = read_Png_Pixels(png);
        if (const char* keep = std::getenv("TAV_WMF_KEEP")) {
            const std::string head =
                "P6\n" + std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) + "\n255\n";
            tavtest::TempFolder::write_To(std::string(keep) + ".expected.ppm",
                                          head + std::string(expected_.begin(), expected_.end()));
            tavtest::TempFolder::write_To(png.substr(png.rfind('/') + 1) + ".drawn.ppm",
                                          head + std::string(drawn.begin(), drawn.end()));
        }
        EXPECT_LT(differing_Share(expected_, drawn, 96, 2), 0.02);
        EXPECT_LT(differing_Share(drawn, expected_, 96, 2), 0.02);
    }
}

// Text goes to Windows-1252; the chart's signs that it lacks become their nearest letters.
TEST(WmfTranslationOfText, TextIsWrittenInWindows1252) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    TextOutW(dc, 5, 5, u"\u2605 J\u00F6rg \u20AC\u2020\u4E2D", 10);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    const std::vector<BYTE> wmf = wmf_Of(emf);
    DeleteEnhMetaFile(emf);
    std::string text;
    for (std::size_t at = sizeof(METAHEADER); at + 6 <= wmf.size();) {
        DWORD words = 0;
        WORD function = 0, count = 0, options = 0;
        std::memcpy(&words, wmf.data() + at, 4);
        std::memcpy(&function, wmf.data() + at + 4, 2);
        if (function == wmf::META_EXTTEXTOUT) {
            std::memcpy(&count, wmf.data() + at + 10, 2);
            std::memcpy(&options, wmf.data() + at + 12, 2);
            const std::size_t from = at + 14 + ((options & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 0);
            text.assign(reinterpret_cast<const char*>(wmf.data() + from), count);
        }
        if (words < 3 || function == wmf::META_EOF) break;
        at += std::size_t(words) * 2;
    }
    EXPECT_EQ(text, "* J\xF6rg \x80\x86?");
}

// Metafiles of other programs (every mapping mode, fonts, bitmaps, damaged records) translate and play back.
TEST(WmfTranslationOfRealFiles, EveryTestMetafileBecomesAWindowsMetafileThatPlays) {
    int translated = 0;
    for (const char* folder : {"emf", "emf-plus", "emf-fuzz"}) {
        const std::filesystem::path dir = std::filesystem::path(TAV_TESTDATA) / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".emf") continue;
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = tavtest::TempFolder::read_File(entry.path().string());
            HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()),
                                                  reinterpret_cast<const BYTE*>(bytes.data()));
            if (!emf) continue;
            const UINT length = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr);
            std::vector<BYTE> wmf(length);
            if (length && GetWinMetaFileBits(emf, length, wmf.data(), MM_ANISOTROPIC, nullptr) == length) {
                HENHMETAFILE back = SetWinMetaFileBits(length, wmf.data(), nullptr, nullptr);
                EXPECT_NE(back, nullptr);
                if (back) render_Picture(back);
                DeleteEnhMetaFile(back);
                ++translated;
            }
            DeleteEnhMetaFile(emf);
        }
    }
    if (std::filesystem::is_directory(std::filesystem::path(TAV_TESTDATA) / "emf")) {
        EXPECT_GT(translated, 90);
    }
}

}  // namespace
