// Metafiles drawn two ways: by the player (PlayEnhMetaFile) and as a GDI+ image (the picture path), compared
// with each other and with LibreOffice's render of the same file.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdiplus.h"
#include "platform/testing/RunTool.h"

namespace {

namespace fs = std::filesystem;

// Draws metafiles through the player and as GDI+ images and judges the result by its pixels. For
// files on disk, render draws at LibreOffice's page size, scaled_Grey cuts out the ink and scales
// it to kWidth, and rmse gives one distance between two such pictures; copy_Of makes variants with
// one kind of record removed. For single records, EmfPlusFile puts metafiles together byte by byte
// and draw_Picture reads three pixels of the drawing. The helpers leave a metafile handle passed
// to them open, so the test that made or loaded it deletes it. A last test checks the outlines of
// path strings.
constexpr int kWidth = 128;

// Grey levels of a drawing, row by row, 0 black to 1 white.
struct Grey {
    int width = 0, height = 0;
    // Holds width * height levels; an empty vector means there is no picture, which rmse turns
    // into the distance 1.
    std::vector<double> v;
};

// Widens the path byte by byte, so it has to be plain ASCII. The caller deletes the metafile.
HENHMETAFILE load(const fs::path& path) {
    const std::string s = path.string();
    const std::u16string wide(s.begin(), s.end());
    return GetEnhMetaFileW(wide.c_str());
}

// Copies of a metafile with EMF+ records: without them (only its plain records are left to draw), or
// without the plain records that stand in for them (an EMF+-only file: what follows a GetDC record stays).
enum class Keep { Plain, PlusOnly };

HENHMETAFILE copy_Of(HENHMETAFILE emf, Keep keep) {
    // The call without a buffer returns the size needed.
    std::vector<BYTE> bits(GetEnhMetaFileBits(emf, 0, nullptr)), out;
    GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data());
    DWORD records = 0;
    bool handedOver = false;  // the last EMF+ comment ended with GetDC
    for (size_t off = 0; off + 8 <= bits.size();) {
        EMR e;
        std::memcpy(&e, bits.data() + off, 8);
        // A size below 8 would not get past the record's own type and size, and one beyond the end
        // would read outside the bits.
        if (e.nSize < 8 || e.nSize > bits.size() - off) break;
        std::vector<BYTE> r(bits.begin() + static_cast<long>(off),
                            bits.begin() + static_cast<long>(off + e.nSize));
        DWORD signature = 0;
        // The signature follows type, size and data length of 4 bytes each, at offset 12; the
        // first EMF+ record then starts at 16.
        if (e.iType == EMR_GDICOMMENT && e.nSize >= 16) std::memcpy(&signature, r.data() + 12, 4);
        const bool plus = signature == 0x2B464D45;
        bool wanted = e.iType == EMR_HEADER || e.iType == EMR_EOF;
        if (plus) {
            wanted = keep == Keep::PlusOnly;
            WORD type = 0, last = 0;
            // An EMF+ record starts with type (2 bytes), flags (2), size (4) and data size (4).
            // After the loop, last holds the type of the comment's final record.
            for (size_t at = 16; at + 12 <= r.size();) {
                DWORD size;
                std::memcpy(&last, r.data() + at, 2);
                std::memcpy(&size, r.data() + at + 4, 4);
                if (last == 0x4001 && at == 16) type = last;
                // A size smaller than the record's 12-byte head, 0 above all, could keep the loop
                // from moving on.
                if (size < 12) break;
                at += size;
            }
            // The flags of the first record are at 16 + 2 = 18. With the lowest bit cleared the
            // copy counts as EMF+ only and no longer as dual.
            if (type == 0x4001) r[18] &= 0xFE;  // the header's dual flag
            // Set anew by each EMF+ comment, so a later one that does not end with GetDC takes the
            // drawing back.
            handedOver = last == 0x4004;
        } else if (!wanted) {
            wanted = keep == Keep::Plain || handedOver;
        }
        if (wanted) {
            out.insert(out.end(), r.begin(), r.end());
            ++records;
        }
        off += e.nSize;
    }
    // The header still states the byte and record counts of the full file; they must match what
    // was kept. Copying it out and back avoids reading a struct from unaligned bytes.
    ENHMETAHEADER h;
    std::memcpy(&h, out.data(), sizeof(h));
    h.nBytes = static_cast<DWORD>(out.size());
    h.nRecords = records;
    std::memcpy(out.data(), &h, sizeof(h));
    return SetEnhMetaFileBits(static_cast<UINT>(out.size()), out.data());
}

// The height that keeps the frame's proportions at kWidth: a frame of 200 x 100 gives 64. An empty
// frame gives a square, and a very flat one still gets one row.
int height_For(HENHMETAFILE emf) {
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(emf, sizeof(h), &h);
    const double w = static_cast<double>(h.rclFrame.right) - h.rclFrame.left;
    const double hh = static_cast<double>(h.rclFrame.bottom) - h.rclFrame.top;
    return w > 0 && hh > 0 ? std::max(1, static_cast<int>(std::lround(kWidth * hh / w))) : kWidth;
}

// Reads the surface as 32-bit pixels and ignores the top byte, so it needs an RGB24 or ARGB32
// image surface.
Grey grey_Of(cairo_surface_t* s) {
    // Drawing still pending must reach the memory before it is read directly.
    cairo_surface_flush(s);
    Grey g;
    g.width = cairo_image_surface_get_width(s);
    g.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            const double r = (p >> 16) & 0xFF, gr = (p >> 8) & 0xFF, b = p & 0xFF;
            // The weights add up to 1, so white comes out as 1 and black as 0.
            g.v.push_back((0.299 * r + 0.587 * gr + 0.114 * b) / 255.0);
        }
    return g;
}

// The picture path with a clip of the graphics' own draws through the graphics' pixels, not on the context.
enum class Path { Player, Picture, ClippedPicture };

// The size LibreOffice draws the metafile at: its frame on an A4 page of 794 pixels' width, shrunk to fit.
SIZE page_Size(HENHMETAFILE emf) {
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(emf, sizeof(h), &h);
    // The frame is in hundredths of a millimetre; 794 pixels over 210 mm make about 3.78 pixels
    // per millimetre.
    const double perMm = 794 / 210.0;
    double w = (static_cast<double>(h.rclFrame.right) - h.rclFrame.left) / 100.0 * perMm;
    double hh = (static_cast<double>(h.rclFrame.bottom) - h.rclFrame.top) / 100.0 * perMm;
    // The page is 794 x 1123 pixels, and a picture is shrunk but not enlarged. A frame of 420 x
    // 210 mm would be 1588 x 794 pixels, so k is 0.5 and the result 794 x 397.
    const double k = std::min({1.0, 794 / w, 1123 / hh});
    return {static_cast<LONG>(std::max(1L, std::lround(w * k))),
            static_cast<LONG>(std::max(1L, std::lround(hh * k)))};
}

// The box of what is drawn on an image (left, top, width, height): the pixels that are not white.
std::array<double, 4> ink_Box(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Starts as an inside-out box, so the first ink pixel sets all four sides; x1 still at -1
    // afterwards means there was none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            // Channels from 240 up count as white, so a faint edge does not widen the box.
            if ((p & 0xF0F0F0) == 0xF0F0F0) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    // A blank image yields its whole area, which keeps the divisions by the box size in
    // scaled_Grey valid.
    if (x1 < 0) return {0, 0, double(w), double(h)};
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

// What is drawn on an image, cut out and scaled to kWidth x height pixels: LibreOffice places the picture on
// its page in its own way, so drawings are compared by their ink.
Grey scaled_Grey(cairo_surface_t* s, int height) {
    const auto box = ink_Box(s);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The two directions are scaled on their own, so the ink fills the output. Ink 64 pixels wide
    // that starts at x = 30 is scaled by 2, and its column 30 lands on column 0.
    cairo_scale(cr, kWidth / box[2], height / box[3]);
    cairo_set_source_surface(cr, s, -box[0], -box[1]);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    Grey g = grey_Of(out);
    cairo_surface_destroy(out);
    return g;
}

// Draws the metafile into a white image at LibreOffice's size, compared at kWidth pixels' width.
Grey render(HENHMETAFILE emf, Path path, const char* png = nullptr) {
    const SIZE size = page_Size(emf);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(size.cx, size.cy);
    HGDIOBJ old = SelectObject(dc, bm);
    const RECT r{0, 0, size.cx, size.cy};
    if (path == Path::Player) {
        EXPECT_TRUE(PlayEnhMetaFile(dc, emf, &r));
    } else {
        // As the metafile picture does it: the context's clip limited to the picture, then a GDI+ image.
        const int saved = SaveDC(dc);
        // The clip belongs to the saved state and is gone again after RestoreDC below.
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        GpMetafile* m = nullptr;
        EXPECT_EQ(GdipCreateMetafileFromEmf(emf, FALSE, &m), Ok);
        GpGraphics* g = nullptr;
        EXPECT_EQ(GdipCreateFromHDC(dc, &g), Ok);
        if (path == Path::ClippedPicture) {
            EXPECT_EQ(
                GdipSetClipRectI(g, r.left, r.top, r.right - r.left, r.bottom - r.top, CombineModeReplace),
                Ok);
        }
        EXPECT_EQ(GdipDrawImageRectI(g, m, r.left, r.top, r.right - r.left, r.bottom - r.top), Ok);
        // The graphics draws on the context, so it goes before the context's state is restored.
        GdipDeleteGraphics(g);
        GdipDisposeImage(m);
        RestoreDC(dc, saved);
    }
    // The bitmap leaves the context first, because its surface is still read after the context is
    // deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (png) gdi::write_Png(bm, png);
    Grey out = scaled_Grey(gdi::get_BitmapSurface(bm), height_For(emf));
    DeleteObject(bm);
    return out;
}

// The root of the mean squared difference, from 0 for equal pictures to 1 for black against white.
// Pictures of different sizes or without pixels get 1 as well, so a missing render fails a limit
// and cannot pass as a match.
double rmse(const Grey& a, const Grey& b) {
    if (a.width != b.width || a.height != b.height || a.v.empty()) return 1;
    double sum = 0;
    for (size_t i = 0; i < a.v.size(); ++i)
        sum += (a.v[i] - b.v[i]) * (a.v[i] - b.v[i]);
    return std::sqrt(sum / static_cast<double>(a.v.size()));
}

// LibreOffice draws the metafile on an A4 page at its frame size (shrunk to fit); what it drew is cut out
// and scaled to kWidth pixels.
Grey libreoffice_Render(const fs::path& file, HENHMETAFILE emf, const fs::path& folder) {
    // The converter reads a copy in the temporary folder and writes its picture beside it, so the
    // test data folder stays unchanged.
    const fs::path copy = folder / file.filename();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    // A profile of its own keeps this run apart from the user's LibreOffice, and timeout ends it
    // after 180 seconds if it hangs.
    const auto done = tavtest::run_Tool(
        {"timeout", "180", "soffice", "-env:UserInstallation=file://" + (folder / "profile").string(),
         "--headless", "--convert-to", "png", "--outdir", folder.string(), copy.string()});
    EXPECT_EQ(done.status, 0) << done.err;
    fs::path png = copy;
    png.replace_extension(".png");
    cairo_surface_t* page = cairo_image_surface_create_from_png(png.c_str());
    // On failure cairo returns a surface in an error state and not null, so the status is what
    // tells. The empty Grey returned then has the distance 1 from any picture.
    if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(page);
        ADD_FAILURE() << "LibreOffice wrote no picture of " << file;
        return {};
    }
    Grey g = scaled_Grey(page, height_For(emf));
    cairo_surface_destroy(page);
    return g;
}

// A folder for one test, removed with its contents at the end of the scope. The object's address
// and the time in its name keep test processes running side by side apart.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() /
               ("metafile_paths_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                std::to_string(static_cast<long>(std::time(nullptr))));
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The form with an error code does not throw, as a destructor must not.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path kData = TAV_TESTDATA;

// Dual metafiles whose plain records the picture path once drew with thick pens and a wrong clip.
TEST(MetafilePaths, PictureDrawsWhatThePlayerDraws) {
    for (const char* name : {"test-118.emf", "test-109.emf", "EA-test-file-101.emf"}) {
        HENHMETAFILE emf = load(kData / "emf-plus" / name);
        ASSERT_NE(emf, nullptr) << name;
        // Their EMF+ records aside, both paths draw the same plain records into the same rectangle.
        HENHMETAFILE plain = copy_Of(emf, Keep::Plain);
        ASSERT_NE(plain, nullptr) << name;
        // The player's render is the yardstick for the comparisons below. copy_Of keeps the
        // header's frame, so both files give pictures of the same size.
        const Grey player = render(plain, Path::Player);
        EXPECT_LT(rmse(player, render(plain, Path::Picture)), 0.01) << name;
        // With a clip of its own the graphics goes through its pixels, and the limit is a little
        // wider for that.
        EXPECT_LT(rmse(player, render(plain, Path::ClippedPicture)), 0.015) << name << " (clipped)";
        // Nearly zero, since the same plain records are drawn from the full file and from the
        // stripped one.
        EXPECT_LT(rmse(render(emf, Path::Player), player), 1e-9)
            << name << ": the player draws no EMF+ records";
        DeleteEnhMetaFile(plain);
        DeleteEnhMetaFile(emf);
    }
}

// The player draws the plain records, the picture path the EMF+ records; LibreOffice draws the EMF+ ones.
TEST(MetafilePaths, BothPathsAgreeWithLibreOffice) {
    TAV_NEED_TOOLS("soffice", "timeout");
    TempFolder folder;
    struct Case {
        const char* name;
        // In each case the player's limit is at least as wide as the picture path's, because the
        // player draws other records than LibreOffice does.
        double player, picture;  // the largest distance from LibreOffice's render
    };
    for (const Case& c : {Case{"test-118.emf", 0.04, 0.04}, Case{"test-109.emf", 0.035, 0.03},
                          Case{"EA-test-file-101.emf", 0.12, 0.05}}) {
        const fs::path file = kData / "emf-plus" / c.name;
        HENHMETAFILE emf = load(file);
        ASSERT_NE(emf, nullptr) << c.name;
        const Grey lo = libreoffice_Render(file, emf, folder.path);
        EXPECT_LT(rmse(render(emf, Path::Player), lo), c.player) << c.name << " (player)";
        EXPECT_LT(rmse(render(emf, Path::Picture), lo), c.picture) << c.name << " (picture)";
        DeleteEnhMetaFile(emf);
    }
}

// Not a check: TAV_METAFILE_TABLE=<folder> writes both paths' renders and LibreOffice's of every metafile
// with EMF+ records there, with a table of their distances.
TEST(MetafilePaths, WriteComparisonTable) {
    const char* out = std::getenv("TAV_METAFILE_TABLE");
    if (!out) GTEST_SKIP() << "TAV_METAFILE_TABLE not set";
    TempFolder folder;
    std::vector<fs::path> files;
    for (const char* sub : {"emf", "emf-plus"})
        for (const auto& e : fs::directory_iterator(kData / sub))
            if (e.path().extension() == ".emf") files.push_back(e.path());
    // Directory order is unspecified; sorting makes two tables comparable line by line.
    std::sort(files.begin(), files.end());
    // The folder has to exist already, as fopen does not create it.
    FILE* table = std::fopen((fs::path(out) / "table.txt").c_str(), "w");
    ASSERT_NE(table, nullptr);
    for (const fs::path& file : files) {
        HENHMETAFILE emf = load(file);
        if (!emf) continue;
        GpMetafile* m = nullptr;
        // Zeroed, so a file that GDI+ cannot open has no EMF+ type and is skipped below.
        MetafileHeader header{};
        if (GdipCreateMetafileFromEmf(emf, FALSE, &m) == Ok) {
            GdipGetMetafileHeaderFromMetafile(m, &header);
            GdipDisposeImage(m);
        }
        if (header.Type != MetafileTypeEmfPlusDual && header.Type != MetafileTypeEmfPlusOnly) {
            DeleteEnhMetaFile(emf);
            continue;
        }
        const std::string stem = (fs::path(out) / file.stem()).string();
        const Grey player = render(emf, Path::Player, (stem + ".player.png").c_str());
        const Grey picture = render(emf, Path::Picture, (stem + ".picture.png").c_str());
        HENHMETAFILE plain = copy_Of(emf, Keep::Plain);
        const Grey plainPicture = render(plain, Path::Picture, (stem + ".plain-picture.png").c_str());
        DeleteEnhMetaFile(plain);
        // The EMF+-only copy, written beside the renders for LibreOffice to judge it too.
        HENHMETAFILE only = copy_Of(emf, Keep::PlusOnly);
        const fs::path onlyFile = fs::path(out) / (file.stem().string() + "-plus-only.emf");
        std::vector<BYTE> onlyBits(GetEnhMetaFileBits(only, 0, nullptr));
        GetEnhMetaFileBits(only, static_cast<UINT>(onlyBits.size()), onlyBits.data());
        // Written before libreoffice_Render, which takes its input from a file and not from the
        // handle.
        if (FILE* o = std::fopen(onlyFile.c_str(), "wb")) {
            std::fwrite(onlyBits.data(), 1, onlyBits.size(), o);
            std::fclose(o);
        }
        const Grey onlyPicture = render(only, Path::Picture, (stem + "-plus-only.picture.png").c_str());
        const Grey onlyLo = libreoffice_Render(onlyFile, only, folder.path);
        DeleteEnhMetaFile(only);
        // An all-white picture of the same size shows what distance a render gets for drawing
        // nothing; the picture path should come out well below it.
        Grey nothing = onlyLo;
        std::fill(nothing.v.begin(), nothing.v.end(), 1.0);
        std::fprintf(table, "%s %s plus-only: picture %.4f nothing drawn %.4f\n",
                     file.parent_path().filename().c_str(), file.filename().c_str(),
                     rmse(onlyPicture, onlyLo), rmse(nothing, onlyLo));
        const Grey lo = libreoffice_Render(file, emf, folder.path);
        // The first three distances are from LibreOffice's render; the last one is between the two
        // paths on plain records.
        std::fprintf(table, "%s %s player %.4f plain-picture %.4f picture %.4f plain-between %.4f\n",
                     file.parent_path().filename().c_str(), file.filename().c_str(), rmse(player, lo),
                     rmse(plainPicture, lo), rmse(picture, lo), rmse(player, plainPicture));
        DeleteEnhMetaFile(emf);
    }
    std::fclose(table);
}

}  // namespace

namespace {

// Metafiles made for the EMF+ records: a template recorded by GDI gives the header (a 64 x 64 pixel frame on
// the screen's resolution), a black square at (40, 40)-(60, 60) as plain records, and the end record.
class EmfPlusFile {
public:
    // Records the template once and splits it into header, end record and the rest. The rest holds
    // the selection of pen and brush along with the rectangle, so square_ draws the same wherever
    // it is put.
    EmfPlusFile() {
        HDC screen = GetDC(nullptr);
        const double perMmX = double(GetDeviceCaps(screen, HORZRES)) / GetDeviceCaps(screen, HORZSIZE);
        const double perMmY = double(GetDeviceCaps(screen, VERTRES)) / GetDeviceCaps(screen, VERTSIZE);
        ReleaseDC(nullptr, screen);
        // 64 pixels in hundredths of a millimetre are 6400 / pixels per millimetre: at 4 pixels
        // per millimetre that is 1600, or 16 mm.
        const RECT frame{0, 0, static_cast<LONG>(std::lround(6400 / perMmX)),
                         static_cast<LONG>(std::lround(6400 / perMmY))};
        HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        // The right and bottom edges are exclusive, and without a pen GDI draws one pixel less, so
        // 61 ends the square at 60.
        Rectangle(dc, 40, 40, 61, 61);
        HENHMETAFILE emf = CloseEnhMetaFile(dc);
        std::vector<BYTE> bits(GetEnhMetaFileBits(emf, 0, nullptr));
        GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data());
        DeleteEnhMetaFile(emf);
        for (size_t off = 0; off + 8 <= bits.size();) {
            EMR e;
            std::memcpy(&e, bits.data() + off, 8);
            std::vector<BYTE> r(bits.begin() + static_cast<long>(off),
                                bits.begin() + static_cast<long>(off + e.nSize));
            if (e.iType == EMR_HEADER)
                header_ = r;
            else if (e.iType == EMR_EOF)
                eof_ = r;
            else
                square_.insert(square_.end(), r.begin(), r.end());
            off += e.nSize;
        }
    }

    // EMF+ records.
    static std::vector<BYTE> record(WORD type, WORD flags, const std::vector<BYTE>& data) {
        std::vector<BYTE> r(12);
        // The size counts the 12-byte head, the data size does not: fill_Rect has 24 bytes of data
        // and a size of 36.
        const DWORD size = static_cast<DWORD>(12 + data.size()), dataSize = static_cast<DWORD>(data.size());
        std::memcpy(r.data(), &type, 2);
        std::memcpy(r.data() + 2, &flags, 2);
        std::memcpy(r.data() + 4, &size, 4);
        std::memcpy(r.data() + 8, &dataSize, 4);
        r.insert(r.end(), data.begin(), data.end());
        return r;
    }
    // Lays the values end to end in argument order. The type of an argument decides how many bytes
    // it takes, so 1u and 1.0f give 4 each, and callers must write the suffix or cast they need.
    template <class... T>
    static std::vector<BYTE> data(T... values) {
        std::vector<BYTE> d;
        (append(d, values), ...);
        return d;
    }
    // The lowest flag bit marks a dual file. The last two values are the horizontal and vertical
    // resolution, the same 96 dpi by which the page unit case divides.
    static std::vector<BYTE> header(bool dual) {
        return record(0x4001, dual ? 1 : 0, data(0xDBC01002u, 1u, 96u, 96u));
    }
    // Flag 0x8000 says that the first value is a colour and not the number of a brush object; the
    // 1 after it is the count of rectangles.
    static std::vector<BYTE> fill_Rect(ARGB color, float x, float y, float w, float h) {
        return record(0x400A, 0x8000, data(color, 1u, x, y, w, h));
    }

    // The plain records of the black square.
    const std::vector<BYTE>& square() const { return square_; }
    // A GDI comment holding EMF+ records.
    static std::vector<BYTE> comment(const std::vector<std::vector<BYTE>>& records) {
        std::vector<BYTE> body = data(0x2B464D45u);
        for (const auto& r : records)
            body.insert(body.end(), r.begin(), r.end());
        // An EMF record's size must be a multiple of 4.
        while (body.size() % 4)
            body.push_back(0);
        // The record's size covers type, size and data length, 12 bytes more than the body. A lone
        // EMF+ header of 28 bytes gives a body of 32 and a record of 44.
        std::vector<BYTE> c = data(DWORD(EMR_GDICOMMENT), DWORD(12 + body.size()), DWORD(body.size()));
        c.insert(c.end(), body.begin(), body.end());
        return c;
    }

    // The metafile of the pieces (comments and plain records) between the template's header and end.
    HENHMETAFILE make(const std::vector<std::vector<BYTE>>& pieces) const {
        std::vector<BYTE> out = header_;
        // The template's header and end record are counted from the start.
        DWORD records = 2;
        for (const auto& p : pieces) {
            out.insert(out.end(), p.begin(), p.end());
            // A piece may hold several records, as square() does, so they are counted by stepping
            // over their sizes. An empty piece adds none.
            for (size_t off = 0; off + 8 <= p.size(); ++records) {
                DWORD size;
                std::memcpy(&size, p.data() + off + 4, 4);
                off += size;
            }
        }
        out.insert(out.end(), eof_.begin(), eof_.end());
        ENHMETAHEADER h;
        std::memcpy(&h, out.data(), sizeof(h));
        h.nBytes = static_cast<DWORD>(out.size());
        h.nRecords = records;
        std::memcpy(out.data(), &h, sizeof(h));
        return SetEnhMetaFileBits(static_cast<UINT>(out.size()), out.data());
    }

private:
    template <class T>
    static void append(std::vector<BYTE>& d, T v) {
        const auto* b = reinterpret_cast<const BYTE*>(&v);
        d.insert(d.end(), b, b + sizeof(T));
    }
    std::vector<BYTE> header_, eof_, square_;
};

// The status is returned and not checked by draw_Picture, because some tests expect a failure. The
// three points tell apart the red fill at 10..30, the black square at 40..60 and ground that
// neither touches.
struct Drawn {
    GpStatus status;
    COLORREF red, square, outside;  // at (15, 15), (50, 50) and (5, 60)
};

// Draws the metafile as an image of 64 x 64, the size of the template's frame, so a coordinate in
// a record is also the pixel it lands on.
Drawn draw_Picture(HENHMETAFILE emf) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(64, 64);
    HGDIOBJ old = SelectObject(dc, bm);
    GpMetafile* m = nullptr;
    EXPECT_EQ(GdipCreateMetafileFromEmf(emf, FALSE, &m), Ok);
    GpGraphics* g = nullptr;
    EXPECT_EQ(GdipCreateFromHDC(dc, &g), Ok);
    Drawn d{};
    d.status = GdipDrawImageRectI(g, m, 0, 0, 64, 64);
    // The graphics is closed before the pixels are read, so its drawing is finished by then.
    GdipDeleteGraphics(g);
    GdipDisposeImage(m);
    d.red = GetPixel(dc, 15, 15);
    d.square = GetPixel(dc, 50, 50);
    d.outside = GetPixel(dc, 5, 60);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return d;
}

constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);
constexpr ARGB kOpaqueRed = 0xFFFF0000;

TEST(EmfPlusRecords, TheHeaderDecidesWhichRecordsDraw) {
    const EmfPlusFile f;
    using F = EmfPlusFile;
    // Covers 10..30 in both directions, so it colours (15, 15) and leaves (50, 50) alone.
    const auto red = F::fill_Rect(kOpaqueRed, 10, 10, 20, 20);
    struct Case {
        const char* what;
        std::vector<std::vector<BYTE>> pieces;
        COLORREF red, square;
        MetafileType type;
    };
    // The square tells whether plain records were drawn. They are in a file without EMF+ records
    // and after a comment that ends with record 0x4004; in the last case a further EMF+ comment
    // comes in between, and the square stays white again.
    const std::vector<Case> cases = {
        {"plain records only", {f.square()}, kWhite, kBlack, MetafileTypeEmf},
        {"dual: the EMF+ records draw, the plain ones stand in for them",
         {F::comment({F::header(true), red}), f.square()},
         kRed,
         kWhite,
         MetafileTypeEmfPlusDual},
        {"EMF+ only", {F::comment({F::header(false), red})}, kRed, kWhite, MetafileTypeEmfPlusOnly},
        {"plain records after GetDC draw",
         {F::comment({F::header(true), red, F::record(0x4004, 0, {})}), f.square()},
         kRed,
         kBlack,
         MetafileTypeEmfPlusDual},
        {"EMF+ only with plain records after GetDC",
         {F::comment({F::header(false), red, F::record(0x4004, 0, {})}), f.square()},
         kRed,
         kBlack,
         MetafileTypeEmfPlusOnly},
        {"the next EMF+ comment takes the drawing back",
         {F::comment({F::header(true), F::record(0x4004, 0, {})}), F::comment({red}), f.square()},
         kRed,
         kWhite,
         MetafileTypeEmfPlusDual},
    };
    for (const Case& c : cases) {
        HENHMETAFILE emf = f.make(c.pieces);
        ASSERT_NE(emf, nullptr) << c.what;
        MetafileHeader header{};
        // The type is read from the handle itself, independently of the image that draw_Picture
        // creates.
        EXPECT_EQ(GdipGetMetafileHeaderFromEmf(emf, &header), Ok);
        EXPECT_EQ(header.Type, c.type) << c.what;
        const Drawn d = draw_Picture(emf);
        EXPECT_EQ(d.status, Ok) << c.what;
        EXPECT_EQ(d.red, c.red) << c.what;
        EXPECT_EQ(d.square, c.square) << c.what;
        EXPECT_EQ(d.outside, kWhite) << c.what;
        DeleteEnhMetaFile(emf);
    }
}

// Drawn into a recording metafile (an export), where no pixels are: the dual file's plain records are
// recorded, an EMF+-only picture reports that it could not be drawn.
TEST(EmfPlusRecords, ARecordingContextTakesThePlainRecords) {
    const EmfPlusFile f;
    using F = EmfPlusFile;
    const auto red = F::fill_Rect(kOpaqueRed, 10, 10, 20, 20);
    for (const bool dual : {true, false}) {
        HENHMETAFILE emf =
            f.make({F::comment({F::header(dual), red}), dual ? f.square() : std::vector<BYTE>{}});
        ASSERT_NE(emf, nullptr);
        HDC rec = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        GpMetafile* m = nullptr;
        GpGraphics* g = nullptr;
        ASSERT_EQ(GdipCreateMetafileFromEmf(emf, FALSE, &m), Ok);
        ASSERT_EQ(GdipCreateFromHDC(rec, &g), Ok);
        // The recording has no pixels to draw EMF+ records on. The dual file falls back on its
        // plain records, while the other one has none and must say so.
        EXPECT_EQ(GdipDrawImageRectI(g, m, 0, 0, 64, 64), dual ? Ok : GenericError) << dual;
        GdipDeleteGraphics(g);
        GdipDisposeImage(m);
        // Closing ends the recording context, so the graphics on it was deleted first.
        HENHMETAFILE recorded = CloseEnhMetaFile(rec);
        ASSERT_NE(recorded, nullptr);
        ENHMETAHEADER h{};
        GetEnhMetaFileHeader(recorded, sizeof(h), &h);
        if (dual) {
            // An empty recording already has a header and an end record, so more than three means
            // that at least two others came through.
            EXPECT_GT(h.nRecords, 3u) << "the square's records were recorded";
        }
        DeleteEnhMetaFile(recorded);
        DeleteEnhMetaFile(emf);
    }
}

TEST(EmfPlusRecords, TransformsClipsAndSavedStates) {
    const EmfPlusFile f;
    using F = EmfPlusFile;
    // Record 0x402D with flags 0; its data is the shift in x and y.
    const auto translate = [](float dx, float dy) { return F::record(0x402D, 0, F::data(dx, dy)); };
    struct Case {
        const char* what;
        std::vector<std::vector<BYTE>> records;
        COLORREF red, square;
    };
    // A fill of 0..20 shifted by 40 covers (50, 50). The value 7 pairs a restore with its save.
    // The clip from 40 on lets a fill of the whole picture reach (50, 50) but not (15, 15). In
    // inches at 96 dpi, 40 / 96 is pixel 40 and 0.2 is 19.2 pixels, so that fill runs from 40 to
    // about 59.
    const std::vector<Case> cases = {
        {"a translation moves the fill",
         {translate(40, 40), F::fill_Rect(kOpaqueRed, 0, 0, 20, 20)},
         kWhite,
         kRed},
        {"restore brings the saved transform back",
         {F::record(0x4025, 0, F::data(7u)), translate(40, 40), F::record(0x4026, 0, F::data(7u)),
          F::fill_Rect(kOpaqueRed, 10, 10, 20, 20)},
         kRed,
         kWhite},
        {"a clip rectangle limits the fill",
         {F::record(0x4032, 0, F::data(40.0f, 40.0f, 30.0f, 30.0f)), F::fill_Rect(kOpaqueRed, 0, 0, 64, 64)},
         kWhite,
         kRed},
        {"reset clip",
         {F::record(0x4032, 0, F::data(40.0f, 40.0f, 30.0f, 30.0f)), F::record(0x4031, 0, {}),
          F::fill_Rect(kOpaqueRed, 10, 10, 20, 20)},
         kRed,
         kWhite},
        {"a page unit of inches at 96 dpi",
         {F::record(0x4030, 4, F::data(1.0f)), F::fill_Rect(kOpaqueRed, 40 / 96.0f, 40 / 96.0f, 0.2f, 0.2f)},
         kWhite,
         kRed},
    };
    for (const Case& c : cases) {
        // The EMF+ header comes first, in the same comment as the case's records.
        std::vector<std::vector<BYTE>> records{F::header(false)};
        records.insert(records.end(), c.records.begin(), c.records.end());
        HENHMETAFILE emf = f.make({F::comment(records)});
        ASSERT_NE(emf, nullptr) << c.what;
        const Drawn d = draw_Picture(emf);
        EXPECT_EQ(d.red, c.red) << c.what;
        EXPECT_EQ(d.square, c.square) << c.what;
        EXPECT_EQ(d.outside, kWhite) << c.what;
        DeleteEnhMetaFile(emf);
    }
}

// Records this player does not know, or that lie about their sizes, are skipped: never a crash, and an
// EMF+-only picture of which nothing could be drawn reports a failure.
TEST(EmfPlusRecords, UnknownAndBrokenRecordsAreSkipped) {
    const EmfPlusFile f;
    using F = EmfPlusFile;
    const auto red = F::fill_Rect(kOpaqueRed, 10, 10, 20, 20);
    // Announces a million rectangles but carries a single float, so the count has to be checked
    // against the data before it is used.
    auto lying = F::record(0x400A, 0x8000, F::data(kOpaqueRed, 1000000u, 1.0f));
    auto tooLong = red;
    // Byte 4 is the lowest of the size field: 36 becomes 240, far more than is left in the
    // comment.
    tooLong[4] = 0xF0;  // a record size beyond its comment
    struct Case {
        const char* what;
        std::vector<std::vector<BYTE>> records;
        bool dual;
        GpStatus status;
        COLORREF red;
    };
    // An EMF+-only file fails when none of its records drew, while a single good fill makes it Ok.
    // The dual file reports Ok although its broken fill leaves the spot white. The path object
    // claims 500 points and brings none, so the fill that names it has nothing to draw; the red
    // fill after it shows that reading goes on.
    const std::vector<Case> cases = {
        {"an unknown record before a fill", {F::record(0x40FE, 0, F::data(1u, 2u)), red}, false, Ok, kRed},
        {"only an unknown record", {F::record(0x40FE, 0, {})}, false, GenericError, kWhite},
        {"a count beyond the record", {lying}, false, GenericError, kWhite},
        {"a record longer than its comment", {tooLong}, false, GenericError, kWhite},
        {"the same in a dual file", {tooLong}, true, Ok, kWhite},
        {"a path object cut short, then drawn",
         {F::record(0x4008, 0x0300, F::data(0xDBC01002u, 500u, 0u)),
          F::record(0x4014, 0x8000, F::data(kOpaqueRed)), red},
         false,
         Ok,
         kRed},
        {"objects past the table and a pen that is not there",
         {F::record(0x4008, 0x02FF, F::data(1u)), F::record(0x4015, 0x0000, F::data(9u)), red},
         false,
         Ok,
         kRed},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<BYTE>> records{F::header(c.dual)};
        records.insert(records.end(), c.records.begin(), c.records.end());
        HENHMETAFILE emf = f.make({F::comment(records)});
        ASSERT_NE(emf, nullptr) << c.what;
        const Drawn d = draw_Picture(emf);
        EXPECT_EQ(d.status, c.status) << c.what;
        EXPECT_EQ(d.red, c.red) << c.what;
        DeleteEnhMetaFile(emf);
    }
}

}  // namespace

namespace {

// EMF+ strings are drawn as path strings, far from the origin in the units of a printer's resolution.
TEST(PathStrings, HoldTheirGlyphsAnywhereAndAtAnySize) {
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&family), Ok);
    // Counts the outline points of the string at a given place and size. The count depends on the
    // glyphs alone, so a lost or cut-off glyph shows up as a smaller number.
    auto points = [&](float x, float y, float em) {
        GpPath* p = nullptr;
        EXPECT_EQ(GdipCreatePath(FillModeAlternate, &p), Ok);
        const RectF layout{x, y, 2000, 100};
        EXPECT_EQ(GdipAddPathString(p, u"MyN Arial", 9, family, FontStyleRegular, em, &layout, nullptr), Ok);
        INT n = 0;
        GdipGetPointCount(p, &n);
        GdipDeletePath(p);
        return n;
    };
    const int near = points(0, 0, 100);
    // Without this floor, a path that stayed empty everywhere would pass the comparisons below.
    EXPECT_GT(near, 50);
    // At 400 the text is taller than the 100 units of its layout rectangle, and its glyphs must
    // still be complete.
    for (const float em : {12.0f, 100.0f, 400.0f})
        for (const float y : {500.0f, 6334.0f, -9000.0f})
            EXPECT_EQ(points(120, y, em), near) << em << " at " << y;
    GdipDeleteFontFamily(family);
}

}  // namespace
