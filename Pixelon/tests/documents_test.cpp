// The document view reader: PDF pages rendered through pdftoppm, and files nothing here can draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Pixelon/codecs/FromFilename.h"
#include "Pixelon/codecs/documents/DocumentViewReader.h"
#include "Pixelon/codecs/documents/OfficeConversion.h"
#include "Pixelon/codecs/documents/OleDocumentHandler.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"

namespace {

using pixelon::CDocumentViewReader;

// Runs a program to its end; true when it exits with 0.
bool run(std::vector<std::u16string> arguments) {
    win::ProcessStart start;
    start.arguments = std::move(arguments);
    PROCESS_INFORMATION process{};
    // A program that cannot be started counts as failed, just like one that exits with a code
    // other than 0.
    if (!win::start_Process(start, &process)) return false;
    // The wait has no time limit, so the program must end by itself without waiting for input.
    WaitForSingleObject(process.hProcess, INFINITE);
    // Starting from 1 makes the result false when the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code == 0;
}

TEST(DocumentViewReader, PdfFirstPageBecomesRows) {
    TAV_NEED_TOOLS("pdftoppm", "gs");
    tavtest::TempFolder folder;
    // Page one: red left half, blue right half; page two green.
    std::u16string ps = folder.write("page.ps",
                                     "%!PS\n<< /PageSize [200 100] >> setpagedevice\n"
                                     "1 0 0 setrgbcolor 0 0 100 100 rectfill\n"
                                     "0 0 1 setrgbcolor 100 0 100 100 rectfill showpage\n"
                                     "0 1 0 setrgbcolor 0 0 200 100 rectfill showpage\n");
    std::u16string pdf = folder.wide("page.pdf");
    // -dNOPAUSE and -dBATCH keep Ghostscript from stopping after a page or at its prompt. Without
    // them the endless wait in run could hang the test.
    ASSERT_TRUE(run({u"gs", u"-q", u"-dNOPAUSE", u"-dBATCH", u"-dSAFER", u"-sDEVICE=pdfwrite",
                     u"-sOutputFile=" + pdf, ps}));

    CDocumentViewReader reader;
    ASSERT_TRUE(reader.open(pdf.c_str()));
    EXPECT_GT(reader.get_Width(), 0);
    EXPECT_GT(reader.get_Height(), 0);
    // 40 by 20 keeps the 2:1 shape of the 200 by 100 page, so the colour border at x = 100 lands
    // at pixel column 20.
    pixelon::RowsHolder rows(pixelon::new_Rows32(40, 20));
    ASSERT_TRUE(reader.read_Rgba(40, 20, rows.get()));
    struct Probe {
        int x, y;
        DWORD rgba;
    };
    // Red is the lowest byte of a pixel, so 0xFF0000FF is opaque red and 0xFFFF0000 opaque blue.
    // Columns 2 and 18 lie left of the border at 20, columns 22 and 38 right of it. Page two would
    // give green at all four points.
    for (const Probe& p : {Probe{2, 2, 0xFF0000FF}, Probe{18, 17, 0xFF0000FF}, Probe{22, 2, 0xFFFF0000},
                           Probe{38, 18, 0xFFFF0000}})
        EXPECT_EQ(pixelon::pixel_At(rows.get()[p.y], p.x), p.rgba) << p.x << "," << p.y;
    // Closing keeps the document: it reads again.
    EXPECT_TRUE(reader.close());
    EXPECT_TRUE(reader.read_Rgba(40, 20, rows.get()));

    // The codec chooser reads other files through the view reader and writes none.
    pixelon::CCodec* chosen = FromFilename(pdf.c_str(), true);
    ASSERT_NE(chosen, nullptr);
    EXPECT_GT(chosen->get_Width(), 0);
    chosen->release();
    EXPECT_EQ(FromFilename(pdf.c_str(), false), nullptr);
}

TEST(DocumentViewReader, PdfThatDoesNotRenderFailsTheRead) {
    TAV_NEED_TOOLS("pdftoppm");
    tavtest::TempFolder folder;
    std::u16string path = folder.write("broken.PDF", "not a PDF document\n");
    CDocumentViewReader reader;
    // Opening succeeds although the content is no PDF, so the bad content shows up in read_Rgba
    // and not here. The upper-case extension is accepted too.
    ASSERT_TRUE(reader.open(path.c_str()));
    pixelon::RowsHolder rows(pixelon::new_Rows32(8, 8));
    EXPECT_FALSE(reader.read_Rgba(8, 8, rows.get()));
}

TEST(DocumentViewReader, FilesWithoutAViewerDoNotOpen) {
    tavtest::TempFolder folder;
    pixelon::RowsHolder rows(pixelon::new_Rows32(4, 4));
    // One name has an extension without a viewer, the other has no extension at all.
    for (const char* name : {"notes.xyz", "README"}) {
        std::u16string path = folder.write(name, "some text\n");
        CDocumentViewReader reader;
        EXPECT_FALSE(reader.open(path.c_str())) << name;
        EXPECT_EQ(FromFilename(path.c_str(), true), nullptr) << name;
        // Reading after a failed open must report failure as well.
        EXPECT_FALSE(reader.read_Rgba(4, 4, rows.get())) << name;
    }
}

// A Word document that LibreOffice writes from a small RTF: one line of large black letters.
std::u16string word_Document(const tavtest::TempFolder& folder, const std::string& name) {
    // \fs counts half points, so 160 gives letters of 80 points, large enough to leave many dark
    // pixels on a small rendering.
    folder.write(name + ".rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs160 OSTRELLE\\par}\n");
    // A profile of its own inside the temporary folder keeps this run apart from a LibreOffice
    // that is already open under the user's profile.
    const tavtest::ToolResult made = tavtest::run_Tool(
        {"soffice", "-env:UserInstallation=file://" + folder.path("profile"), "--headless", "--norestore",
         "--convert-to", "doc", "--outdir", folder.path(""), folder.path(name + ".rtf")},
        {}, 180);
    // An empty string tells the caller that the conversion failed.
    return made.status == 0 ? folder.wide(name + ".doc") : std::u16string();
}

// The dark pixels of the rows inside the rectangle.
int dark_Pixels(pixelon::Rows rows, const RECT& area) {
    // The right and bottom edges are not counted. Nothing checks the rectangle against the rows,
    // so it must lie inside them.
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const DWORD pixel = pixelon::pixel_At(rows[y], x);
            // All three colour bytes must be below 96. Pure red, with one byte at 255, is
            // therefore not dark, and the fourth byte plays no part.
            if ((pixel & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && ((pixel >> 16) & 0xFF) < 96) ++dark;
        }
    return dark;
}

TEST(DocumentViewReader, OfficeDocumentShowsItsFirstPageConvertedOnce) {
    TAV_NEED_TOOLS("soffice", "pdftoppm");
    tavtest::TempFolder folder;
    const std::u16string doc = word_Document(folder, "letter");
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(pixelon::is_OfficeDocument(doc));

    CDocumentViewReader reader;
    ASSERT_TRUE(reader.open(doc.c_str()));
    // 210 by 297 is the shape of an upright A4 page.
    constexpr int kWidth = 210, kHeight = 297;
    pixelon::RowsHolder rows(pixelon::new_Rows32(kWidth, kHeight));
    ASSERT_TRUE(reader.read_Rgba(kWidth, kHeight, rows.get()));
    // The letters stand in the top part of a white page, inside the page's black frame.
    pixelon::COleDocumentHandler page;
    // A second handler opens the same document just to tell where the page lies within the
    // picture.
    ASSERT_EQ(page.open(doc.c_str()), S_OK);
    const RECT item = page.item_Rect(RECT{0, 0, kWidth, kHeight});
    // Two pixels less on each side leave the black frame out of the count.
    const RECT inside{item.left + 2, item.top + 2, item.right - 2, item.bottom - 2};
    const int dark = dark_Pixels(rows.get(), inside);
    EXPECT_GT(dark, 100);
    // The upper limit is 210 * 297 / 4 = 15592 pixels, so a mostly black picture fails as surely
    // as an empty one.
    EXPECT_LT(dark, kWidth * kHeight / 4);
    const RECT top{inside.left, inside.top, inside.right, inside.top + (inside.bottom - inside.top) / 3};
    // More than nine tenths of the dark pixels must stand in the top third. With 1000 dark pixels
    // in all, that means at least 901.
    EXPECT_GT(dark_Pixels(rows.get(), top), dark * 9 / 10);

    // The conversion is kept: the same PDF again, not written anew.
    std::u16string first, again;
    ASSERT_EQ(pixelon::convert_ToPdf(doc.c_str(), &first), S_OK);
    // The same path alone would not show a file rewritten under its old name, so the write time is
    // compared too.
    const auto written = std::filesystem::last_write_time(text::to_Utf8(first));
    ASSERT_EQ(pixelon::convert_ToPdf(doc.c_str(), &again), S_OK);
    EXPECT_EQ(again, first);
    EXPECT_EQ(std::filesystem::last_write_time(text::to_Utf8(again)), written);
}

TEST(DocumentViewReader, OfficeDocumentWithoutLibreOfficeDoesNotOpen) {
    tavtest::TempFolder folder;
    const std::u16string doc = folder.write("unseen.rtf", "{\\rtf1\\ansi never converted\\par}\n");
    const char* searched = std::getenv("PATH");
    // The text is copied because the later setenv may invalidate the pointer that getenv returned.
    const std::string saved = searched ? searched : "";
    // With the temporary folder as the whole search path, no soffice can be found there.
    setenv("PATH", folder.path("").c_str(), 1);
    // The text is not empty at first, so the check below proves that a failed conversion clears
    // it.
    std::u16string pdf = u"left";
    const HRESULT converted = pixelon::convert_ToPdf(doc.c_str(), &pdf);
    CDocumentViewReader reader;
    const bool opened = reader.open(doc.c_str());
    // The search path comes back before the results are checked, so that later tests in this
    // process find their tools again.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(converted, E_FAIL);
    EXPECT_TRUE(pdf.empty());
    EXPECT_FALSE(opened);
    // Neither a missing file nor a folder converts.
    EXPECT_EQ(pixelon::convert_ToPdf(folder.wide("missing.doc").c_str(), &pdf), E_FAIL);
    // An empty name gives the path of the temporary folder itself.
    EXPECT_EQ(pixelon::convert_ToPdf(folder.wide("").c_str(), &pdf), E_FAIL);
}

}  // namespace
