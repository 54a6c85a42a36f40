// The rich-text pane (kind 53): effects and numbering toggle as a rich edit control's do, the special
// characters go in as characters, saving is offered only after a change, one find dialog at a time, and
// Replace All never searches inside a text it has just put in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/fdrepdlg.h>
#include <wx/frame.h>

#include "Pixelon/filters/IImageFilter.h"
#include "Pixelon/services/FilterManagers.h"
#include "TavCommon/settings/IFileFilters.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/notes/CRichEditDlg.h"
#include "TavDlgX/notes/CRichTextCtrl.h"
#include "model/IEmbeddedDialog.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

// The RTF filter of the document import filters, found by its extension.
ComPtr<IDocumentImport> rtf_Import() {
    // The checks here are EXPECTs because an ASSERT can't be used in a function that returns a
    // value. A failed step therefore falls through to a null result, and callers must test the
    // pointer before using it.
    ComPtr<IImageFilterManager> filters;
    EXPECT_EQ(CreateImportFiltersW(&filters, 1), S_OK);
    ComPtr<IImageFilter> filter;
    if (filters) {
        EXPECT_EQ(filters->find_FilterByExtension(&filter, u"rtf"), S_OK);
    }
    ComPtr<IDocumentImport> import;
    if (filter) {
        EXPECT_EQ(filter.As(&import), S_OK);
    }
    return import;
}

// Puts a new pane into a frame of its own for each test. A constructor can't end a test with
// ASSERT, so the outcome of Create is kept in created_, which each test asserts before it touches
// the pane.
class RichTextPaneTest : public ::testing::Test {
protected:
    RichTextPaneTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Text", wxPoint(20, 20), wxSize(480, 300))) {
        created_ = pane_.Create(kRichEditTemplate, ui::hwnd_Of(frame_));
        if (created_) pane_.wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        // Handles the events that creating and showing the windows left waiting, so a test starts
        // on a settled pane.
        ui::testing::pump();
    }
    // The pane's window goes before the frame that is its parent. A wxFrame's Destroy is only
    // carried out later by the event loop, hence the pump, which keeps the frame from lingering
    // into the next test.
    ~RichTextPaneTest() override {
        pane_.DestroyWindow();
        frame_->Destroy();
        ui::testing::pump();
    }
    // Dereferences without a check, so it's valid only once created_ has been asserted.
    CRichTextCtrl& text() { return *pane_.text(); }
    // Asks the pane's command state directly rather than looking at a button. update_Command fills
    // both flags, and this helper and the next each return one of them.
    bool enabled(UINT id) {
        BOOL on = FALSE, checked = FALSE;
        pane_.update_Command(id, &on, &checked);
        return on != FALSE;
    }
    bool checked(UINT id) {
        BOOL on = FALSE, check = FALSE;
        pane_.update_Command(id, &on, &check);
        return check != FALSE;
    }

    wxFrame* frame_;
    CRichEditDlg pane_{nullptr};
    bool created_ = false;
};

TEST_F(RichTextPaneTest, BoldOnAPartlyBoldSelectionMakesAllBoldThenRemovesIt) {
    ASSERT_TRUE(created_);
    text().SetValue("abc def");
    text().SetSelection(0, 3);
    pane_.handle_Command(CRichEditDlg::kBold);
    // Only "abc" is bold at this point, so the selection 0 to 7 is mixed and counts as not bold.
    // The next command makes all seven characters bold, and the one after that clears them.
    text().SetSelection(0, 7);
    EXPECT_FALSE(checked(CRichEditDlg::kBold));
    pane_.handle_Command(CRichEditDlg::kBold);
    EXPECT_TRUE(checked(CRichEditDlg::kBold));
    pane_.handle_Command(CRichEditDlg::kBold);
    EXPECT_FALSE(text().is_Bold());
    // A colour command gives the selection the table's colour.
    pane_.handle_Command(CRichEditDlg::kFirstColour + 9);
    // The colour went to the whole selection 0 to 7. Reading it back from the single character at
    // 1 shows that it sits in the text.
    text().SetSelection(1, 2);
    EXPECT_EQ(text().get_TextColor(), RGB(255, 0, 0));
}

TEST_F(RichTextPaneTest, BulletsAndNumbersToggleAndNumbersStartAtOne) {
    ASSERT_TRUE(created_);
    text().SetValue("Punkt");
    text().SetInsertionPoint(2);
    struct Step {
        UINT command;
        int numbering;
    };
    // A command repeated switches its own numbering off, while the other command changes the kind
    // directly without passing through none. The order of the steps matters, since each one starts
    // from the state the last one left.
    const Step steps[] = {
        {CRichEditDlg::kBullets, CRichTextCtrl::kBullets},
        {CRichEditDlg::kBullets, CRichTextCtrl::kNoNumbering},
        {CRichEditDlg::kNumbers, CRichTextCtrl::kNumbers},
        {CRichEditDlg::kBullets, CRichTextCtrl::kBullets},
        {CRichEditDlg::kNumbers, CRichTextCtrl::kNumbers},
        {CRichEditDlg::kNumbers, CRichTextCtrl::kNoNumbering},
    };
    for (const Step& step : steps) {
        pane_.handle_Command(step.command);
        EXPECT_EQ(text().get_Numbering(), step.numbering) << step.command;
        if (step.numbering == CRichTextCtrl::kNumbers) {
            wxRichTextAttr style;
            text().GetStyle(2, style);
            EXPECT_EQ(style.GetBulletNumber(), 1);
        }
        // Switching off must take back the indent along with the bullet, or the paragraph would
        // stay shifted to the right.
        if (step.numbering == CRichTextCtrl::kNoNumbering) {
            wxRichTextAttr style;
            text().GetStyle(2, style);
            EXPECT_EQ(style.GetLeftIndent(), 0);
        }
    }
    // Alignments exclude one another: choosing centre must also clear the mark on left.
    pane_.handle_Command(CRichEditDlg::kCentre);
    EXPECT_TRUE(checked(CRichEditDlg::kCentre));
    EXPECT_FALSE(checked(CRichEditDlg::kLeft));
}

TEST_F(RichTextPaneTest, SpecialCharactersGoInAndSavingFollowsChanges) {
    ASSERT_TRUE(created_);
    // An empty, unchanged pane offers neither saving nor clearing.
    EXPECT_FALSE(enabled(CRichEditDlg::kSave));
    EXPECT_FALSE(enabled(CRichEditDlg::kClear));
    text().SetInsertionPoint(0);
    // Each command inserts its character at the caret. Backspace too adds U+0008 instead of
    // deleting the space before it, so three characters remain.
    for (UINT id : {CRichEditDlg::kSpace, CRichEditDlg::kBackspace, CRichEditDlg::kTab})
        pane_.handle_Command(id);
    EXPECT_EQ(ui::from_Wx(text().GetValue()), u" \u0008\t");
    EXPECT_TRUE(enabled(CRichEditDlg::kSave));
    // Saving does nothing: the text stays changed.
    pane_.handle_Command(CRichEditDlg::kSave);
    EXPECT_TRUE(text().IsModified());
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(pane_.QueryInterface(IID_PPV_ARGS(&document)), S_OK);
    EXPECT_EQ(document->FileSaveAs(u"x.rtf", nullptr), S_OK);
}

TEST_F(RichTextPaneTest, OneFindDialogAndReplaceAllEndsAfterOnePass) {
    ASSERT_TRUE(created_);
    text().SetValue("a ab a");
    pane_.open_FindDialog(false);
    // Asking for the replace form while the find form is open must not leave two dialogs, so the
    // count goes over all top-level windows.
    pane_.open_FindDialog(true);
    int dialogs = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<wxFindReplaceDialog*>(window)) ++dialogs;
    EXPECT_EQ(dialogs, 1);
    // The two single letters turn into "aa" once each and "ab" is left alone. Searching again
    // inside the inserted text could go on replacing without end.
    pane_.run_Find(CRichEditDlg::FindAction::ReplaceAll, u"a", u"aa", true, true);
    EXPECT_EQ(ui::from_Wx(text().GetValue()), u"aa ab aa");
}

TEST_F(RichTextPaneTest, ReplaceAsksAtEachOccurrence) {
    ASSERT_TRUE(created_);
    text().SetValue("a b a a");
    pane_.open_FindDialog(false);
    // Yes replaces, No passes over it, Cancel stops with the occurrence selected.
    for (int answer : {IDYES, IDNO, IDCANCEL}) {
        ui::testing::ExpectModal<ui::Dialog> box([answer](ui::Dialog&) { return answer; });
        pane_.run_Find(CRichEditDlg::FindAction::Replace, u"a", u"x", true, false);
    }
    EXPECT_EQ(ui::from_Wx(text().GetValue()), u"x b a a");
    long from = 0, to = 0;
    text().GetSelection(&from, &to);
    EXPECT_EQ(from, 6);
    EXPECT_EQ(to, 7);
}

TEST_F(RichTextPaneTest, KindFiftyThreeIsThePaneAndItsTemplateLaysOut) {
    ASSERT_TRUE(created_);
    text().SetValue("Formatierter Text");
    text().SetSelection(0, 11);
    pane_.handle_Command(CRichEditDlg::kBold);
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(pane_.wx()));
    ui::testing::screenshot(frame_, "rich_text_8890");
    ComPtr<IEmbeddedDialog> dialog;
    // This dialog comes from the factory and is separate from the fixture's pane; only the result
    // of creating it is checked.
    EXPECT_EQ(tavdlgx::create_DialogOfKind(53, &dialog, nullptr), S_OK);
}

}  // namespace

namespace {

// A document comes through the RTF filter on the pipe's thread and shows with its formats and paragraphs.
TEST_F(RichTextPaneTest, ADocumentOpensWithItsFormats) {
    ASSERT_TRUE(created_);
    tavtest::TempFolder folder;
    const std::u16string path =
        folder.write("brief.rtf",
                     "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss{\\*\\panose 020b}Arial;}}"
                     "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Test;}{\\info{\\title Hidden}}"
                     "\\pard\\qc\\f0\\fs28 Hallo {\\b fett} {\\i kursiv} {\\cf1 rot}\\par\n"
                     "\\pard Zweite \\u8364?\\'e4 Zeile\\tab x\\par}");
    ComPtr<IDocumentImport> import = rtf_Import();
    ASSERT_TRUE(import);
    ASSERT_EQ(pane_.load_Document(import.Get(), path.c_str()), S_OK);
    EXPECT_EQ(ui::from_Wx(text().GetValue()), u"Hallo fett kursiv rot\nZweite \u20AC\u00E4 Zeile\tx");
    // The positions used below follow from the text just compared: "fett" covers 6 to 9, "kursiv"
    // 11 to 16, "rot" 18 to 20, and the second paragraph begins at 22.
    const auto style_At = [&](long at) {
        wxRichTextAttr style;
        text().GetStyle(at, style);
        return style;
    };
    EXPECT_EQ(style_At(7).GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_NE(style_At(1).GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(style_At(12).GetFontStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(style_At(19).GetTextColour().GetAsString(wxC2S_HTML_SYNTAX), "#FF0000");
    EXPECT_EQ(style_At(1).GetFontSize(), 14);
    // Alignment is read at the caret, so the caret moves into each paragraph first. The second
    // \pard resets the centring of the first.
    text().SetInsertionPoint(2);
    EXPECT_EQ(text().get_Alignment(), CRichTextCtrl::kCentre);
    text().SetInsertionPoint(25);
    EXPECT_EQ(text().get_Alignment(), CRichTextCtrl::kLeft);
    // What is no RTF document, and groups nested without end.
    EXPECT_EQ(pane_.load_Document(import.Get(), folder.write("plain.rtf", "plain words").c_str()), E_FAIL);
    // 5001 groups are opened and none is closed. The load still succeeds, and the text found
    // inside replaces the earlier document completely.
    const std::u16string deep = folder.write("deep.rtf", "{\\rtf1" + std::string(5000, '{') + "tief");
    ASSERT_EQ(pane_.load_Document(import.Get(), deep.c_str()), S_OK);
    EXPECT_EQ(ui::from_Wx(text().GetValue()), u"tief");
}

// Paste special offers what the clipboard holds and pastes the chosen format at the caret.
TEST_F(RichTextPaneTest, PasteSpecialPastesTheClipboardsFormats) {
    ASSERT_TRUE(created_);
    {
        // The block ends the lock before the pane is asked, because the pane has to reach the
        // clipboard itself.
        wxClipboardLocker open(wxTheClipboard);
        // wxClipboardLocker can only be tested with its operator!, hence the double negative.
        ASSERT_FALSE(!open);
        // The composite takes over the two objects added to it, and the clipboard takes over the
        // composite, so nothing is deleted here.
        auto* both = new wxDataObjectComposite;
        auto* rtf = new wxCustomDataObject(wxDataFormat("text/rtf"));
        const std::string bytes = "{\\rtf1\\ansi {\\b fett}}";
        rtf->SetData(bytes.size(), bytes.data());
        both->Add(rtf, true);
        both->Add(new wxTextDataObject("schlicht"));
        ASSERT_TRUE(wxTheClipboard->SetData(both));
    }
    ui::testing::pump();
    using Format = CRichEditDlg::PasteFormat;
    // The comparison includes the order: RTF comes before plain text.
    EXPECT_EQ(pane_.paste_Formats(), (std::vector<Format>{Format::rtf, Format::text}));
    text().SetValue("<>");
    text().SetInsertionPoint(1);
    ASSERT_TRUE(pane_.paste_As(Format::rtf));
    EXPECT_EQ(ui::from_Wx(text().GetValue()), u"<fett>");
    wxRichTextAttr style;
    text().GetStyle(2, style);
    EXPECT_EQ(style.GetFontWeight(), wxFONTWEIGHT_BOLD);
    // Selects the pasted "fett", 1 to 5, so that the plain text replaces it between the brackets.
    text().SetSelection(1, 5);
    ASSERT_TRUE(pane_.paste_As(Format::text));
    EXPECT_EQ(ui::from_Wx(text().GetValue()), u"<schlicht>");
    // A format the clipboard doesn't hold is refused.
    EXPECT_FALSE(pane_.paste_As(Format::bitmap));
    // Empties the clipboard so that these formats don't reach whatever runs next.
    wxClipboardLocker open(wxTheClipboard);
    wxTheClipboard->Clear();
}

// A document that LibreOffice wrote as RTF reads with its text.
TEST_F(RichTextPaneTest, ADocumentLibreOfficeWroteOpens) {
    ASSERT_TRUE(created_);
    TAV_NEED_TOOLS("soffice");
    tavtest::TempFolder folder;
    // The bytes are UTF-8. The literal is split before "e!" because a hex escape takes in every
    // hex digit that follows, and the e would become part of \x9F.
    const std::string source = folder.file("brief.txt",
                                           "Lieber Onkel J\xC3\xB6rg,\nviele Gr\xC3\xBC\xC3\x9F"
                                           "e!\n");
    // A profile of its own keeps this run apart from any LibreOffice already open, and the timeout
    // ends a conversion that hangs. The command's result isn't looked at: if no file was written,
    // loading it below fails the test.
    tavtest::run_Shell("timeout 180 soffice -env:UserInstallation=file://" + folder.path("profile") +
                       " --headless --convert-to rtf --outdir '" + folder.path("out") + "' '" + source +
                       "' >/dev/null 2>&1");
    ComPtr<IDocumentImport> import = rtf_Import();
    ASSERT_TRUE(import);
    ASSERT_EQ(pane_.load_Document(import.Get(), folder.wide("out/brief.rtf").c_str()), S_OK);
    const std::u16string shown = ui::from_Wx(text().GetValue());
    // Searches for the lines instead of comparing the whole text, as the converter decides what
    // else the document contains.
    EXPECT_NE(shown.find(u"Lieber Onkel J\u00F6rg,"), std::u16string::npos) << text().GetValue();
    EXPECT_NE(shown.find(u"viele Gr\u00FC\u00DFe!"), std::u16string::npos) << text().GetValue();
    // A font name in the text would mean that the font table's group was read as body text.
    EXPECT_EQ(shown.find(u"Liberation"), std::u16string::npos) << "the font table shows";
}

}  // namespace
