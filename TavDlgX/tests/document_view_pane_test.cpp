// The document viewer pane (kind 68) over the document view: a PDF attachment shows with its pages, the
// view's zoom, page and print commands join the pane's menu while it is open, office documents show as the
// PDF LibreOffice makes of them, rich text opens in the rich-text pane, and a file that cannot be shown
// leaves the pane with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/images/CSelectAttachmentDlg.h"
#include "TavDlgX/notes/CActiveDocumentDlg.h"
#include "TavDlgX/notes/CRichEditDlg.h"
#include "TavDlgX/notes/CRichTextCtrl.h"
#include "platform/com/ComObject.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/DocumentView.h"

namespace {

// A PDF of that many pages, each saying its number in large letters.
std::string pdf_Of(int pages) {
    std::vector<std::string> objects;
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pages; ++i) {
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
            ">> >> /Contents " +
            std::to_string(5 + 2 * i) + " 0 R >>");
        const std::string text = "BT /F1 96 Tf 72 620 Td (Seite " + std::to_string(i + 1) + ") Tj ET";
        objects.push_back("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text +
                          "\nendstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// An attachment over a file path.
class CPathAttachment final : public com::ComObject<IAttachment> {
public:
    explicit CPathAttachment(std::u16string path) : path_(std::move(path)) {}
    HRESULT get_Path(const char16_t** path) override {
        *path = path_.c_str();
        return S_OK;
    }
    HRESULT get_FullPath(const char16_t*, const char16_t** path) override { return get_Path(path); }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_File(const char16_t** file) override { return get_Path(file); }
    HRESULT file_Exists() override { return S_OK; }

private:
    std::u16string path_;
};

class DocumentViewPaneTest : public ::testing::Test {
protected:
    DocumentViewPaneTest()
        : frame_(new wxFrame(nullptr, wxID_ANY, "Dokument", wxPoint(20, 20), wxSize(520, 640))) {
        frame_->Show();
        created_ = pane_.Create(kActiveDocumentTemplate, ui::hwnd_Of(frame_));
        // A size of its own: under a window manager the frame gets its size only later.
        if (created_) pane_.wx()->SetSize(0, 0, 500, 600);
        ui::testing::pump();
    }
    ~DocumentViewPaneTest() override {
        pane_.DestroyWindow();
        frame_->Destroy();
        ui::testing::pump();
    }
    HRESULT show(const std::u16string& path) {
        auto attachment = com::make_object<CPathAttachment>(path);
        const HRESULT hr = pane_.set_Objects(static_cast<IAttachment*>(attachment.Get()), nullptr);
        ui::testing::pump();
        return hr;
    }
    bool enabled(UINT id) {
        BOOL on = FALSE, checked = FALSE;
        pane_.update_Command(id, &on, &checked);
        return on;
    }
    std::vector<UINT> menu_Ids() {
        std::vector<UINT> ids;
        HMENU menu = pane_.make_Menu();
        HMENU popup = menu ? ui::GetSubMenu(menu, 0) : nullptr;
        for (int i = 0; popup && i < ui::GetMenuItemCount(popup); ++i)
            if (UINT id = ui::GetMenuItemID(popup, i)) ids.push_back(id);
        if (menu) ui::DestroyMenu(menu);
        return ids;
    }
    std::u16string message() {
        auto* text =
            dynamic_cast<wxStaticText*>(ui::testing::find_Control(pane_.wx(), CActiveDocumentDlg::kMessage));
        if (!text || !text->IsShown()) return {};
        // One line, as the wrapping breaks it where the pane's width ends.
        std::u16string label = ui::from_Wx(text->GetLabel());
        std::replace(label.begin(), label.end(), u'\n', u' ');
        return label;
    }
    // Dark pixels inside the document's frame, counted on a grid of the window's picture.
    int dark_Points() {
        wxWindow* frame = pane_.host().get_Frame();
        if (!frame) return 0;
        const std::string picture = ui::testing::screenshot(frame_, "document_view_pane");
        wxImage image;
        if (picture.empty() || !image.LoadFile(picture, wxBITMAP_TYPE_PNG)) return 0;
        const wxRect place = frame->GetRect().Intersect(wxRect(image.GetSize()));
        int dark = 0;
        for (int y = place.y; y < place.GetBottom(); y += 2)
            for (int x = place.x; x < place.GetRight(); x += 2)
                if (image.GetRed(x, y) < 80 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80) ++dark;
        return dark;
    }

    wxFrame* frame_;
    CActiveDocumentDlg pane_{nullptr};
    bool created_ = false;
    tavtest::TempFolder folder_;
};

TEST_F(DocumentViewPaneTest, PdfShowsWithItsPagesZoomAndPrintCommands) {
    ASSERT_TRUE(created_);
    // Closed: none of the document commands, and the menu has only the pane's four.
    for (UINT id : {CActiveDocumentDlg::kNew, CActiveDocumentDlg::kNextPage, CActiveDocumentDlg::kZoomIn,
                    CActiveDocumentDlg::kPrint})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(menu_Ids().size(), 4u);

    folder_.write("drei.pdf", pdf_Of(3));
    ASSERT_EQ(show(folder_.wide("drei.pdf")), S_OK);
    ASSERT_TRUE(pane_.has_Document());
    ui::DocumentView* view = pane_.host().get_View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(message().empty());
    EXPECT_TRUE(ui::testing::check_Layout(pane_.wx()));
    // The frame fills the pane beside the menu button.
    wxWindow* frame = pane_.host().get_Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(frame->GetSize().x, pane_.wx()->GetClientSize().x / 2);
    EXPECT_GT(frame->GetSize().y, pane_.wx()->GetClientSize().y / 2);
    // The first page is drawn: its large letters are on the screen.
    EXPECT_TRUE(ui::testing::pump_Until([&] { return dark_Points() > 20; }));

    EXPECT_EQ(view->page_Count(), 3);
    EXPECT_EQ(view->page(), 0);
    const std::vector<UINT> ids = menu_Ids();
    for (UINT id :
         {CActiveDocumentDlg::kZoomIn, CActiveDocumentDlg::kZoomOut, CActiveDocumentDlg::kFitPage,
          CActiveDocumentDlg::kFitWidth, CActiveDocumentDlg::kFirstPage, CActiveDocumentDlg::kPreviousPage,
          CActiveDocumentDlg::kNextPage, CActiveDocumentDlg::kLastPage, CActiveDocumentDlg::kPrint})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_TRUE(enabled(CActiveDocumentDlg::kPrint));

    // Pages: back is closed on the first, forward on the last.
    struct Step {
        UINT command;
        int page;
        bool back, forward;
    };
    EXPECT_FALSE(enabled(CActiveDocumentDlg::kPreviousPage));
    for (const Step& step : {Step{CActiveDocumentDlg::kNextPage, 1, true, true},
                             {CActiveDocumentDlg::kNextPage, 2, true, false},
                             {CActiveDocumentDlg::kPreviousPage, 1, true, true},
                             {CActiveDocumentDlg::kFirstPage, 0, false, true},
                             {CActiveDocumentDlg::kLastPage, 2, true, false}}) {
        pane_.handle_Command(step.command);
        ui::testing::pump();
        EXPECT_EQ(view->page(), step.page) << step.command;
        EXPECT_EQ(enabled(CActiveDocumentDlg::kPreviousPage), step.back) << step.command;
        EXPECT_EQ(enabled(CActiveDocumentDlg::kNextPage), step.forward) << step.command;
    }

    // Zoom: larger, smaller, and back to the page's width.
    const double fitted = view->scale();
    EXPECT_GT(fitted, 0);
    pane_.handle_Command(CActiveDocumentDlg::kZoomIn);
    ui::testing::pump();
    const double larger = view->scale();
    EXPECT_GT(larger, fitted);
    pane_.handle_Command(CActiveDocumentDlg::kZoomOut);
    ui::testing::pump();
    EXPECT_LT(view->scale(), larger);
    pane_.handle_Command(CActiveDocumentDlg::kFitWidth);
    ui::testing::pump();
    // The page's width of 595 points fills about the view's width.
    EXPECT_NEAR(view->scale() * 595 / frame->GetClientSize().x, 1.0, 0.2);

    // "ID_FILE_NEW" closes it, and the document commands go.
    pane_.handle_Command(CActiveDocumentDlg::kNew);
    ui::testing::pump();
    EXPECT_FALSE(pane_.has_Document());
    EXPECT_EQ(pane_.host().get_View(), nullptr);
    EXPECT_FALSE(enabled(CActiveDocumentDlg::kNextPage));
    EXPECT_EQ(menu_Ids().size(), 4u);
}

// A document that does not open within the time limit is given up; its loading ends on its own later.
TEST_F(DocumentViewPaneTest, TheViewGivesUpADocumentThatTakesTooLong) {
    ASSERT_TRUE(created_);
    // Many pages: a document whose load cannot be done before the view starts to wait for it.
    folder_.write("lang.pdf", pdf_Of(2000));
    std::unique_ptr<ui::DocumentView> view = ui::create_DocumentView(pane_.wx(), wxID_ANY);
    ASSERT_NE(view, nullptr);
    std::u16string reason;
    EXPECT_FALSE(view->load(folder_.wide("lang.pdf"), std::chrono::milliseconds(0), &reason));
    EXPECT_EQ(reason, u"timeout");
    EXPECT_EQ(view->page_Count(), 0);
    EXPECT_FALSE(view->can_Execute(ui::DocumentView::Command::next_page));
    // The same file with time to open.
    EXPECT_TRUE(view->load(folder_.wide("lang.pdf"), std::chrono::seconds(30), &reason));
    EXPECT_EQ(view->page_Count(), 2000);
    view->window()->Destroy();
    EXPECT_FALSE(view->can_Execute(ui::DocumentView::Command::next_page));
}

TEST_F(DocumentViewPaneTest, FilesThatCannotBeShownLeaveTheReason) {
    ASSERT_TRUE(created_);
    struct Case {
        const char* name;
        std::string content;
        std::u16string reason;
    };
    const Case cases[] = {
        {"kaputt.pdf", "%PDF-1.4\nnothing of a document\n", u"lässt sich nicht öffnen"},
        {"bild.xyz", "data", u"Für Dateien dieser Art"},
    };
    for (const Case& c : cases) {
        folder_.write(c.name, c.content);
        EXPECT_EQ(show(folder_.wide(c.name)), S_OK) << c.name;
        EXPECT_FALSE(pane_.has_Document()) << c.name;
        EXPECT_NE(message().find(c.reason), std::u16string::npos) << c.name << ": " << ui::to_Wx(message());
        EXPECT_TRUE(ui::testing::check_Layout(pane_.wx())) << c.name;
    }
    EXPECT_EQ(pane_.open_Document(folder_.wide("fehlt.pdf").c_str()), E_FAIL);
    EXPECT_NE(message().find(u"Die Datei gibt es nicht."), std::u16string::npos);
    // Another object without an attachment closes it all and clears the reason.
    EXPECT_EQ(pane_.set_Objects(nullptr, nullptr), S_OK);
    EXPECT_TRUE(message().empty());
}

TEST_F(DocumentViewPaneTest, RichTextAndPlainTextOpenInTheRichTextPane) {
    ASSERT_TRUE(created_);
    struct Case {
        const char* name;
        std::string content;
        std::u16string text;
    };
    const Case cases[] = {
        // Rich text is the rich-text document's own format.
        {"brief.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Lieber {\\b Onkel} Karl\\par}",
         u"Lieber Onkel Karl"},
        // Plain text through the class of its extension, WordPad's.
        {"notiz.TXT", "Einkaufen am Montag", u"Einkaufen am Montag"},
    };
    for (const Case& c : cases) {
        folder_.write(c.name, c.content);
        ASSERT_EQ(show(folder_.wide(c.name)), S_OK) << c.name;
        ASSERT_TRUE(pane_.has_Document()) << c.name;
        EXPECT_EQ(pane_.host().get_View(), nullptr);
        CRichEditDlg* text = pane_.host().get_Text();
        ASSERT_NE(text, nullptr) << c.name;
        ASSERT_NE(text->text(), nullptr);
        EXPECT_NE(ui::from_Wx(text->text()->GetValue()).find(c.text), std::u16string::npos) << c.name;
        EXPECT_EQ(pane_.host().get_Frame(), text->wx());
        EXPECT_TRUE(ui::testing::check_Layout(pane_.wx())) << c.name;
    }
    // An attachment's path as it may be stored, with '\\'.
    std::u16string stored = folder_.wide("brief.rtf");
    std::replace(stored.begin(), stored.end(), u'/', u'\\');
    ASSERT_EQ(show(stored), S_OK);
    EXPECT_NE(pane_.host().get_Text(), nullptr) << ui::to_Wx(message());
}

// The way a user reaches it: a click on the attachment editor's preview opens the document pane in the host
// dialog, and there an RTF attachment shows in the rich-text pane, with its formatting.
TEST(DocumentViewReach, AttachmentPreviewOpensAnRtfInTheRichTextPane) {
    tavtest::TempFolder folder;
    const std::u16string rtf = folder.write(
        "brief.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Lieber {\\b Onkel} Karl\\par}");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Anlage", wxPoint(20, 20), wxSize(420, 260));
    auto editor = std::make_unique<CSelectAttachmentDlg>(nullptr);
    ASSERT_TRUE(editor->Create(kAttachmentTemplate, ui::hwnd_Of(frame)));
    editor->wx()->SetSize(frame->GetClientSize());
    frame->Show();
    auto attachment = com::make_object<CPathAttachment>(rtf);
    ASSERT_EQ(editor->set_Objects(static_cast<IAttachment*>(attachment.Get()), nullptr), S_OK);
    ui::testing::pump();

    int shown = 0;
    ui::testing::ExpectModal<CEditGenericDlg> host(
        [&](CEditGenericDlg& dialog) {
            ++shown;
            ui::testing::pump();
            auto* text =
                dynamic_cast<CRichTextCtrl*>(ui::testing::find_Control(dialog.wx(), CRichEditDlg::kText));
            EXPECT_NE(text, nullptr);
            if (text) {
                EXPECT_EQ(ui::from_Wx(text->GetValue()).substr(0, 17), u"Lieber Onkel Karl");
                wxRichTextAttr style;
                EXPECT_TRUE(text->GetStyle(8, style));
                EXPECT_EQ(style.GetFontWeight(), wxFONTWEIGHT_BOLD);
            }
            EXPECT_TRUE(ui::testing::check_Layout(dialog.wx()));
            ui::testing::screenshot(dialog.wx(), "rich_text_from_attachment");
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    wxWindow* preview = ui::testing::find_Control(editor->wx(), CSelectAttachmentDlg::kPreview);
    ASSERT_NE(preview, nullptr);
    wxMouseEvent click(wxEVT_LEFT_UP);
    click.SetEventObject(preview);
    preview->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(shown, 1);
    editor->DestroyWindow();
    editor.reset();
    frame->Destroy();
    ui::testing::pump();
}

// Documents written by LibreOffice show their first page through its conversion to PDF.
TEST_F(DocumentViewPaneTest, OfficeDocumentsShowTheirFirstPage) {
    ASSERT_TRUE(created_);
    TAV_NEED_TOOLS("soffice");
    folder_.write("brief.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs160 OSTRELLE\\par}\n");
    folder_.write("tabelle.csv", "Name,Ort\nOSTRELLE,Bremen\nKarl,Hamburg\n");
    for (const auto& [source, format] : {std::pair{"brief.rtf", "doc"}, std::pair{"tabelle.csv", "xls"}})
        ASSERT_EQ(tavtest::run_Tool({"soffice", "-env:UserInstallation=file://" + folder_.path("profile"),
                                     "--headless", "--norestore", "--convert-to", format, "--outdir",
                                     folder_.path(""), folder_.path(source)},
                                    {}, 180)
                      .status,
                  0)
            << source;
    for (const char* name : {"brief.doc", "tabelle.xls"}) {
        ASSERT_EQ(show(folder_.wide(name)), S_OK) << name;
        ASSERT_TRUE(pane_.has_Document()) << name << ": " << ui::to_Wx(message());
        ui::DocumentView* view = pane_.host().get_View();
        ASSERT_NE(view, nullptr) << name;
        EXPECT_GE(view->page_Count(), 1) << name;
        EXPECT_EQ(view->page(), 0) << name;
        EXPECT_TRUE(ui::testing::pump_Until([&] { return dark_Points() > 20; })) << name;
        ui::testing::screenshot(frame_, std::string("document_view_") + name);
    }
}

}  // namespace
