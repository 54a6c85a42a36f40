// Text of the PostScript surfaces: codes in order of first use, one record per font name, lines, underline,
// the glyph-name tables and Type 3 font programs, fonts past 256 characters, and whole EPS drawings with
// accents, arcs, polylines, transforms and pictures judged by Ghostscript and poppler.
#include <gtest/gtest.h>

// gcc 12 warns inside its own regex automaton (a known false positive) at -O1.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <string>
#include <vector>

#include "TavCore/postscript/CEpsCanvas.h"
#include "TavCore/postscript/GlyphNames.h"
#include "TavCore/postscript/PdfConversion.h"
#include "TavCore/postscript/PsWriter.h"
#include "TavCore/postscript/Type3Font.h"
#include "TavCore/postscript/tests/ps_fixture.h"
#include "model/IClassInfo.h"
#include "model/IStyledText.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace TavGraph {
namespace {

using pstest::drawn;

// Draws text on bare surfaces and into EPS files, then checks the codes, fonts and placement,
// partly in the PostScript itself and partly in a PDF made from it. A character gets its code when
// first drawn, and the embedded font lists its glyphs in that order, so the expected hex strings
// depend on the order of the calls. Names and font programs are also tested alone, without a
// surface. In the EPS tests `eps` leaves its file in the test's folder, where the outside tools
// and the PDF conversion pick it up. Checks that need a tool follow the plain text checks where
// possible.
int count_Of(const std::string& text, const std::string& what) {
    int n = 0;
    // Each search starts behind the last hit, which requires `what` to be non-empty.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// 300 distinct characters beyond ASCII that DejaVu Sans draws: Latin, Greek and Cyrillic letters.
std::u16string many_Characters() {
    // The ranges add 127, 24, 25, 80 and 64 characters, 320 in all, cut to 300 at the end. The
    // first four come to exactly 256, so index 256 is U+0180, the first character that no longer
    // fits a font of 256 codes.
    std::u16string text;
    for (char16_t c = 0x100; c < 0x17F; ++c)
        text += c;
    for (char16_t c = 0x391; c <= 0x3A9; ++c)
        if (c != 0x3A2) text += c;
    for (char16_t c = 0x3B1; c <= 0x3C9; ++c)
        text += c;
    for (char16_t c = 0x410; c < 0x460; ++c)
        text += c;
    for (char16_t c = 0x180; c < 0x1C0; ++c)
        text += c;
    return text.substr(0, 300);
}

// Gives each test a folder and writes EPS drawings of 1000 by 500 units into it, 500 points wide,
// so one unit is half a point.
class PsText : public testing::Test {
protected:
    // An EPS of the drawing; finish's answer in *ok.
    std::string eps(const std::function<void(CPsCanvas&)>& draw, bool* ok = nullptr,
                    const char* name = "drawing.eps") {
        const std::u16string path = folder_.wide(name);
        {
            // The canvas lives only in this block, so it is gone before the file is read. finish
            // is called explicitly because its answer is what tells a test whether the document
            // was written.
            CEpsCanvas canvas(path.c_str(), CanvasRect{0, 0, 1000, 500}, 500);
            draw(canvas);
            const bool done = canvas.finish();
            if (ok) *ok = done;
        }
        return folder_.read(name);
    }
    // In `style`, 1 selects bold and 4 underline, as the expected names with Bd and Ul show;
    // `orientation` counts tenths of a degree.
    int font(CPsCanvas& c, int height = 20, int style = 0, int orientation = 0) {
        return c.FindFont(u"DejaVu Sans", height, style, RGB(0, 0, 0), orientation);
    }
    tavtest::TempFolder folder_;
};

TEST_F(PsText, CodesFollowFirstUseAndSkipLineEnds) {
    const CanvasRect r{0, 0, 100, 20};
    const std::string out = drawn([&](CPsCanvas& c) {
        // An ASSERT inside the callback leaves only the callback, so the checks after `drawn`
        // still run on whatever was written.
        ASSERT_TRUE(c.SelectFont(font(c)));
        c.TextOut(u"AB", 2, &r);
        c.TextOut(u"BA", 2, &r);
        // The line feed gets no code, so this is <0001> again, the second of the two counted
        // below.
        c.TextOut(u"A\nB", 3, &r);
    });
    EXPECT_NE(out.find("/DejaVuSans findfont 20 scalefont setfont\n"), std::string::npos) << out;
    EXPECT_NE(out.find("<0001> ctext\n"), std::string::npos) << out;
    EXPECT_NE(out.find("<0100> ctext\n"), std::string::npos) << out;
    EXPECT_EQ(count_Of(out, "<0001> ctext\n"), 2) << out;
}

TEST_F(PsText, DrawTextWritesEachLineALineHeightLowerWithOneFactor) {
    const CanvasRect r{0, 0, 200, 100};
    const std::string out = drawn([&](CPsCanvas& c) {
        ASSERT_TRUE(c.SelectFont(font(c)));
        c.DrawText(u"Ab\nA", 4, &r);
    });
    // The groups are x, y, the horizontal factor as two numbers, the vertical factor as two
    // numbers, and the codes. In the codes each character takes two hex digits.
    const std::regex line("(-?\\d+) (-?\\d+) (\\d+) (\\d+) div (\\d+) (\\d+) div <([0-9a-f]*)> ctext\n");
    std::vector<std::smatch> lines;
    // The matches hold iterators into `out`, which must therefore stay alive and unchanged while
    // `lines` is used.
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(*it);
    // Must be an ASSERT, since both entries are indexed below.
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0][7].str(), "0001");
    // "A" on the second line reuses the code 00 it got on the first.
    EXPECT_EQ(lines[1][7].str(), "00");
    EXPECT_EQ(lines[0][4].str(), lines[1][4].str());  // the same horizontal factor
    // The middle of a rectangle that starts at 0 and is 200 wide.
    EXPECT_EQ(lines[0][1].str(), "100");              // centred
    // Page y grows upwards, so the lower line has the smaller value and the difference is
    // positive: somewhat more than the font's height of 20.
    const int step = std::stoi(lines[0][2].str()) - std::stoi(lines[1][2].str());
    EXPECT_GT(step, 20);
    EXPECT_LT(step, 30);
}

TEST_F(PsText, UnderlinedFontsWriteTheBarBelowTheBaseline) {
    const CanvasRect r{0, 0, 100, 20};
    const std::string out = drawn([&](CPsCanvas& c) {
        ASSERT_TRUE(c.SelectFont(font(c, 20, 4)));
        c.TextOut(u"x", 1, &r);
    });
    // The second number must be negative: the bar is drawn downwards from its upper edge.
    const std::regex underline("> (\\d+) (-\\d+) 7 2 roll utext\n");
    EXPECT_TRUE(std::regex_search(out, underline)) << out;
    EXPECT_NE(out.find("/DejaVuSansUl findfont"), std::string::npos);
}

TEST_F(PsText, FontsOfOneNameShareOneEmbeddedFontAndUnusedOnesAreListed) {
    const CanvasRect r{0, 0, 100, 20};
    const std::string out = eps([&](CPsCanvas& c) {
        c.SelectFont(font(c, 20));
        c.TextOut(u"Hi", 2, &r);
        c.SelectFont(font(c, 30));
        c.TextOut(u"Ho", 2, &r);
        c.SelectFont(font(c, 12, 1));  // selected, never drawn
    });
    // Heights 20 and 30 lead to the same font name, so they share one program and differ only in
    // scalefont.
    EXPECT_EQ(count_Of(out, "%%BeginFont: DejaVuSans\n"), 1);
    // Selecting the bold font is enough to have it embedded and listed, even with no text drawn in
    // it.
    EXPECT_EQ(count_Of(out, "%%BeginFont: DejaVuSansBd\n"), 1);
    EXPECT_NE(out.find("/DejaVuSans findfont 30 scalefont setfont"), std::string::npos);
    EXPECT_NE(out.find("%%DocumentSuppliedFonts:\n%%+ DejaVuSans\n%%+ DejaVuSansBd\n"), std::string::npos);
    // The fonts lie in front of the body, and the file still ends with %%EOF.
    EXPECT_LT(out.find("%%EndFont"), out.find("> ctext"));
    EXPECT_EQ(out.substr(out.size() - 6), "%%EOF\n");
    // The prefix test matters because the EPSF marker counts only on the first line.
    EXPECT_EQ(out.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    // 1000 units at a width of 500 points halve both sides, so the height of 500 becomes 250.
    EXPECT_NE(out.find("%%BoundingBox: 0 0 500 250\n"), std::string::npos);
    EXPECT_NE(out.find("%%Title: ("), std::string::npos);
}

TEST(PsGlyphNames, ReadTheListsAndNameTheRestByCode) {
    CGlyphNameTable table;
    // Mixes comments, hexadecimal and decimal codes, a repeated code, a sequence of two characters
    // and a line without a separator, all of which the parser must get through.
    table.parse("# comment\n0041;A\n00E4;adieresis\n65;decimal\n0041;Again\n05D3 05B2;sequence\nbad line\n");
    EXPECT_EQ(table.find(0x41), "A");  // the first name stands
    EXPECT_EQ(table.find(0xE4), "adieresis");
    EXPECT_EQ(table.find(65), "A");    // "65" is decimal, the same code
    EXPECT_EQ(table.find(0x5D3), "");  // sequences name no single character
    // Asking for a name makes one up from the code and keeps it in the table, which is why the
    // plain find after it succeeds too. The order of these two checks matters.
    EXPECT_EQ(table.name_Of(0xE123), "uni0xe123");
    EXPECT_EQ(table.find(0xE123), "uni0xe123");

    struct Case {
        char16_t code;
        const char* name;
    } cases[] = {{0xE4, "adieresis"}, {0x20AC, "Euro"}, {0xE123, "uni0xe123"}, {u' ', "space"}, {u'A', "A"}};
    // The cast makes a failure show the code as a number.
    for (const Case& c : cases)
        EXPECT_EQ(get_GlyphName(c.code), c.name) << static_cast<int>(c.code);
    // 225 is AE in PostScript's standard encoding but an accented a in Unicode, so this lookup
    // does not take Unicode values.
    EXPECT_EQ(get_AsciiGlyphName(225), "AE");
    EXPECT_EQ(get_AsciiGlyphName(65), "A");
}

TEST(PsType3, NamesFontsByFaceAndStyle) {
    // Letters outside ASCII, spaces and hyphens drop out while digits stay, so the third face
    // begins with "rger" and ends in "2" before its suffix. The suffixes stand in the order It,
    // Bd, Ul, and an empty face without a style gives an empty name.
    struct Case {
        const char16_t* face;
        bool italic, bold, underline;
        const char* name;
    } cases[] = {
        {u"Times New Roman", true, true, false, "TimesNewRomanItBd"},
        {u"DejaVu Sans", false, false, true, "DejaVuSansUl"},
        {u"Ärger-Schrift 2", false, true, false, "rgerSchrift2Bd"},
        {u"", false, false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make_PsFontName(c.face, c.italic, c.bold, c.underline), c.name);
}

TEST(PsType3, QuadraticSplinesBecomeCubicsThroughMidpoints) {
    FILE* file = std::tmpfile();
    CPsWriter out(file);
    std::int32_t current[2] = {0, 0};
    // Shifting by 16 turns whole numbers into 16.16 values. The curve runs from (0, 0) with
    // control (3, 3) to (6, 0); the cubic's controls lie two thirds of the way from each end to
    // it, at (2, 2) and (4, 2). The divisor 1 leaves the numbers unscaled.
    const std::int32_t one[] = {3 << 16, 3 << 16, 6 << 16, 0};
    write_QuadSpline(out, current, one, 2, 1);
    // Three points: the first half ends at the middle of the two controls.
    const std::int32_t two[] = {9 << 16, 3 << 16, 12 << 16, 3 << 16, 12 << 16, 0};
    write_QuadSpline(out, current, two, 3, 1);
    // A stream must be repositioned between writing and reading.
    std::rewind(file);
    char buffer[1024] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, n),
              "2.000000e+00 2.000000e+00 4.000000e+00 2.000000e+00 6.000000e+00 0.000000e+00 curveto\n"
              "8.000000e+00 2.000000e+00 9.500000e+00 3.000000e+00 1.050000e+01 3.000000e+00 curveto\n"
              "1.150000e+01 3.000000e+00 1.200000e+01 2.000000e+00 1.200000e+01 0.000000e+00 curveto\n");
    // The end is kept as a 16.16 value, not as the divided coordinate, so the next record can
    // continue from it.
    EXPECT_EQ(current[0], 12 << 16);
}

TEST(PsType3, WritesTheFontProgramWithMetricsAndOutlines) {
    LOGFONTW lf{};
    // A negative height asks for the character height (the em), not the height of the whole cell.
    lf.lfHeight = -100;
    const std::u16string face = u"DejaVu Sans";
    // The structure was zeroed above, so the copied name is terminated without copying a
    // terminator.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    // Without an output only the name is computed from the font selected into the context.
    EXPECT_EQ(write_Type3Font(nullptr, screen, u" ", 1, kType3Divisor), "DejaVuSans");
    FILE* file = std::tmpfile();
    CPsWriter out(file);
    const std::u16string codes = u" H\u00e4";
    EXPECT_EQ(write_Type3Font(&out, screen, codes.data(), 3, kType3Divisor), "DejaVuSans");
    // The old font goes back first, because a font must not be deleted while a context still has
    // it selected.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    EXPECT_NE(text.find("/FontType 3 def\n/FontName (DejaVuSans) def"), std::string::npos);
    // The list's order gives the codes: space is 0, H is 1 and the accented letter is 2.
    EXPECT_NE(text.find("/Encoding [\n/space\n/H\n/adieresis"), std::string::npos);
    // The space has no outline: only its metrics.
    const std::regex space(
        "/space \\{ % Glyph number 0032\n\\S+ 0\\.000000e\\+00 \\S+ \\S+ \\S+ \\S+ setcachedevice\n"
        "0 setlinewidth\n\\} bind def\n");
    EXPECT_TRUE(std::regex_search(text, space)) << text.substr(0, 2000);
    // H: advance about 0.75 em at 614.4 units to the em, and straight outlines.
    const std::regex h("/H \\{ % Glyph number 0072\n(\\S+) ");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, h));
    // 0.752 * 614.4 is about 462, and the tolerance of 15 leaves room for hinting and rounding.
    EXPECT_NEAR(std::stod(m[1].str()), 0.752 * 614.4, 15);
    EXPECT_NE(text.find("lineto\n"), std::string::npos);
    EXPECT_NE(text.find("curveto\n"), std::string::npos);  // the a's bowl
    EXPECT_NE(text.find("/DejaVuSans FontDejaVuSans definefont pop\n%%EndFont\n"), std::string::npos);
}

TEST_F(PsText, CharactersPastTheFirst256GoIntoAFurtherFont) {
    const std::u16string text = many_Characters();
    // The loop below reads 30 characters at a time, so it needs the length to be exactly 300.
    ASSERT_EQ(text.size(), 300u);
    bool ok = false;
    const std::string out = eps(
        [&](CPsCanvas& c) {
            c.SelectFont(font(c, 12));
            // Ten lines of 30; `i` also moves each line down by 30 units, so the lines of height
            // 14 do not overlap.
            for (std::size_t i = 0; i < text.size(); i += 30) {
                const CanvasRect r{10, static_cast<LONG>(10 + i), 900, 14};
                c.TextOut(text.data() + i, 30, &r);
            }
            const CanvasRect mixed{10, 400, 300, 14};
            // Characters 250 to 269 straddle the limit: six have codes in the first font and
            // fourteen in the second, so a single line has to switch fonts.
            const std::u16string both = text.substr(250, 20);
            c.TextOut(both.data(), static_cast<int>(both.size()), &mixed);
        },
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(count_Of(out, "%%BeginFont: DejaVuSans\n"), 1);
    EXPECT_EQ(count_Of(out, "%%BeginFont: DejaVuSans_1\n"), 1);
    EXPECT_NE(out.find("%%+ DejaVuSans_1\n"), std::string::npos);
    // A line from several fonts goes through mtext, which takes pairs of font and codes in an
    // array, so no setfont stands in front of it.
    EXPECT_NE(out.find("/DejaVuSans_1 findfont 12 scalefont <"), std::string::npos);
    EXPECT_NE(out.find("] {show} mtext\n"), std::string::npos);
    TAV_NEED_TOOLS("gs");
    EXPECT_EQ(pstest::gs_Errors(folder_.path("drawing.eps")), "");
}

// An underlined line whose characters lie in two fonts of the name gets the bar under the whole line.
TEST_F(PsText, UnderlinedLinesOfSeveralFontsGetTheBarToo) {
    const std::u16string text = many_Characters();
    bool ok = false;
    const std::string out = eps(
        [&](CPsCanvas& c) {
            c.SelectFont(font(c, 12, 4));
            const CanvasRect first{10, 10, 900, 14};
            // 256 different characters fill the first font of the name completely.
            c.TextOut(text.data(), 256, &first);
            const CanvasRect mixed{10, 100, 300, 14};
            // Six characters already have codes and fourteen open the second font, so this line
            // takes the mtext path.
            c.TextOut(text.data() + 250, 20, &mixed);
        },
        &ok);
    ASSERT_TRUE(ok);
    // The bar is a filled rectangle as wide as the measured line after scaling, starting half that
    // width left of the middle. The groups catch its distance below the baseline and its height,
    // which is negative because it is drawn downwards.
    const std::regex bar(
        "\\] \\{show\\} mtext\nmx mw 2 div msx mul sub my (\\d+) sub moveto mw msx mul 0 rlineto 0 "
        "(-\\d+) rlineto mw msx mul neg 0 rlineto closepath fill\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, bar)) << out.substr(out.find("mtext"), 300);
    EXPECT_GE(std::stoi(m[1].str()), 0);  // a distance below the baseline
    TAV_NEED_TOOLS("gs");
    EXPECT_EQ(pstest::gs_Errors(folder_.path("drawing.eps")), "");
}

// The surface's device makes styled texts that draw through the surface, their outline included.
TEST_F(PsText, TheDeviceDrawsStyledTextsThroughTheSurface) {
    bool ok = false;
    const std::string out = eps(
        [&](CPsCanvas& c) {
            com::ComPtr<ICanvasDevice> device;
            device.Attach(c.CreateDevice(false));
            // The pointer is used straight away, so the callback has to stop here if no device was
            // made.
            ASSERT_NE(device, nullptr);
            com::ComPtr<IClassInfo> info;
            ASSERT_EQ(device->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
            EXPECT_EQ(std::u16string(info->get_ClassName()), u"PsDevice");
            EXPECT_EQ(*info->get_ClassId(), com::make_guid("153CC34E-A817-4701-B278-3C964F849C59"));
            com::ComPtr<IStyledText> text;
            text.Attach(device->new_Text());
            ASSERT_NE(text, nullptr);
            StyledTextSettings style;
            style.face = u"DejaVu Sans";
            style.textColor = RGB(200, 0, 0);
            // An outline in a colour of its own makes the text be written twice, as otext and as
            // ctext; both are looked for below.
            style.outline = true;
            style.outlineColor = RGB(0, 0, 200);
            ASSERT_TRUE(text->set_Style(&style));
            text->set_Size(40);
            text->set_Text(u"Ölberg");
            const CanvasRect r{20, 20, 400, 60};
            // The text gets the surface's device as its target, so what it draws ends up in the
            // EPS.
            EXPECT_EQ(text->draw(device.Get(), &r), S_OK);
        },
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(out.find("otext\n"), std::string::npos) << out;
    EXPECT_NE(out.find("ctext\n"), std::string::npos) << out;
    TAV_NEED_TOOLS("gs");
    EXPECT_EQ(pstest::gs_Errors(folder_.path("drawing.eps")), "");
}

// A small picture as 32-bit rows, bottom row first: red above, blue below.
std::vector<std::vector<BYTE>> picture_Rows(int width, int height) {
    std::vector<std::vector<BYTE>> rows(height, std::vector<BYTE>(width * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel in the order blue, green, red and one unused.
            BYTE* p = &rows[y][x * 4];
            // Rows count from the bottom, so the upper half has the larger y: for a height of 20,
            // rows 10 to 19 are red.
            const bool top = y >= height / 2;
            p[0] = top ? 0 : 255, p[1] = 0, p[2] = top ? 255 : 0, p[3] = 0;
        }
    return rows;
}

// A drawing of every kind: shapes with shadow, connectors, arcs, polylines, a turned and a transformed
// text, accents, a picture; Ghostscript runs it, the PDF made from it keeps only Type 3 fonts and its text.
TEST_F(PsText, WholeDrawingsRunInGhostscriptAndKeepTheirTextInPdf) {
    TAV_NEED_TOOLS("gs", "pdffonts");
    const auto rows = picture_Rows(40, 20);
    // These pointers refer to the buffers in `rows`, which must outlive the DrawBits call and not
    // be resized.
    std::vector<BYTE*> rowPointers;
    for (const auto& row : rows)
        rowPointers.push_back(const_cast<BYTE*>(row.data()));
    bool ok = false;
    const std::string out = eps(
        [&](CPsCanvas& c) {
            c.SetShadowOffset(6);
            c.SelectPen(c.FindPen(2, RGB(0, 0, 128), 0));
            c.SelectBrush(c.FindBrush(RGB(255, 255, 200)));
            const CanvasRect boxes[] = {
                {20, 20, 200, 80}, {260, 20, 200, 80}, {500, 20, 200, 80}, {740, 20, 200, 80}};
            c.DrawRectangle(&boxes[0]);
            c.DrawRoundRect(&boxes[1]);
            c.DrawEllipse(&boxes[2]);
            c.DrawConcave(&boxes[3]);
            const POINT a{120, 100}, b{360, 200};
            c.DrawElbowV(&a, &b);
            c.DrawDoubleCurveH(&a, &b);
            const CanvasRect arcBox{400, 250, 200, 200};
            // From the right end to the top of the box, a quarter of the circle.
            const POINT s{600, 350}, e{500, 250};
            c.DrawArc(&arcBox, &s, &e);
            const POINT centre{800, 350};
            c.MoveTo(&centre);
            c.DrawAngleArc(&centre, 80, 30, 120);
            const POINT line[4] = {{20, 480}, {200, 400}, {300, 480}, {400, 400}};
            c.DrawPolyline(line, 4);
            c.SelectFont(font(c, 24));
            const CanvasRect names{20, 120, 300, 30};
            c.DrawText(u"Müller Ærø Łódź", -1, &names);
            c.SelectFont(font(c, 18, 0, 900));
            // Text reading upwards takes its length from the rectangle's height, hence a narrow,
            // tall box.
            const CanvasRect turned{950, 400, 30, 300};
            c.TextOut(u"Çağlar", -1, &turned);
            c.SelectFont(font(c, 18));
            // A turn by 30 degrees, with cosine 0.866 and sine 0.5, followed by a shift of (100,
            // -50).
            const XFORM rotate{0.8660254f, 0.5f, -0.5f, 0.8660254f, 100, -50};
            c.SetTransform(&rotate);
            const CanvasRect fan{200, 300, 200, 30};
            c.TextOut(u"Fächer", -1, &fan);
            // Without the reset the picture would be placed in the turned space as well.
            c.ResetTransform();
            const CanvasRect pic{600, 420, 80, 40};
            EXPECT_TRUE(c.DrawBits(rowPointers.data(), 40, 20, &pic));
        },
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(out.find("/DCTDecode filter"), std::string::npos);
    EXPECT_EQ(pstest::gs_Errors(folder_.path("drawing.eps")), "");
    const std::u16string pdf = folder_.wide("drawing.pdf");
    ASSERT_EQ(convert_EpsToPdf(pdf.c_str(), folder_.wide("drawing.eps").c_str()), S_OK);
    const std::string fonts = pstest::run("pdffonts '" + folder_.path("drawing.pdf") + "'");
    EXPECT_NE(fonts.find("Type 3"), std::string::npos) << fonts;
    // pdffonts prints two heading lines before its rows, so the line count less 2 is the number of
    // fonts, and each must be of Type 3.
    std::size_t lines = 0;
    for (std::size_t at = fonts.find('\n'); at != std::string::npos; at = fonts.find('\n', at + 1))
        ++lines;
    EXPECT_EQ(count_Of(fonts, "Type 3"), static_cast<int>(lines) - 2) << fonts;  // every font row is Type 3
    const std::string words = pstest::run("pdftotext '" + folder_.path("drawing.pdf") + "' -");
    // Words come out of a Type 3 font only if the glyph names lead back to characters, so this
    // also judges the names of accented letters.
    EXPECT_NE(words.find("Müller"), std::string::npos) << words;
    EXPECT_NE(words.find("Łódź"), std::string::npos) << words;
    if (tavtest::judge_Present("qpdf")) {
        // Starts at 1, so a status that was never set counts as a failure.
        int status = 1;
        pstest::run("qpdf --check '" + folder_.path("drawing.pdf") + "'", &status);
        EXPECT_EQ(status, 0);
    }
}

// Turned text starts where the screen surfaces start it: at the rectangle's top-left corner, reading up (900)
// or down (-900) from there and stretched to the rectangle's height; the screen's text cell is the rectangle
// turned about that corner. Upward text used to be centred on the rectangle's middle, one length too low.
TEST_F(PsText, TurnedTextStartsAtTheCornerAsOnTheScreen) {
    TAV_NEED_TOOLS("pdftotext");
    // An upward word begins at (300, 300) and runs 200 up, so its cell's top is 300 - 200 = 100. A
    // downward word begins at (600, 100) and its cell lies to the left of the corner, at 600 - 30
    // = 570.
    struct Case {
        int orientation;
        const char* word;
        CanvasRect rect;
        CanvasRect cell;  // where the screen surfaces draw the text
    } cases[] = {
        {0, "Level", {100, 100, 150, 30}, {100, 100, 150, 30}},
        {900, "Upward", {300, 300, 30, 200}, {300, 100, 30, 200}},
        {-900, "Downward", {600, 100, 30, 200}, {570, 100, 30, 200}},
    };
    bool ok = false;
    // The returned text is not needed; the file left in the folder is what the tools read.
    eps(
        [&](CPsCanvas& c) {
            for (const Case& k : cases) {
                c.SelectFont(font(c, 18, 0, k.orientation));
                const std::u16string word = text::from_Utf8(k.word);
                c.TextOut(word.c_str(), static_cast<int>(word.size()), &k.rect);
            }
        },
        &ok, "turned.eps");
    ASSERT_TRUE(ok);
    // Ghostscript itself, as the conversion would turn a page of mostly upright text.
    int status = 1;
    // Page turning is switched off, since a rotated page would move the word boxes away from the
    // drawing's coordinates.
    const std::string made = pstest::run(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -dAutoRotatePages=/None "
        "-sDEVICE=pdfwrite -o '" +
            folder_.path("turned.pdf") + "' '" + folder_.path("turned.eps") + "'",
        &status);
    ASSERT_EQ(status, 0) << made;
    const std::string words = pstest::run("pdftotext -bbox '" + folder_.path("turned.pdf") + "' -");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.word);
        // Takes the word's box from pdftotext, whose coordinates count from the page's top-left
        // corner like those of the drawing.
        const std::regex pattern(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
            "yMax=\"([0-9.]+)\">" +
            std::string(k.word) + "</word>");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(words, found, pattern)) << words;
        // Points to drawing units: the 1000-unit drawing is 500 points wide.
        const double left = 2 * std::stod(found[1]), top = 2 * std::stod(found[2]);
        const double right = 2 * std::stod(found[3]), bottom = 2 * std::stod(found[4]);
        // The middle of the word lies in the screen's cell, and the word runs along the cell's length.
        EXPECT_NEAR((left + right) / 2, k.cell.x + k.cell.width / 2.0, 20) << words;
        EXPECT_NEAR((top + bottom) / 2, k.cell.y + k.cell.height / 2.0, 20) << words;
        // A turned word runs along y, so its length is the height of its box.
        const double length = k.orientation ? bottom - top : right - left;
        EXPECT_NEAR(length, k.orientation ? k.cell.height : k.cell.width, 20) << words;
    }
}

// A turned chart: a wide drawing whose names all read upwards. Its PDF page keeps the drawing's width and
// height and no page rotation, where Ghostscript would otherwise turn the page to make the text upright.
TEST_F(PsText, TurnedDrawingMakesAnUprightPdfPage) {
    TAV_NEED_TOOLS("pdfinfo");
    bool ok = false;
    eps(
        [&](CPsCanvas& c) {
            c.SelectFont(font(c, 18, 0, 900));
            for (int column = 0; column < 12; ++column) {
                // The twelfth column starts at 40 + 11 * 80 = 920 and ends at 950. The text starts
                // at y 450 and reaches up to 50, so the whole chart stays inside the 1000 by 500
                // drawing.
                const CanvasRect box{40 + column * 80, 450, 30, 400};
                c.TextOut(u"Person turned", -1, &box);
            }
        },
        &ok, "turned-chart.eps");
    ASSERT_TRUE(ok);
    const std::u16string pdf = folder_.wide("turned-chart.pdf");
    // The conversion itself is under test here, so no rotation option is passed.
    ASSERT_EQ(convert_EpsToPdf(pdf.c_str(), folder_.wide("turned-chart.eps").c_str()), S_OK);
    const std::string info = pstest::run("pdfinfo '" + folder_.path("turned-chart.pdf") + "'");
    EXPECT_EQ(pstest::pdf_Pages(info), 1) << info;
    const std::regex sizePattern("Page size: +([0-9.]+) x ([0-9.]+) pts");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, sizePattern)) << info;
    // 1000 by 500 units at 500 points wide; swapped numbers would mean a page turned on its side.
    EXPECT_NEAR(std::stod(size[1]), 500, 2) << info;
    EXPECT_NEAR(std::stod(size[2]), 250, 2) << info;
    EXPECT_NE(info.find("Page rot:        0"), std::string::npos) << info;
}

TEST_F(PsText, UnwritableOutputsFailTheDocument) {
    // The two cases fail at different moments: a missing folder already prevents opening the file,
    // while /dev/full opens normally and refuses the data when it is written.
    struct Case {
        const char* what;
        std::u16string path;
    } cases[] = {
        {"a folder that does not exist", u"/nonexistent-folder/x.eps"},
        {"a full disk", u"/dev/full"},
    };
    for (const Case& c : cases) {
        CEpsCanvas canvas(c.path.c_str(), CanvasRect{0, 0, 100, 100}, 0);
        canvas.SelectFont(font(canvas));
        const CanvasRect r{0, 0, 50, 20};
        // Drawing goes on as usual even when the output cannot be opened; the failure is reported
        // by finish.
        canvas.TextOut(u"x", 1, &r);
        EXPECT_FALSE(canvas.finish()) << c.what;
    }
}

}  // namespace
}  // namespace TavGraph
