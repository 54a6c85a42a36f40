// The picture pane: a picture file shown and zoomed, a broken file refused, the metafile copy's scale, export
// by extension with its size question, the clipboard's metafile rendered when asked, and print preview
// waiting for a layout.
#include <gtest/gtest.h>

#include <fstream>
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
#include "TavDlgX/picture/CPictureDlg.h"
#include "appcontext/CAppContext.h"
#include "model/IDocumentFile.h"
#include "model/IEmbeddedDialog.h"
#include "model/IExport.h"
#include "model/ISelection.h"
#include "platform/com/clipboard.h"
#include "platform/com/dataobject.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scopes.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/file.h"

namespace {

using tavtest::CFakePicture;

std::string read_Bytes(const std::u16string& path) {
    std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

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
    return read_Bytes(path);
}

// The program's context with the image library's export filters linked in.
class CExportContext final : public CAppContext {
public:
    HRESULT get_ExportFilters(IImageFilterManager** out, int kind) override {
        if (!manager_ && FAILED(CreateExportFiltersW(&manager_, kind))) return E_INVALIDARG;
        *out = manager_.Get();
        (*out)->AddRef();
        return S_OK;
    }

private:
    ComPtr<IImageFilterManager> manager_;
};

class PicturePaneTest : public ::testing::Test {
protected:
    PicturePaneTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Bild", wxPoint(20, 20), wxSize(640, 480))) {
        dialog_ = std::make_unique<CPictureDlg>(static_cast<IAppContext*>(&context_));
        created_ = dialog_->Create(kPictureTemplate, ui::hwnd_Of(frame_));
        dialog_->set_FileError([this](const std::u16string& file) { errors_.push_back(file); });
        frame_->Show();
        ui::testing::pump();
    }
    ~PicturePaneTest() override {
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        frame_->Destroy();
    }
    bool enabled(UINT id) { return dialog_->query_Command(id, true).enabled; }
    int slider() {
        auto* control = dynamic_cast<wxSlider*>(zoom()->wx()->FindWindow(controls::kZoomSliderId));
        return control ? control->GetValue() : -1;
    }
    CTavPictureZoomCtrl* zoom() { return dynamic_cast<CTavPictureZoomCtrl*>(dialog_->zoom()); }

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
    EXPECT_FALSE(enabled(CPictureDlg::kCopy));
    EXPECT_FALSE(enabled(CPictureDlg::kExport));
    EXPECT_FALSE(zoom()->wx()->IsEnabled());

    const std::u16string path = folder_.get_Path(u"portrait.bmp");
    ASSERT_FALSE(portrait_File(path).empty());
    dialog_->load_ImageFile(path.c_str(), controls::kFitOnResize, TRUE);
    ASSERT_NE(dialog_->picture(), nullptr);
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
    IPicture* shown = dialog_->picture();
    ASSERT_NE(shown, nullptr);
    const std::u16string cut = folder_.get_Path(u"cut.bmp");
    const std::u16string missing = folder_.get_Path(u"none.bmp");
    write_Bytes(cut, bytes.substr(0, bytes.size() / 2));
    for (const std::u16string& path : {cut, missing}) {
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
    for (const Case& c :
         {Case{1000, 1000, 32767, 32767}, Case{2000, 1000, 32767, 16383}, Case{1000, 3000, 10922, 32767}}) {
        auto picture = com::make_object<CFakePicture>(c.width, c.height);
        dialog_->set_Picture(picture.Get(), 1, 1);
        picture->calls.clear();
        HENHMETAFILE made = dialog_->copyPicture(nullptr, nullptr);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(picture->calls.size(), 1u);
        const tavtest::RenderCall& call = picture->calls[0];
        EXPECT_EQ(call.x, 0);
        EXPECT_EQ(call.y, c.h - 1);
        EXPECT_EQ(call.cx, c.w);
        EXPECT_EQ(call.cy, -c.h);
        EXPECT_EQ(call.cxSrc, c.width);
        EXPECT_EQ(call.cySrc, c.height);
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
    auto picture = com::make_object<CFakePicture>(4000, 2000);
    dialog_->set_Picture(picture.Get(), 1, 1);
    int asked = 0;
    HRESULT answer = S_OK;
    dialog_->set_SizeQuestion([&](ExportSize& size, IUnknown*, HWND) {
        ++asked;
        EXPECT_EQ(size.width, 800);
        EXPECT_EQ(size.height, 800);
        size.heightGiven = 1;
        size.height = 600;
        return answer;
    });

    const std::u16string emf = folder_.get_Path(u"chart.EMF");
    dialog_->ExportGraphics(emf.c_str(), nullptr, nullptr);
    EXPECT_EQ(read_Bytes(emf).substr(0, 4), std::string("\x01\x00\x00\x00", 4));  // EMR_HEADER
    EXPECT_EQ(asked, 0);

    const std::u16string png = folder_.get_Path(u"chart.png");
    ComPtr<IExport> exporter;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&exporter)), S_OK);
    EXPECT_EQ(exporter->Export(png.c_str(), 0, nullptr), S_OK);
    EXPECT_EQ(asked, 1);
    wxImage written;
    ASSERT_TRUE(written.LoadFile(ui::to_Wx(png), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(written.GetWidth(), 1200);
    EXPECT_EQ(written.GetHeight(), 600);

    // A cancelled size question writes and reports nothing.
    answer = S_FALSE;
    const std::u16string cancelled = folder_.get_Path(u"cancelled.png");
    dialog_->ExportGraphics(cancelled.c_str(), nullptr, nullptr);
    EXPECT_TRUE(read_Bytes(cancelled).empty());
    EXPECT_TRUE(errors_.empty());

    // A file that cannot be written is reported by its name.
    answer = S_OK;
    const std::u16string unwritable = folder_.get_Path(u"no-folder/chart.png");
    dialog_->ExportGraphics(unwritable.c_str(), nullptr, nullptr);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], unwritable);

    // A picture that fails to render leaves an existing file as it was.
    auto failing = com::make_object<CFakePicture>(100, 100);
    failing->renderResult = E_UNEXPECTED;
    dialog_->set_Picture(failing.Get(), 1, 1);
    for (const char16_t* name : {u"kept.emf", u"kept.png"}) {
        const std::u16string kept = folder_.get_Path(name);
        write_Bytes(kept, "old");
        dialog_->ExportGraphics(kept.c_str(), nullptr, nullptr);
        EXPECT_EQ(read_Bytes(kept), "old");
        EXPECT_EQ(errors_.back(), kept);
    }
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
    EXPECT_EQ(picture->calls.size(), 1u);
    ASSERT_NE(medium.hEnhMetaFile, nullptr);
    DeleteEnhMetaFile(medium.hEnhMetaFile);

    // The pane goes: what it rendered on its way out stays readable.
    dialog_->DestroyWindow();
    dialog_.reset();
    medium = STGMEDIUM{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    EXPECT_NE(medium.hEnhMetaFile, nullptr);
    DeleteEnhMetaFile(medium.hEnhMetaFile);
    OleSetClipboard(nullptr);
}

TEST_F(PicturePaneTest, PrintPreviewWaitsForALayoutAndTheFacesAnswerAsThePaneDoes) {
    ASSERT_TRUE(created_);
    EXPECT_FALSE(enabled(CPictureDlg::kPrint));
    auto picture = com::make_object<CFakePicture>(100, 100);
    dialog_->set_Picture(picture.Get(), 1, 1);
    EXPECT_TRUE(enabled(CPictureDlg::kPrint));
    EXPECT_FALSE(enabled(CPictureDlg::kPrintPreview));
    auto layout = com::make_object<CFakePicture>(1, 1);
    dialog_->set_PrintLayout(layout.Get());
    EXPECT_TRUE(enabled(CPictureDlg::kPrintPreview));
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
    ASSERT_EQ(CreateTiledPicture(&tiles, nullptr), S_OK);
    dialog_->set_PrintLayout(tiles.Get());
    const DeviceMode* mode = nullptr;
    const DeviceNames* names = nullptr;
    ASSERT_EQ(printing->get_PageCount(1, &pages, reinterpret_cast<LONG_PTR>(&mode),
                                      reinterpret_cast<LONG_PTR>(&names)),
              S_OK);
    LONG count = 0;
    ASSERT_EQ(tiles->get_TileCount(&count), S_OK);
    EXPECT_EQ(pages, count);
    EXPECT_GE(pages, 1);

    // The layout shows the pane's picture: printing a page renders it.
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    picture->calls.clear();
    EXPECT_EQ(printing->begin_Print(dc.get(), dc.get()), S_OK);
    EXPECT_EQ(printing->PrintPage(dc.get(), dc.get(), 1), S_OK);
    EXPECT_FALSE(picture->calls.empty());
    EXPECT_EQ(printing->end_Print(dc.get(), dc.get()), S_OK);
    EXPECT_EQ(printing->Print(nullptr, 0), E_FAIL);
}

}  // namespace
