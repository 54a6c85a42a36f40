// The document view reader's handlers: thumbnails of pictures (their own codecs) and web pages, and office
// documents drawn as an embedded document's page on a hatched ground. The fixtures are made by ImageMagick
// and LibreOffice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Pixelon/codecs/FromFilename.h"
#include "Pixelon/codecs/documents/DocumentViewReader.h"
#include "Pixelon/codecs/documents/OleDocumentHandler.h"
#include "Pixelon/codecs/documents/RenderedDib.h"
#include "Pixelon/codecs/documents/ShellThumbnailHandler.h"
#include "Pixelon/pixels/Rows.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/typeicon.h"

namespace {

using pixelon::CDocumentViewReader;

// Gives pixels from two layouts one form: the 32-bit rows have red first, the thumbnail's DIB has
// blue first.
struct Rgb {
    int red, green, blue;
};

// Red is the lowest byte, so 0xFF0000FF gives 255, 0, 0. The top byte, alpha, is dropped.
Rgb rgb_Of(DWORD rgba) {
    return {int(rgba & 0xFF), int((rgba >> 8) & 0xFF), int((rgba >> 16) & 0xFF)};
}

// A pixel of a thumbnail's bottom-up DIB.
Rgb thumbnail_Pixel(const pixelon::Thumbnail& thumbnail, int x, int y) {
    // DIB rows are padded to a multiple of four bytes. A width of 70 needs 210 bytes and takes
    // 212; a width of 100 needs 300 and takes no padding.
    const std::size_t stride = (std::size_t(thumbnail.width) * 3 + 3) & ~std::size_t(3);
    // The bottom row is stored first, so y counted from the top has to be turned round: in a
    // thumbnail 50 high, y = 25 is stored row 24.
    const BYTE* at =
        thumbnail.bits.data() + std::size_t(thumbnail.height - 1 - y) * stride + 3 * std::size_t(x);
    return {at[2], at[1], at[0]};
}

// The limits leave room for the small colour shifts of lossy formats such as JPEG, yet an even mix
// of red and blue passes neither this check nor is_Blue.
bool is_Red(Rgb c) {
    return c.red > 200 && c.green < 60 && c.blue < 60;
}
bool is_Blue(Rgb c) {
    return c.blue > 200 && c.red < 60 && c.green < 60;
}
bool is_White(Rgb c) {
    return c.red > 240 && c.green > 240 && c.blue > 240;
}

// A picture, red on its left half and blue on its right, written by ImageMagick.
std::u16string two_Colours(const tavtest::TempFolder& folder, const std::string& name, int width, int height,
                           const std::string& format = "") {
    const std::string path = folder.path(name);
    // The canvas starts all red and the rectangle, whose corners are inclusive, covers the right
    // half: at 80 x 40 it runs from 40,0 to 79,39. A format put before the path, as in "BMP3:",
    // makes ImageMagick write that format whatever the extension says.
    const auto made =
        tavtest::run_Tool({"convert", "-size", std::to_string(width) + "x" + std::to_string(height), "xc:red",
                           "-fill", "blue", "-draw",
                           "rectangle " + std::to_string(width / 2) + ",0 " + std::to_string(width - 1) +
                               "," + std::to_string(height - 1),
                           format.empty() ? path : format + ":" + path},
                          {}, 60);
    EXPECT_EQ(made.status, 0) << made.err;
    return text::from_Utf8(path);
}

// A document LibreOffice converts from a source written here ("csv", "rtf", "html" ...).
std::u16string office_Document(const tavtest::TempFolder& folder, const std::string& source,
                               const std::string& content, const std::string& format) {
    folder.write(source, content);
    // The conversion gets a profile inside the test's folder, which keeps it apart from the user's
    // own profile and from a LibreOffice already running with it.
    const auto made = tavtest::run_Tool(
        {"soffice", "-env:UserInstallation=file://" + folder.path("profile"), "--headless", "--norestore",
         "--convert-to", format, "--outdir", folder.path("made"), folder.path(source)},
        {}, 180);
    const std::string stem = source.substr(0, source.rfind('.'));
    // The output takes the source's stem and the part of the format before the colon, so
    // "slides.fodp" with "ppt:MS PowerPoint 97" becomes "made/slides.ppt". A format without a
    // colon is used whole.
    const std::string path = folder.path("made/" + stem + "." + format.substr(0, format.find(':')));
    // The exit status alone is not relied on; the converted file has to exist as well.
    EXPECT_TRUE(made.status == 0 && std::filesystem::exists(path)) << made.out << made.err;
    return text::from_Utf8(path);
}

TEST(ShellThumbnails, PicturesOfEveryKindComeFromTheirCodecs) {
    TAV_NEED_TOOLS("convert");
    tavtest::TempFolder folder;
    struct Case {
        const char* name;
        const char* format;
    };
    // The names cover both spellings of the JPEG-like and TIFF extensions in use here and one in
    // capitals, so a codec has to be found without regard to case.
    for (const Case& c : {Case{"p.gif", ""}, Case{"p.jpeg", ""}, Case{"P.PNG", "png"}, Case{"p.bmp", "BMP3"},
                          Case{"p.tif", ""}, Case{"p.tiff", ""}}) {
        const std::u16string path = two_Colours(folder, c.name, 80, 40, c.format);
        CDocumentViewReader reader;
        ASSERT_TRUE(reader.open(path.c_str())) << c.name;
        // The reader's own size is a square.
        EXPECT_GT(reader.get_Width(), 0) << c.name;
        EXPECT_EQ(reader.get_Width(), reader.get_Height()) << c.name;
        // A small picture is not enlarged: it stands at the target's top-left corner.
        pixelon::RowsHolder rows(pixelon::new_Rows32(100, 50));
        // The picture is 80 x 40 in a target of 100 x 50, so its halves meet at x = 40. The point
        // 78,38 lies just inside its lower right corner, 79,39.
        ASSERT_TRUE(reader.read_Rgba(100, 50, rows.get())) << c.name;
        EXPECT_TRUE(is_Red(rgb_Of(pixelon::pixel_At(rows.get()[20], 10)))) << c.name;
        EXPECT_TRUE(is_Blue(rgb_Of(pixelon::pixel_At(rows.get()[20], 70)))) << c.name;
        EXPECT_TRUE(is_Blue(rgb_Of(pixelon::pixel_At(rows.get()[38], 78)))) << c.name;
    }
}

TEST(ShellThumbnails, LargePicturesShrinkKeepingTheirProportions) {
    TAV_NEED_TOOLS("convert");
    tavtest::TempFolder folder;
    const std::u16string path = two_Colours(folder, "wide.png", 400, 200);
    pixelon::Thumbnail thumbnail;
    // The box is square and the picture twice as wide as high, so the width decides: 400 x 200
    // shrinks by four to 100 x 50, and the halves meet at x = 50.
    ASSERT_EQ(pixelon::make_Thumbnail(path, 100, 100, &thumbnail), S_OK);
    EXPECT_EQ(thumbnail.width, 100);
    EXPECT_EQ(thumbnail.height, 50);
    EXPECT_TRUE(is_Red(thumbnail_Pixel(thumbnail, 5, 25)));
    EXPECT_TRUE(is_Blue(thumbnail_Pixel(thumbnail, 95, 25)));
    // The edge between the halves is averaged, not lost.
    const Rgb edge = thumbnail_Pixel(thumbnail, 49, 25);
    // Column 49 is the last one of the red half. Either pure colour is accepted, but an even mix
    // of about 128, 0, 128 would fail both checks.
    EXPECT_TRUE(is_Red(edge) || is_Blue(edge));

    // A transparent picture stands on white.
    const std::string clear = folder.path("clear.png");
    // "xc:none" is a fully transparent canvas, so any white in the thumbnail comes from the ground
    // put behind it.
    ASSERT_EQ(tavtest::run_Tool({"convert", "-size", "20x20", "xc:none", clear}, {}, 60).status, 0);
    ASSERT_EQ(pixelon::make_Thumbnail(text::from_Utf8(clear), 10, 10, &thumbnail), S_OK);
    EXPECT_TRUE(is_White(thumbnail_Pixel(thumbnail, 5, 5)));

    // A file that is no picture has no thumbnail.
    EXPECT_EQ(pixelon::make_Thumbnail(folder.write("bad.png", "not a picture"), 10, 10, &thumbnail), E_FAIL);
    // The same object still held the white thumbnail from the call before, so empty bits show that
    // a failure clears the old result.
    EXPECT_TRUE(thumbnail.bits.empty());
}

TEST(ShellThumbnails, TheThumbnailOfOneSizeIsMadeOnce) {
    TAV_NEED_TOOLS("convert");
    tavtest::TempFolder folder;
    const std::u16string path = two_Colours(folder, "kept.gif", 80, 40);
    pixelon::CShellThumbnailHandler handler;
    ASSERT_EQ(handler.open(path.c_str()), S_OK);
    std::vector<BYTE> bits;
    ASSERT_TRUE(pixelon::render_Dib(handler, 100, 50, &bits));
    ASSERT_TRUE(pixelon::render_Dib(handler, 100, 50, &bits));
    // Two drawings at one size and one thumbnail made: the second drawing used the kept one.
    EXPECT_EQ(handler.thumbnails_Made(), 1);
    // The kept thumbnail draws without its file; another size asks for the file again.
    std::filesystem::remove(text::to_Utf8(path));
    EXPECT_TRUE(pixelon::render_Dib(handler, 100, 50, &bits));
    EXPECT_FALSE(pixelon::render_Dib(handler, 60, 60, &bits));
    // The attempt at 60 x 60 counts although it failed for want of the file, while the repeated
    // 100 x 50 drawing added nothing.
    EXPECT_EQ(handler.thumbnails_Made(), 2);

    // A path without a file name does not open; a missing file opens, and drawing it fails.
    pixelon::CShellThumbnailHandler other;
    EXPECT_EQ(other.open((folder.wide("") + u"/").c_str()), E_FAIL);
    ASSERT_EQ(other.open(folder.wide("gone.png").c_str()), S_OK);
    EXPECT_FALSE(pixelon::render_Dib(other, 20, 20, &bits));
}

TEST(ShellThumbnails, WebPagesShowTheirFirstPage) {
    TAV_NEED_TOOLS("soffice", "pdftoppm", "pdfinfo");
    tavtest::TempFolder folder;
    const std::string page =
        "<html><body><table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
        "<td bgcolor=\"#ff0000\" height=\"300\">&nbsp;</td></tr></table><p>Ostrelle</p></body></html>\n";
    for (const char* name : {"page.html", "page.asp"}) {
        const std::u16string path = folder.write(name, page);
        // The codec chooser reads web pages through the view reader, and writes none.
        pixelon::CCodec* chosen = FromFilename(path.c_str(), true);
        ASSERT_NE(chosen, nullptr) << name;
        EXPECT_EQ(chosen->get_Width(), chosen->get_Height()) << name;
        // The chooser hands out a plain pointer, so the test has to release the codec itself
        // before the next name is tried.
        chosen->release();
        EXPECT_EQ(FromFilename(path.c_str(), false), nullptr) << name;
        pixelon::Thumbnail thumbnail;
        ASSERT_EQ(pixelon::make_Thumbnail(path, 100, 100, &thumbnail), S_OK) << name;
        // An upright page, as high as the box: red at its top, white below.
        EXPECT_EQ(thumbnail.height, 100) << name;
        // An A4 page 100 high is about 71 wide and a US Letter page about 77, so the limits admit
        // both paper sizes but neither a square nor a landscape page.
        EXPECT_GT(thumbnail.width, 60) << name;
        EXPECT_LT(thumbnail.width, 80) << name;
        // Row 15 falls inside the red table cell, and row 90 far below the single line of text
        // that follows it.
        EXPECT_TRUE(is_Red(thumbnail_Pixel(thumbnail, thumbnail.width / 2, 15))) << name;
        EXPECT_TRUE(is_White(thumbnail_Pixel(thumbnail, thumbnail.width / 2, 90))) << name;
    }
}

// Counts of a target's pixels: grey hatching, white, black, and others.
struct Ground {
    int grey = 0, white = 0, black = 0, other = 0;
};

// The right and bottom edges of the area are not counted, as usual for a RECT, and an empty area
// gives all zeros.
Ground ground_Of(pixelon::Rows rows, const RECT& area) {
    Ground ground;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            // Hatching has to be exactly 0xC0 in each channel, while white and black are ranges.
            // Any other shade, such as the 0x80 of a smoothed letter's edge, counts as other.
            const Rgb c = rgb_Of(pixelon::pixel_At(rows[y], x));
            if (c.red == 0xC0 && c.green == 0xC0 && c.blue == 0xC0)
                ++ground.grey;
            else if (is_White(c))
                ++ground.white;
            else if (c.red < 40 && c.green < 40 && c.blue < 40)
                ++ground.black;
            else
                ++ground.other;
        }
    return ground;
}

// Needs no converter, but it does depend on the machine knowing these office types and having PNG
// icons for them.
TEST(OleDocumentHandler, TypesAndTheirIconsComeFromTheDesktop) {
    // The folder is ignored and the extension is matched without regard to case.
    EXPECT_EQ(win::mime_TypeOfName(u"/letters/Brief.DOC"), "application/msword");
    EXPECT_EQ(win::mime_TypeOfName(u"table.xls"), "application/vnd.ms-excel");
    EXPECT_EQ(win::mime_TypeOfName(u"no-extension"), "");
    EXPECT_EQ(win::mime_TypeOfName(u"odd.qqqzz"), "");
    for (const char16_t* name : {u"a.doc", u"a.rtf", u"a.xls", u"a.ppt"}) {
        const std::string icon = text::to_Utf8(win::type_IconFile(name, pixelon::kDocumentIconSize));
        EXPECT_TRUE(icon.ends_with(".png") && std::filesystem::exists(icon))
            << text::to_Utf8(name) << ": " << icon;
    }
    // An unknown type gives an empty name, not a general icon.
    EXPECT_EQ(win::type_IconFile(u"odd.qqqzz", pixelon::kDocumentIconSize), u"");
}

TEST(OleDocumentHandler, FirstPageOnAHatchedGroundForEveryKind) {
    TAV_NEED_TOOLS("soffice", "pdftoppm", "pdfinfo");
    tavtest::TempFolder folder;
    // RTF gives font sizes in half points, so \\fs160 is 80 points. On an A4 page shrunk to 200
    // pixels high that is still about 19 pixels, enough to leave dark pixels to count.
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs160 OSTRELLE\\par}\n";
    // A presentation as a single flat XML file, which lets the test write it as text and have
    // LibreOffice turn it into a PowerPoint file.
    const std::string slides =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\" "
        "office:mimetype=\"application/"
        "vnd.oasis.opendocument.presentation\"><office:body><office:presentation>"
        "<draw:page draw:name=\"one\"><draw:frame svg:x=\"2cm\" svg:y=\"2cm\" svg:width=\"20cm\" "
        "svg:height=\"4cm\"><draw:text-box><text:p>OSTRELLE</text:p></draw:text-box></draw:frame></draw:page>"
        "</office:presentation></office:body></office:document>\n";
    struct Case {
        std::u16string path;
        bool upright;
    };
    // The list is built before the loop, so all conversions are done by the time the first
    // document is opened.
    const Case cases[] = {
        {folder.write("letter.rtf", rtf), true},
        {office_Document(folder, "word.rtf", rtf, "doc"), true},
        {office_Document(folder, "table.csv", "Name,Jahr\nAnna,1901\nCarl,1903\n", "xls"), true},
        {office_Document(folder, "slides.fodp", slides, "ppt:MS PowerPoint 97"), false},
    };
    for (const Case& c : cases) {
        const std::string name = text::to_Utf8(c.path);
        CDocumentViewReader reader;
        ASSERT_TRUE(reader.open(c.path.c_str())) << name;
        // The reader's size has the page's proportions.
        EXPECT_EQ(reader.get_Width() < reader.get_Height(), c.upright) << name;

        // In a target of other proportions the page stands in the middle, framed, on a hatched ground.
        pixelon::COleDocumentHandler handler;
        ASSERT_EQ(handler.open(c.path.c_str()), S_OK) << name;
        // The target is given the opposite shape to the page, so that margins must appear: left
        // and right of an upright page in 400 x 200, above and below a wide one in 200 x 400.
        const int width = c.upright ? 400 : 200, height = c.upright ? 200 : 400;
        const RECT item = handler.item_Rect(RECT{0, 0, width, height});
        if (c.upright) {
            EXPECT_EQ(item.top, 0);
            EXPECT_EQ(item.bottom, height);
            // An upright page fills the height and is centred across. An A4 page 200 high is about
            // 141 wide, so its middle should be near x = 200; one pixel is allowed for rounding.
            EXPECT_NEAR((item.left + item.right) / 2, width / 2, 1) << name;
        } else {
            EXPECT_EQ(item.left, 0);
            EXPECT_EQ(item.right, width);
            EXPECT_NEAR((item.top + item.bottom) / 2, height / 2, 1) << name;
        }
        pixelon::RowsHolder rows(pixelon::new_Rows32(width, height));
        ASSERT_TRUE(reader.read_Rgba(width, height, rows.get())) << name;
        // The margin below the type's icon in the top-left corner.
        const int icon = pixelon::kDocumentIconSize;
        // Leaves out the icon's square so that nothing but ground is counted: the strip below the
        // icon and left of an upright page, or the strip right of the icon and above a wide one.
        const RECT margin = c.upright ? RECT{0, icon, item.left, height} : RECT{icon, 0, width, item.top};
        const Ground hatched = ground_Of(rows.get(), margin);
        EXPECT_GT(hatched.grey, 0) << name;
        EXPECT_GT(hatched.white, 0) << name;
        // The ground has to consist of its two colours alone, with no smoothed shades between
        // them.
        EXPECT_EQ(hatched.black + hatched.other, 0) << name;
        const Ground corner = ground_Of(rows.get(), RECT{0, 0, icon, icon});
        // Colours other than the ground's two and black must fill more than an eighth of the
        // square, which shows that an icon was drawn. Clear pixels painted black by mistake would
        // push the count below over the same limit.
        EXPECT_GT(corner.other, icon * icon / 8) << name << ": the icon of its type";
        EXPECT_LT(corner.black, icon * icon / 8) << name << ": the icon's clear pixels show the ground";
        // The frame is black all round the page.
        const Ground frame = ground_Of(rows.get(), RECT{item.left, item.top, item.left + 1, item.bottom});
        // The area is one pixel wide, the column at item.left, so the black count has to equal the
        // page's full height.
        EXPECT_EQ(frame.black, item.bottom - item.top) << name;
        // The page is white with some dark writing.
        const Ground page =
            ground_Of(rows.get(), RECT{item.left + 2, item.top + 2, item.right - 2, item.bottom - 2});
        // The area was drawn in by two pixels on each side to keep the black frame out of the
        // count.
        EXPECT_GT(page.white, (item.right - item.left) * (item.bottom - item.top) / 2) << name;
        // Smoothed text is partly grey and falls under other, so both counts are added before
        // asking for more than 20 pixels.
        EXPECT_GT(page.black + page.other, 20) << name;
    }
}

}  // namespace
