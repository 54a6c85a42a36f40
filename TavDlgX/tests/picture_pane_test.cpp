// The picture pane: a picture file shown and zoomed, a broken file refused, the metafile copy's scale, export
// by extension with its size question, the clipboard's metafile rendered when asked, and print preview
// waiting for a layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/slider.h>

#include "Pixelon/services/FilterManagers.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "TavCommon/printing/PrintFactories.h"
#include "TavCommon/tests/picture_support.h"
#include "TavControls/PictureCtrl.h"
#include "TavControls/PictureZoomCtrl.h"
#include "TavCore/printing/IPrintable.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/picture/CGraph2Dlg.h"
#include "TavDlgX/picture/CPictureDlg.h"
#include "TavOpt/dialogs/SizeDialogs.h"
#include "appcontext/CAppContext.h"
#include "model/IDocumentFile.h"
#include "model/IEmbeddedDialog.h"
#include "model/IExport.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphHitTest.h"
#include "model/IGraphTree2.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/clipboard.h"
#include "platform/com/dataobject.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/print.h"
#include "platform/gdi/scopes.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Notify.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/file.h"

// Two fixtures put a pane into a shown frame and drive it by commands, interface queries and
// direct calls. The picture tests mostly hand the pane a fake picture that records its render
// calls and can be told to fail; the chart tests share one family tree, loaded once for the suite,
// and chart a person found in it. A dialog's answer is set up before the call that opens the
// dialog and is kept in a block around that call. Written pictures and PDFs are judged by
// command-line tools, so those tests need the tools installed. Both fixtures change the process's
// current folder while they live.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

using tavtest::CFakePicture;

// The path is narrowed character by character, so it has to be plain ASCII. A file that cannot be
// opened reads as an empty string, which the export test relies on after a cancelled size
// question.
std::string read_Bytes(const std::u16string& path) {
    std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An existing file is replaced. The stream closes on return, so the bytes are on disk before the
// pane opens the file.
void write_Bytes(const std::u16string& path, const std::string& bytes) {
    std::ofstream out(std::string(path.begin(), path.end()), std::ios::binary);
    out << bytes;
}

// A person's portrait: a small bitmap file with a blue square on white.
std::string portrait_File(const std::u16string& path) {
    wxInitAllImageHandlers();
    wxImage image(60, 40);
    image.SetRGB(wxRect(0, 0, 60, 40), 255, 255, 255);
    image.SetRGB(wxRect(20, 10, 20, 20), 0, 0, 200);
    image.SaveFile(ui::to_Wx(path), wxBITMAP_TYPE_BMP);
    // Reading the file back also tells whether it was saved: a failed save gives an empty string,
    // which the first test asserts against. The broken-file test cuts these bytes in half.
    return read_Bytes(path);
}

// The options library loads from the program folder, as in the program.
class InBinFolder {
public:
    // The old folder is stored in the initializer list, before the body changes it. The current
    // folder belongs to the whole process, so relative paths used while this object lives resolve
    // against bin.
    InBinFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    }
    // Puts the folder back, so that the next test starts where this one did.
    ~InBinFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// Answers the options library's bitmap size dialog: the given side and its length typed in, then OK.
std::unique_ptr<ui::testing::ExpectModal<>> answer_BitmapSize(bool heightGiven, const char* length,
                                                              int* asked = nullptr) {
    using opt::CBitmapSizeDlg;
    // The handler copies its captures, but length and asked stay pointers, so what they point to
    // has to outlive the returned object. In live mode the handler works the dialog's own controls
    // and closes it with button 1; its return value of 0 is not the answer, unlike in
    // cancel_Dialog.
    return std::make_unique<ui::testing::ExpectModal<>>(
        [=](wxDialog& d) {
            if (asked) ++*asked;
            ui::testing::click(&d, heightGiven ? CBitmapSizeDlg::kHeightGiven : CBitmapSizeDlg::kWidthGiven);
            ui::testing::type(&d, heightGiven ? CBitmapSizeDlg::kHeight : CBitmapSizeDlg::kWidth, length);
            ui::testing::click(&d, 1);
            return 0;
        },
        ui::testing::ModalMode::live);
}

// Cancels the next modal dialog.
std::unique_ptr<ui::testing::ExpectModal<>> cancel_Dialog(int* asked = nullptr) {
    // The handler presses nothing: the returned wxID_CANCEL stands as the dialog's result. The
    // counter, when given, shows the test that the dialog really came up.
    return std::make_unique<ui::testing::ExpectModal<>>([=](wxDialog&) {
        if (asked) ++*asked;
        return wxID_CANCEL;
    });
}

// Confirms the options library's print setup of a picture as it comes up.
std::unique_ptr<ui::testing::ExpectModal<>> confirm_PrintSetup() {
    return std::make_unique<ui::testing::ExpectModal<>>(
        [](wxDialog& d) {
            ui::testing::click(&d, 1);
            return 0;
        },
        ui::testing::ModalMode::live);
}

// The width and height that ImageMagick reads from a picture file, "WxH".
std::string identified_Size(const std::u16string& path) {
    // The path goes into a shell command between single quotes, so it must not contain one itself.
    // The format has no line break, which lets callers compare the answer directly with text such
    // as 1200x600.
    return tavtest::run_Shell("identify -format '%wx%h' '" + text::to_Utf8(path) + "'");
}

// Prints every page of the printable face into a PDF file with the pane's printer settings, as the
// program's print loop does; the page count.
LONG print_ToPdf(IPrintable* printing, const std::u16string& path) {
    LONG pages = 0;
    // The names and the mode come back as pointers, passed through integer parameters. They start
    // as null so that a call which leaves them unset is noticed below instead of being read
    // through.
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    EXPECT_EQ(printing->get_PageCount(0, &pages, reinterpret_cast<LONG_PTR>(&names),
                                      reinterpret_cast<LONG_PTR>(&mode)),
              S_OK);
    EXPECT_NE(names, nullptr);
    EXPECT_NE(mode, nullptr);
    // Without a mode there is nothing to create the printer context from. A page count below 1
    // goes back to the caller, whose own check of at least one page then fails.
    if (!mode || pages < 1) return pages;
    // The mode comes after the names, as the program's print loop reads them.
    EXPECT_EQ(mode->dmSize, sizeof(DeviceMode));
    // The mode is handed to the driver so that the PDF gets the paper chosen in the page setup;
    // check_PrintedPdf later compares the page size with these same settings.
    HDC dc = CreateDCW(PRINT_DRIVER_FILE, u"PDF", path.c_str(), mode);
    EXPECT_NE(dc, nullptr);
    if (!dc) return 0;
    DOCINFOW info{sizeof(DOCINFOW), u"Bild", path.c_str(), nullptr, 0};
    EXPECT_GT(StartDocW(dc, &info), 0);
    // The order matters: the document is started first, then the printable face is told, and pages
    // follow, counted from 1. The same context is passed for both parameters throughout. PrintPage
    // draws between StartPage and EndPage, since what is drawn there lands on that page.
    EXPECT_EQ(printing->begin_Print(dc, dc), S_OK);
    for (LONG page = 1; page <= pages; ++page) {
        StartPage(dc);
        EXPECT_EQ(printing->begin_Page(dc, dc), S_OK);
        EXPECT_EQ(printing->PrintPage(dc, dc, page), S_OK) << page;
        EndPage(dc);
    }
    // The printable face finishes while the context still exists; after that the document is
    // ended, which completes the file, and the context is deleted.
    EXPECT_EQ(printing->end_Print(dc, dc), S_OK);
    EndDoc(dc);
    DeleteDC(dc);
    return pages;
}

// The page count and the first page's size in points of a PDF file, judged by qpdf and poppler.
struct PdfPages {
    int pages = 0;
    double width = 0, height = 0;
};
// A nonzero exit of qpdf fails the check, and its warnings count as well. Values that pdfinfo does
// not print stay 0, so the caller's comparisons fail instead of passing by accident.
PdfPages judge_Pdf(const std::u16string& path) {
    const std::string file = text::to_Utf8(path);
    EXPECT_EQ(tavtest::run_Tool({"qpdf", "--check", file}).status, 0) << file;
    const std::string info = tavtest::run_Shell("pdfinfo '" + file + "'");
    PdfPages judged;
    // The match keeps iterators into info, so info has to be a named string that outlives it. The
    // patterns allow a run of blanks after the labels because pdfinfo pads its columns.
    std::smatch found;
    if (std::regex_search(info, found, std::regex("Pages: +([0-9]+)"))) judged.pages = std::stoi(found[1]);
    if (std::regex_search(info, found, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) {
        judged.width = std::stod(found[1]);
        judged.height = std::stod(found[2]);
    }
    return judged;
}

// Printing through the picture pane's printable face: its page setup in the options library, then every
// page into a PDF file of the printer's paper.
void check_PrintedPdf(IUnknown* pane, const std::u16string& path) {
    // A failed ASSERT leaves this helper but not the test that called it, so code after the call
    // still runs.
    ComPtr<IPrintable> printing;
    ASSERT_EQ(
        pane->QueryInterface(com::iid_of<IPrintable>, reinterpret_cast<void**>(printing.GetAddressOf())),
        S_OK);
    {
        // The setup has to be confirmed before pages are counted: it gives the pane its print
        // layout, and without one get_PageCount fails. The block ends the expectation before
        // printing starts.
        auto setup = confirm_PrintSetup();
        EXPECT_EQ(printing->show_PrinterProperties(nullptr, nullptr), S_OK);
    }
    const LONG pages = print_ToPdf(printing.Get(), path);
    ASSERT_GE(pages, 1);
    const PdfPages judged = judge_Pdf(path);
    EXPECT_EQ(judged.pages, pages);
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    // The settings are asked for again after printing, since print_ToPdf keeps its pointers to
    // itself. They supply the paper size the PDF is measured against.
    LONG again = 0;
    ASSERT_EQ(printing->get_PageCount(1, &again, reinterpret_cast<LONG_PTR>(&names),
                                      reinterpret_cast<LONG_PTR>(&mode)),
              S_OK);
    ASSERT_NE(mode, nullptr);
    // The paper in points, upright or turned as the printer's settings say.
    double width = mode->dmPaperWidth * 72.0 / 2540, height = mode->dmPaperLength * 72.0 / 2540;
    if (mode->dmOrientation == DMORIENT_LANDSCAPE) std::swap(width, height);
    EXPECT_NEAR(judged.width, width, 2);
    EXPECT_NEAR(judged.height, height, 2);
}

// The program's context with the image library's export filters linked in.
class CExportContext final : public CAppContext {
public:
    HRESULT get_ExportFilters(IImageFilterManager** out, int kind) override {
        // The manager is made on the first request and kept, so the kind of that first request
        // decides and later kinds are ignored. A failure is reported as E_INVALIDARG whatever its
        // cause, with out left untouched. On success the caller gets a reference of its own and
        // must release it.
        if (!manager_ && FAILED(CreateExportFiltersW(&manager_, kind))) return E_INVALIDARG;
        *out = manager_.Get();
        (*out)->AddRef();
        return S_OK;
    }

private:
    ComPtr<IImageFilterManager> manager_;
};

// Members are built in the order declared: the current folder is changed first, and the context
// exists before the pane that is given its address. A gtest constructor cannot use ASSERT, so the
// result of Create is kept in created_ and checked at the start of a test.
class PicturePaneTest : public ::testing::Test {
protected:
    PicturePaneTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Bild", wxPoint(20, 20), wxSize(640, 480))) {
        dialog_ = std::make_unique<CPictureDlg>(static_cast<IAppContext*>(&context_));
        created_ = dialog_->Create(kPictureTemplate, ui::hwnd_Of(frame_));
        // File errors are collected by name, in order, instead of being shown. The callback writes
        // into errors_ through this, so the pane must be gone before that vector is.
        dialog_->set_FileError([this](const std::u16string& file) { errors_.push_back(file); });
        frame_->Show();
        ui::testing::pump();
    }
    ~PicturePaneTest() override {
        // The clipboard test drops the pane itself, hence the check. The window is destroyed
        // before its object, and the frame goes last because it is the parent. Resetting here also
        // ends the pane before errors_, which would otherwise be destroyed ahead of it.
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        frame_->Destroy();
    }
    bool enabled(UINT id) { return dialog_->query_Command(id, true).enabled; }
    // Returns -1 when the slider is missing, so that this cannot be taken for the fitted position
    // 0. The zoom control itself is used unchecked; a test asserts that zoom() is not null
    // beforehand.
    int slider() {
        auto* control = dynamic_cast<wxSlider*>(zoom()->wx()->FindWindow(controls::kZoomSliderId));
        return control ? control->GetValue() : -1;
    }
    CTavPictureZoomCtrl* zoom() { return dynamic_cast<CTavPictureZoomCtrl*>(dialog_->zoom()); }

    InBinFolder bin_;
    CExportContext context_;
    wxFrame* frame_;
    std::unique_ptr<CPictureDlg> dialog_;
    bool created_ = false;
    std::vector<std::u16string> errors_;
    win::CTempFolder folder_{u"picturepane"};
};

TEST_F(PicturePaneTest, APortraitFileIsShownAndZoomedThroughThePane) {
    ASSERT_TRUE(created_);
    ASSERT_NE(zoom(), nullptr);
    // With no picture there is nothing to copy, export or zoom. The same three are checked again
    // after loading, so the test sees them change and not just their final state.
    EXPECT_FALSE(enabled(CPictureDlg::kCopy));
    EXPECT_FALSE(enabled(CPictureDlg::kExport));
    EXPECT_FALSE(zoom()->wx()->IsEnabled());

    const std::u16string path = folder_.get_Path(u"portrait.bmp");
    ASSERT_FALSE(portrait_File(path).empty());
    dialog_->load_ImageFile(path.c_str(), controls::kFitOnResize, TRUE);
    ASSERT_NE(dialog_->picture(), nullptr);
    // The pointers are compared, so the pane and its zoom control must hold the very same picture
    // object, not two loaded from one file.
    EXPECT_EQ(zoom()->get_PictureCtrl()->get_Picture(), dialog_->picture());
    EXPECT_TRUE(zoom()->wx()->IsEnabled());
    EXPECT_TRUE(enabled(CPictureDlg::kCopy));
    EXPECT_TRUE(enabled(CPictureDlg::kExport));

    // Fitted first; zoom in goes through the pane to the zoom control, fit brings the slider back.
    EXPECT_EQ(slider(), 0);
    ASSERT_TRUE(enabled(controls::kZoomIn));
    EXPECT_TRUE(dialog_->execute_Command(controls::kZoomIn));
    EXPECT_GT(slider(), 0);
    EXPECT_TRUE(dialog_->execute_Command(controls::kZoomFit));
    EXPECT_EQ(slider(), 0);

    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ui::testing::screenshot(frame_, "picture_8888");

    // A metafile written by another program loads as well.
    const std::string metafile = std::string(TAV_TESTDATA) + "/emf/test-000.emf";
    // The widened path is a temporary, but it lives until the end of the whole call, so the
    // pointer from c_str stays valid while the file is loaded.
    dialog_->load_ImageFile(std::u16string(metafile.begin(), metafile.end()).c_str(), controls::kFitOnce,
                            TRUE);
    OLE_XSIZE_HIMETRIC width = 0;
    ASSERT_NE(dialog_->picture(), nullptr);
    EXPECT_EQ(dialog_->picture()->get_Width(&width), S_OK);
    EXPECT_GT(width, 0);
}

TEST_F(PicturePaneTest, ABrokenFileFailsAndTheShownPictureStays) {
    ASSERT_TRUE(created_);
    const std::u16string good = folder_.get_Path(u"portrait.bmp");
    const std::string bytes = portrait_File(good);
    dialog_->load_ImageFile(good.c_str(), controls::kFitOnce, TRUE);
    // No reference is taken here; the pointer serves only for comparison. If a failed load
    // replaced or dropped the picture, the comparison in the loop would fail.
    IPicture* shown = dialog_->picture();
    ASSERT_NE(shown, nullptr);
    const std::u16string cut = folder_.get_Path(u"cut.bmp");
    const std::u16string missing = folder_.get_Path(u"none.bmp");
    // Half of the file still begins with the bitmap header, but its pixel rows end early. The
    // second path names a file that was never written, so damaged content and a missing file are
    // both tried.
    write_Bytes(cut, bytes.substr(0, bytes.size() / 2));
    for (const std::u16string& path : {cut, missing}) {
        // Failure arrives as a thrown HRESULT, not as a return value. Starting from S_OK makes a
        // load that returns quietly fail the check below.
        HRESULT raised = S_OK;
        try {
            dialog_->load_ImageFile(path.c_str(), controls::kFitOnce, TRUE);
        } catch (HRESULT hr) {
            raised = hr;
        }
        EXPECT_TRUE(FAILED(raised)) << std::string(path.begin(), path.end());
        EXPECT_EQ(dialog_->picture(), shown);
    }
}

TEST_F(PicturePaneTest, TheMetafileCopyScalesTheLongerSideTo32767AndFlips) {
    ASSERT_TRUE(created_);
    struct Case {
        LONG width, height, w, h;
    };
    // The shorter side follows in proportion and is cut, not rounded: for 2000 by 1000 it is 32767
    // / 2 = 16383.5, so 16383, and for 1000 by 3000 it is 32767 / 3 = 10922.3, so 10922.
    for (const Case& c :
         {Case{1000, 1000, 32767, 32767}, Case{2000, 1000, 32767, 16383}, Case{1000, 3000, 10922, 32767}}) {
        auto picture = com::make_object<CFakePicture>(c.width, c.height);
        dialog_->set_Picture(picture.Get(), 1, 1);
        // Showing the picture may already have rendered it. Clearing the record leaves just the
        // calls made by the copy, of which there must be exactly one.
        picture->calls.clear();
        HENHMETAFILE made = dialog_->copyPicture(nullptr, nullptr);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(picture->calls.size(), 1u);
        const tavtest::RenderCall& call = picture->calls[0];
        EXPECT_EQ(call.x, 0);
        // The target starts on its last row and has a negative height, which draws the picture
        // upward. For 2000 by 1000 that is y = 16382 and a height of -16383, while the source
        // extents keep their positive sign.
        EXPECT_EQ(call.y, c.h - 1);
        EXPECT_EQ(call.cx, c.w);
        EXPECT_EQ(call.cy, -c.h);
        EXPECT_EQ(call.cxSrc, c.width);
        EXPECT_EQ(call.cySrc, c.height);
        // The returned metafile belongs to the caller, who has to delete it.
        DeleteEnhMetaFile(made);
    }
    // A picture that cannot render raises its failure.
    auto failing = com::make_object<CFakePicture>(100, 100);
    failing->renderResult = E_UNEXPECTED;
    dialog_->set_Picture(failing.Get(), 1, 1);
    EXPECT_THROW(dialog_->copyPicture(nullptr, nullptr), HRESULT);
}

TEST_F(PicturePaneTest, ExportWritesByExtensionAndReportsOnlyFailuresWithAFile) {
    ASSERT_TRUE(created_);
    TAV_NEED_TOOLS("identify");
    auto picture = com::make_object<CFakePicture>(4000, 2000);
    dialog_->set_Picture(picture.Get(), 1, 1);
    int asked = 0;

    // The extension is written in capitals on purpose: it must still choose the metafile format,
    // which needs no bitmap size.
    const std::u16string emf = folder_.get_Path(u"chart.EMF");
    dialog_->ExportGraphics(emf.c_str(), nullptr, nullptr);
    // The length is given because the literal contains zero bytes; without it the string would end
    // after the first byte.
    EXPECT_EQ(read_Bytes(emf).substr(0, 4), std::string("\x01\x00\x00\x00", 4));  // EMR_HEADER

    // The options library's size dialog: the height given as 600 makes the width follow the picture.
    const std::u16string png = folder_.get_Path(u"chart.png");
    ComPtr<IExport> exporter;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&exporter)), S_OK);
    {
        // The picture is 4000 by 2000, twice as wide as high, so a height of 600 gives a width of
        // 600 * 4000 / 2000 = 1200.
        auto size = answer_BitmapSize(true, "600", &asked);
        EXPECT_EQ(exporter->Export(png.c_str(), 0, nullptr), S_OK);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(identified_Size(png), "1200x600");

    // A cancelled size question writes and reports nothing.
    const std::u16string cancelled = folder_.get_Path(u"cancelled.png");
    {
        auto cancel = cancel_Dialog(&asked);
        dialog_->ExportGraphics(cancelled.c_str(), nullptr, nullptr);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(read_Bytes(cancelled).empty());
    EXPECT_TRUE(errors_.empty());

    // A file that cannot be written is reported by its name.
    const std::u16string unwritable = folder_.get_Path(u"no-folder/chart.png");
    {
        // The folder in this path does not exist. The size is still asked for, so the dialog needs
        // its answer before the write can fail.
        auto size = answer_BitmapSize(false, "300");
        dialog_->ExportGraphics(unwritable.c_str(), nullptr, nullptr);
    }
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], unwritable);

    // A picture that fails to render leaves an existing file as it was.
    auto failing = com::make_object<CFakePicture>(100, 100);
    failing->renderResult = E_UNEXPECTED;
    dialog_->set_Picture(failing.Get(), 1, 1);
    struct Kept {
        const char16_t* name;
        bool asksSize;
    };
    // The two formats differ in whether a size is asked. The bitmap case gets an answer ready,
    // while the metafile case sets up none, as no dialog is expected there.
    for (const Kept& k : {Kept{u"kept.emf", false}, Kept{u"kept.png", true}}) {
        const std::u16string kept = folder_.get_Path(k.name);
        write_Bytes(kept, "old");
        {
            auto size = k.asksSize ? answer_BitmapSize(false, "300") : nullptr;
            dialog_->ExportGraphics(kept.c_str(), nullptr, nullptr);
        }
        EXPECT_EQ(read_Bytes(kept), "old");
        // The last entry is compared because the list already holds the name from the unwritable
        // file. Each failed export has to add its own path.
        EXPECT_EQ(errors_.back(), kept);
    }
    // Brings the list back to one known entry. The cancelled file dialog below must leave the
    // count at 1; passing no path is what makes the pane ask for a file.
    errors_.clear();
    errors_.push_back(unwritable);

    // A cancelled file dialog shows no error.
    {
        ui::testing::ExpectModal<wxFileDialog> cancel([](wxFileDialog&) { return wxID_CANCEL; });
        dialog_->ExportGraphics(nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(PicturePaneTest, TheClipboardMetafileIsRenderedWhenAskedAndOutlivesThePane) {
    ASSERT_TRUE(created_);
    auto picture = com::make_object<CFakePicture>(2000, 1000);
    dialog_->set_Picture(picture.Get(), 1, 1);
    picture->calls.clear();
    ASSERT_EQ(dialog_->copy_ToClipboard(), S_OK);
    EXPECT_TRUE(picture->calls.empty());  // nothing rendered before a reader asks
    // The metafile is the one format tested that the pane renders. A bitmap is refused both here,
    // where the pane is asked directly, and below, where the data object is queried.
    EXPECT_EQ(dialog_->OnRenderFormat(CF_BITMAP), nullptr);

    ComPtr<IUnknown> held;
    ASSERT_EQ(OleGetClipboard(&held), S_OK);
    ComPtr<IDataObject> data;
    ASSERT_EQ(held.As(&data), S_OK);
    FORMATETC bitmap{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    EXPECT_EQ(data->QueryGetData(&bitmap), static_cast<HRESULT>(0x80040064L));  // DV_E_FORMATETC
    FORMATETC format{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    // This one request caused the one render. The handle received in the medium is the reader's to
    // delete.
    EXPECT_EQ(picture->calls.size(), 1u);
    ASSERT_NE(medium.hEnhMetaFile, nullptr);
    DeleteEnhMetaFile(medium.hEnhMetaFile);

    // The pane goes: what it rendered on its way out stays readable.
    dialog_->DestroyWindow();
    // Resetting the pointer makes the fixture's destructor skip the pane, which is already gone.
    // The data object obtained earlier is still held and is asked again below.
    dialog_.reset();
    // The old handle has been deleted, but its value would still be in the medium. Clearing it
    // makes sure that a handle found afterwards comes from the second request.
    medium = STGMEDIUM{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    EXPECT_NE(medium.hEnhMetaFile, nullptr);
    DeleteEnhMetaFile(medium.hEnhMetaFile);
    // Empties the clipboard, so this test's data does not reach a later one.
    OleSetClipboard(nullptr);
}

TEST_F(PicturePaneTest, PrintPreviewWaitsForALayoutAndTheFacesAnswerAsThePaneDoes) {
    ASSERT_TRUE(created_);
    EXPECT_FALSE(enabled(CPictureDlg::kPrint));
    auto picture = com::make_object<CFakePicture>(100, 100);
    dialog_->set_Picture(picture.Get(), 1, 1);
    EXPECT_TRUE(enabled(CPictureDlg::kPrint));
    EXPECT_FALSE(enabled(CPictureDlg::kPrintPreview));
    // This layout is just another fake picture. Its presence is enough to turn preview on, but it
    // has no tiled-picture face, so asking for that one through the pane fails.
    auto layout = com::make_object<CFakePicture>(1, 1);
    dialog_->set_PrintLayout(layout.Get());
    EXPECT_TRUE(enabled(CPictureDlg::kPrintPreview));
    // Any value other than null will do here: the check after get_Selected then proves that the
    // out pointer was really cleared on failure.
    void* none = &none;
    EXPECT_EQ(dialog_->query_PrintLayout(com::iid_of<ITiledPicture>, &none), E_NOINTERFACE);

    ComPtr<ISelection> selection;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    EXPECT_EQ(selection->get_Selected(IID_IUnknown, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&document)), S_OK);
    EXPECT_EQ(document->FileSave(nullptr), E_NOTIMPL);
    // Reset lets the picture go.
    EXPECT_EQ(static_cast<IEditDialog*>(dialog_.get())->reset(), S_OK);
    EXPECT_EQ(dialog_->picture(), nullptr);
}

TEST_F(PicturePaneTest, PrintingSplitsThePictureIntoTheLayoutsPages) {
    ASSERT_TRUE(created_);
    auto picture = com::make_object<CFakePicture>(10000, 10000);
    dialog_->set_Picture(picture.Get(), 1, 1);
    ComPtr<IPrintable> printing;
    ASSERT_EQ(
        dialog_->QueryInterface(com::iid_of<IPrintable>, reinterpret_cast<void**>(printing.GetAddressOf())),
        S_OK);
    LONG pages = 0;
    // Without a layout the existing one is asked for: there is none.
    EXPECT_EQ(printing->get_PageCount(1, &pages, 0, 0), E_POINTER);

    ComPtr<ITiledPicture> tiles;
    // A real tiled layout this time. It is set after the picture and still has to show it, which
    // the render record confirms once a page is printed.
    ASSERT_EQ(CreateTiledPicture(&tiles, nullptr), S_OK);
    dialog_->set_PrintLayout(tiles.Get());
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    ASSERT_EQ(printing->get_PageCount(1, &pages, reinterpret_cast<LONG_PTR>(&names),
                                      reinterpret_cast<LONG_PTR>(&mode)),
              S_OK);
    // The page count must be the layout's tile count, one page for each tile, and not a number the
    // pane works out on its own.
    LONG count = 0;
    ASSERT_EQ(tiles->get_TileCount(&count), S_OK);
    EXPECT_EQ(pages, count);
    EXPECT_GE(pages, 1);

    // The layout shows the pane's picture: printing a page renders it.
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    // Drops the renders that came from showing the picture and building the layout, so that a
    // recorded call can come only from printing.
    picture->calls.clear();
    EXPECT_EQ(printing->begin_Print(dc.get(), dc.get()), S_OK);
    EXPECT_EQ(printing->PrintPage(dc.get(), dc.get(), 1), S_OK);
    EXPECT_FALSE(picture->calls.empty());
    EXPECT_EQ(printing->end_Print(dc.get(), dc.get()), S_OK);
    // The pane does not run the print job itself: Print answers E_FAIL, and the caller drives the
    // pages one at a time as above.
    EXPECT_EQ(printing->Print(nullptr, 0), E_FAIL);
}

TEST_F(PicturePaneTest, PageSetupGoesThroughTheOptionsLibraryAndPrintsToPdf) {
    ASSERT_TRUE(created_);
    TAV_NEED_TOOLS("qpdf", "pdfinfo");
    const std::string metafile = std::string(TAV_TESTDATA) + "/emf/test-001.emf";
    dialog_->load_ImageFile(text::from_Utf8(metafile).c_str(), controls::kFitOnce, TRUE);
    ASSERT_NE(dialog_->picture(), nullptr);
    ComPtr<IPrintable> printing;
    ASSERT_EQ(
        dialog_->QueryInterface(com::iid_of<IPrintable>, reinterpret_cast<void**>(printing.GetAddressOf())),
        S_OK);
    // Cancelling the page setup makes no layout: preview stays off.
    {
        auto cancel = cancel_Dialog();
        // A cancelled setup answers S_FALSE, which SUCCEEDED would accept. The exact comparison is
        // what tells it from a confirmed one.
        EXPECT_EQ(printing->show_PrinterProperties(nullptr, nullptr), S_FALSE);
    }
    EXPECT_FALSE(enabled(CPictureDlg::kPrintPreview));
    check_PrintedPdf(static_cast<IEditDialog*>(dialog_.get()), folder_.get_Path(u"picture.pdf"));
    // The setup confirmed inside check_PrintedPdf has left a layout behind, so preview is on now,
    // in contrast to the state after the cancel.
    EXPECT_TRUE(enabled(CPictureDlg::kPrintPreview));
}

// ---- the chart pane on kennedy.ged

TEST(ChartTypes, AChoiceMapsToTheChartTypeItShows) {
    struct Case {
        int choice, type;
    };
    // Choices 0 to 3 have types of their own, and not in the same order: 0 gives 5, while 1, 2 and
    // 3 give 0, 1 and 2. The larger values tried, the locked mode 0x100 and the negative one fall
    // to type 6.
    for (const Case& c : {Case{0, 5}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 6}, Case{5, 6}, Case{6, 6},
                          Case{7, 6}, Case{0x100, 6}, Case{-1, 6}})
        EXPECT_EQ(chart_TypeOf(c.choice), c.type) << c.choice;
}

// The tree is static, so it is loaded once and shared by the tests here, while the pane and its
// frame are made anew for each test. As with the picture pane, the context is declared before the
// pane that uses it.
class ChartPaneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
        ComPtr<IDocumentFile> document;
        // The steps depend on each other, and the first failure skips the rest. A tree that cannot
        // be loaded is left null without an error here; parent_And_Child then finds nobody, and
        // the tests that need a person fail at their own check.
        if (FAILED(CreateFamilyTreeW(&tree_)) || FAILED(tree_.As(&document)) ||
            FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
            tree_ = nullptr;
    }
    // Releases the tree while the program is still running normally, instead of leaving it to the
    // destruction of static objects.
    static void TearDownTestSuite() { tree_ = nullptr; }
    ChartPaneTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Graphik", wxPoint(20, 20), wxSize(640, 480))) {
        pane_ = std::make_unique<CGraph2Dlg>(static_cast<IAppContext*>(&context_));
        created_ = pane_->Create(kPictureTemplate, ui::hwnd_Of(frame_));
        frame_->Show();
        ui::testing::pump();
    }
    ~ChartPaneTest() override {
        pane_->DestroyWindow();
        pane_.reset();
        frame_->Destroy();
    }
    // A person with parents and a family of its own, so every chart type has more than one box.
    ComPtr<IPerson> parent_And_Child() {
        // Tries the ids 1 to 299 and takes the first match, so the same file yields the same
        // person in each test. Unused ids are passed over. has_Families is compared with S_OK
        // because S_FALSE would also count as success.
        for (LONG id = 1; tree_ && id < 300; ++id) {
            ComPtr<IPerson> person;
            ComPtr<IFamily> parents;
            if (SUCCEEDED(tree_->find_Person(id, &person)) && person &&
                SUCCEEDED(person->get_ParentFamily(&parents)) && parents && person->has_Families() == S_OK)
                return person;
        }
        return nullptr;
    }
    // The persons the pane's chart shows; -1 when it has none.
    LONG charted() {
        ComPtr<IPersonManager> persons;
        ComPtr<IObjectCollection> list;
        LONG count = -1;
        if (SUCCEEDED(pane_->QueryInterface(IID_PPV_ARGS(&persons))) &&
            SUCCEEDED(persons->get_Persons(&list)))
            list->get_Count(&count);
        return count;
    }
    // The chart's first selected person.
    ComPtr<IPerson> selected() {
        // The result stays null when there is no chart or no selection, so a caller comparing it
        // with a real person sees a difference and not a crash.
        ComPtr<IGraphHitTest> chart;
        ComPtr<IPerson> person;
        if (pane_->chart() && SUCCEEDED(pane_->chart()->QueryInterface(IID_PPV_ARGS(&chart))))
            chart->get_Selected(IID_PPV_ARGS(&person));
        return person;
    }
    bool enabled(UINT id) { return pane_->query_Command(id, true).enabled; }

    static ComPtr<IFamilyTree> tree_;
    InBinFolder bin_;
    CExportContext context_;
    wxFrame* frame_;
    std::unique_ptr<CGraph2Dlg> pane_;
    bool created_ = false;
};

ComPtr<IFamilyTree> ChartPaneTest::tree_;

TEST_F(ChartPaneTest, ThePersonIsChartedAsTheModeAsks) {
    ASSERT_TRUE(created_);
    ComPtr<IPerson> person = parent_And_Child();
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(pane_->chart_Type(), CGraph2Dlg::kNoType);
    EXPECT_FALSE(enabled(CGraph2Dlg::kNew));

    struct Case {
        int mode, type;
    };
    std::map<int, LONG> counts;
    for (const Case& c : {Case{0, 5}, Case{1, 0}, Case{2, 1}}) {
        // The mode is set before the person, because set_Objects builds the chart of the type that
        // the current mode asks for. The expected types follow the mapping checked above for
        // choices 0 to 2.
        ASSERT_EQ(pane_->set_Mode(c.mode), S_OK);
        ASSERT_EQ(pane_->set_Objects(person.Get(), nullptr), S_OK);
        EXPECT_EQ(pane_->chart_Type(), c.type) << c.mode;
        ASSERT_NE(pane_->picture(), nullptr) << c.mode;
        EXPECT_TRUE(pane_->has_Picture());
        // The person with its parents at least; each type charts its own set of persons.
        EXPECT_GE(charted(), c.type == 0 ? 3 : 1) << c.mode;
        counts[c.type] = charted();
    }
    // Ancestors alone are fewer than the person's chart with its family.
    EXPECT_LT(counts[0], counts[5]);
    EXPECT_GE(counts[1], 2);
    // The person-set menu checks the current type; without a person set the whole-set entries stay off.
    EXPECT_EQ(pane_->query_Command(16579, true).check, 1);
    EXPECT_EQ(pane_->query_Command(16578, true).check, 0);
    EXPECT_TRUE(enabled(16577));
    EXPECT_FALSE(enabled(16581));
    EXPECT_TRUE(pane_->execute_Command(16577));
    EXPECT_EQ(pane_->chart_Type(), 5);
    EXPECT_TRUE(enabled(CGraph2Dlg::kNew));

    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(pane_->wx()));
    ui::testing::screenshot(frame_, "chart_8888");
}

TEST_F(ChartPaneTest, AClickOnABoxSelectsItsPersonAndAMissLeavesTheSelection) {
    ASSERT_TRUE(created_);
    ComPtr<IPerson> person = parent_And_Child();
    ASSERT_NE(person, nullptr);
    pane_->set_Mode(1);
    ASSERT_EQ(pane_->set_Objects(person.Get(), nullptr), S_OK);
    ASSERT_NE(pane_->picture(), nullptr);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    pane_->picture()->get_Width(&width);
    pane_->picture()->get_Height(&height);
    // The view is as large as the picture itself, so points in it are picture points and need no
    // scaling.
    const CanvasRect view{0, 0, width, height};

    // A point on a box and one on none, found on a grid over the picture.
    POINT hit{-1, -1}, miss{-1, -1};
    ComPtr<IPerson> under;
    // The grid has 39 by 39 points at fortieths of each side and leaves out the edges. With a
    // width of 8000, x = 3 lies at 600.
    for (int y = 1; y < 40; ++y)
        for (int x = 1; x < 40; ++x) {
            const POINT at{width * x / 40, height * y / 40};
            ComPtr<IPerson> found;
            if (SUCCEEDED(pane_->hit_Test(at, &view, 1, IID_PPV_ARGS(&found))) && found) {
                // The first hit is kept together with its person, so the two belong to each other;
                // later hits change nothing. The first miss is kept in the same way, with -1
                // meaning that none was found.
                if (!under) hit = at, under = found;
            } else if (miss.x < 0) {
                miss = at;
            }
        }
    ASSERT_NE(under, nullptr);
    ASSERT_GE(miss.x, 0);

    // The zoom control's click notification with the picture point.
    controls::NMMOUSE click{};
    click.pt = hit;
    click.dwHitInfo = 1;
    // The code field is unsigned, while the common notification codes are negative numbers, hence
    // the cast. The value -2 is NM_CLICK.
    click.hdr.code = static_cast<UINT>(-2);
    ui::send_Notify(pane_->zoom()->hwnd(), click.hdr);
    // One object may be reached through different interface pointers, so identity is compared as
    // COM defines it and not by pointer value.
    EXPECT_TRUE(com::is_SameObject(selected().Get(), under.Get()));
    EXPECT_NE(pane_->picture(), nullptr);

    EXPECT_TRUE(FAILED(pane_->select_At(miss)));
    EXPECT_TRUE(com::is_SameObject(selected().Get(), under.Get()));
}

TEST_F(ChartPaneTest, OptionsSwitchAndLockedModesCloseTheConfiguration) {
    ASSERT_TRUE(created_);
    ComPtr<IPerson> person = parent_And_Child();
    ASSERT_NE(person, nullptr);
    ComPtr<IGraphConfig> config;
    // Before the first chart there is no configuration to hand out. The same call succeeds once
    // set_Objects has built one.
    EXPECT_EQ(pane_->get_Config(&config), E_POINTER);
    pane_->set_Mode(0);
    ASSERT_EQ(pane_->set_Objects(person.Get(), nullptr), S_OK);
    ASSERT_EQ(pane_->get_Config(&config), S_OK);

    bool shadow = false;
    // The test does not assume how the flag starts: it reads it, compares it with the menu's check
    // mark and later expects the opposite.
    ASSERT_EQ(config->get_Flag(0, &shadow), S_OK);
    EXPECT_EQ(pane_->query_Command(CGraph2Dlg::kShadow, true).check, shadow ? 1 : 0);
    EXPECT_TRUE(pane_->execute_Command(CGraph2Dlg::kShadow));
    // Starts with the old value, so a failing get_Flag leaves it unchanged and the comparison
    // below fails.
    bool now = shadow;
    config->get_Flag(0, &now);
    EXPECT_NE(now, shadow);
    EXPECT_NE(pane_->picture(), nullptr);

    EXPECT_TRUE(enabled(CGraph2Dlg::kGraphics));
    // The locked modes close the graphics and font entries, while shadow and mirror stay open. The
    // chart built under mode 0 is still there, so the entries are not off for want of a picture.
    for (int locked : {0x100, 0x200}) {
        pane_->set_Mode(locked);
        EXPECT_FALSE(enabled(CGraph2Dlg::kGraphics)) << locked;
        EXPECT_FALSE(enabled(CGraph2Dlg::kFont)) << locked;
        EXPECT_TRUE(enabled(CGraph2Dlg::kShadow)) << locked;
        EXPECT_TRUE(enabled(CGraph2Dlg::kMirror)) << locked;
    }

    // No object: the persons and the picture go, the chart stays for the next build.
    IGraphTree2* chart = pane_->chart();
    ASSERT_EQ(pane_->set_Objects(nullptr, nullptr), S_OK);
    EXPECT_EQ(pane_->picture(), nullptr);
    EXPECT_EQ(pane_->chart(), chart);
    EXPECT_EQ(charted(), -1);
    EXPECT_FALSE(enabled(CGraph2Dlg::kMirror));
}

TEST_F(ChartPaneTest, TheDataAndFontCommandsOpenTheirDialogsAndDrawTheChartAnew) {
    ASSERT_TRUE(created_);
    ComPtr<IPerson> person = parent_And_Child();
    ASSERT_NE(person, nullptr);
    pane_->set_Mode(0);
    ASSERT_EQ(pane_->set_Objects(person.Get(), nullptr), S_OK);
    for (UINT id : {CGraph2Dlg::kPersonData, CGraph2Dlg::kFamilyData, CGraph2Dlg::kFont}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(enabled(id));
        // The dialog is cancelled and the picture must still be a different object afterwards: the
        // command draws the chart again whatever the answer was.
        IPicture* before = pane_->picture();
        int asked = 0;
        {
            auto cancel = cancel_Dialog(&asked);
            EXPECT_TRUE(pane_->execute_Command(id));
        }
        EXPECT_EQ(asked, 1);
        ASSERT_NE(pane_->picture(), nullptr);
        EXPECT_NE(pane_->picture(), before);
    }
}

TEST_F(ChartPaneTest, TheChartIsExportedAtTheChosenSizeAndPrintedToPdf) {
    ASSERT_TRUE(created_);
    TAV_NEED_TOOLS("identify", "qpdf", "pdfinfo");
    ComPtr<IPerson> person = parent_And_Child();
    ASSERT_NE(person, nullptr);
    pane_->set_Mode(2);
    ASSERT_EQ(pane_->set_Objects(person.Get(), nullptr), S_OK);
    ASSERT_NE(pane_->picture(), nullptr);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    pane_->picture()->get_Width(&width);
    pane_->picture()->get_Height(&height);
    ASSERT_GT(width, 0);

    // The pane's export of the chart's picture, with the width chosen in the size dialog.
    win::CTempFolder folder{u"chartpane"};
    const std::u16string png = folder.get_Path(u"chart.png");
    {
        auto size = answer_BitmapSize(false, "640");
        pane_->ExportGraphics(png.c_str(), nullptr, nullptr);
    }
    // The chosen width exactly; the height follows the chart, rounded.
    const long expected = static_cast<long>((int64_t{height} * 640 + width / 2) / width);
    EXPECT_EQ(identified_Size(png), "640x" + std::to_string(expected));

    check_PrintedPdf(static_cast<IEditDialog*>(pane_.get()), folder.get_Path(u"chart.pdf"));
}

TEST_F(ChartPaneTest, KindTwentyThreeMakesTheChartPane) {
    // Setting a factory returns the one that was there, so the first call takes it out and the
    // second puts it back. Both happen before the assertion, so that a failure does not leave kind
    // 23 without its factory.
    const tavdlgx::DialogFactory factory = tavdlgx::set_KindFactory(23, {});
    tavdlgx::set_KindFactory(23, factory);
    ASSERT_TRUE(factory);
    const std::unique_ptr<CEditDlg> made = factory(static_cast<IAppContext*>(&context_));
    EXPECT_NE(dynamic_cast<CGraph2Dlg*>(made.get()), nullptr);
}

}  // namespace
