// The document over the family tree of the core library, in the start frame: opening kennedy.ged, the
// modified mark, two documents and the dialog bars' document, failing opens, and saving through the prompt.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/frame/CDocumentPage.h"
#include "Quivet/frame/CStartFrame.h"
#include "Quivet/tests/program_fixture.h"
#include "appcontext/CAppContext.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

namespace fs = std::filesystem;
using quivet::CQuivetDoc;
using ui::testing::ExpectModal;

// Each test starts from the fixture's frame and document manager, makes documents through open()
// or CreateNewDocument(), and compares what the document says of itself with the pages and title
// of frame_. The static CQuivetDoc::bars_Document() is shared by the documents, so the order in
// which they are opened, activated and closed decides what is expected of it. A modal box is
// answered by an ExpectModal object, which has to exist before the call that brings the box up.
const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
// Its 208 persons; the placeholder partners the reader makes for families that name only one are not listed.
constexpr LONG kKennedyPersons = 208;

using quivettest::persons_Of;

// The texts of the static labels in the window, joined.
wxString labels_Of(wxWindow* window) {
    // Walks the children depth first, so labels inside nested panels are found too. Each text ends
    // with a newline, which keeps a searched phrase from matching across two neighbouring labels.
    wxString text;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child)) text << label->GetLabel() << "\n";
        text << labels_Of(child);
    }
    return text;
}

// Family files in the start frame's pages, over the program's context.
class Documents : public quivettest::StartFrameDocuments {};

TEST_F(Documents, KennedyOpensIntoItsPageWithAllPersons) {
    CQuivetDoc* document = open(kKennedy);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(persons_Of(document), kKennedyPersons);
    EXPECT_EQ(document->GetTitle(), "kennedy.ged");
    EXPECT_FALSE(document->IsModified());
    ASSERT_EQ(frame_->pages()->GetPageCount(), 1u);
    EXPECT_EQ(frame_->pages()->GetPageText(0), "kennedy.ged");
    EXPECT_EQ(frame_->GetTitle(), "kennedy.ged - Stammbaum");
    // The number is written out here; it has to change together with kKennedyPersons.
    EXPECT_NE(labels_Of(frame_->pages()->GetPage(0)).Find("208 Personen"), wxNOT_FOUND);
    EXPECT_EQ(CQuivetDoc::bars_Document(), document);
    ui::testing::pump(std::chrono::milliseconds(100));
    EXPECT_TRUE(tavtest::check_Screenshot(frame_, "quivet_start_frame"));
}

TEST_F(Documents, ModifiedMarkFollowsTheFlag) {
    CQuivetDoc* document = dynamic_cast<CQuivetDoc*>(manager_->CreateNewDocument());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), "Quivet1");
    struct Case {
        const char* title;  // set before the steps; null keeps the title
        int flag;
        const char* shown;
    };
    // All rows run on one document, so each starts from the state the row before left. Only an
    // appended " *" counts as the mark: the title "*" becomes "* *" and goes back to "*", and
    // "Meier*" with flag 0 keeps its own star. Setting the flag twice still gives one mark.
    const Case cases[] = {{"Meier", 1, "Meier *"},   {nullptr, 0, "Meier"},   {nullptr, 1, "Meier *"},
                          {nullptr, 1, "Meier *"},   {nullptr, 0, "Meier"},   {"*", 1, "* *"},
                          {nullptr, 0, "*"},         {"Meier*", 0, "Meier*"}, {nullptr, 1, "Meier* *"},
                          {nullptr, 0x100, "Meier*"}};
    for (const Case& c : cases) {
        if (c.title) document->SetTitle(c.title);
        EXPECT_EQ(document->set_Modified(c.flag), S_OK);
        EXPECT_EQ(document->GetTitle(), c.shown) << c.flag;
        // Only the low byte of the flag counts: 0x100 & 0xFF is 0, so the last row clears the mark
        // that the row before it set.
        EXPECT_EQ(document->IsModified(), (c.flag & 0xFF) != 0);
    }
    EXPECT_EQ(frame_->GetTitle(), "Meier* - Stammbaum");
}

TEST_F(Documents, TwoDocumentsHandTheirTreesToTheBars) {
    CQuivetDoc* first = open(kKennedy);
    CQuivetDoc* second = dynamic_cast<CQuivetDoc*>(manager_->CreateNewDocument());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(frame_->pages()->GetPageCount(), 2u);
    EXPECT_EQ(CQuivetDoc::bars_Document(), second);
    // ChangeSelection switches the page without sending page events, so the view has to be
    // activated by hand in the next step.
    frame_->pages()->ChangeSelection(0);
    first->GetFirstView()->Activate(true);
    EXPECT_EQ(CQuivetDoc::bars_Document(), first);
    EXPECT_EQ(frame_->GetTitle(), "kennedy.ged - Stammbaum");
    // Activating the same document again changes nothing; a tree of another document is not its own.
    EXPECT_EQ(first->update_DlgBars(1), S_OK);
    EXPECT_EQ(CQuivetDoc::bars_Document(), first);
    ComPtr<IFamilyTree> otherTree;
    ASSERT_EQ(second->get_Tree(&otherTree), S_OK);
    EXPECT_EQ(first->has_Person(nullptr), E_INVALIDARG);

    // Closing any document clears the bars' document.
    EXPECT_TRUE(manager_->CloseDocument(second));
    // The closed document was not the bars' one: first was, and its page stays open. The pointer
    // still becomes null instead of staying on first.
    EXPECT_EQ(CQuivetDoc::bars_Document(), nullptr);
    EXPECT_EQ(frame_->pages()->GetPageCount(), 1u);
}

TEST_F(Documents, FailedOpensShowTheBoxAndLeaveNoPage) {
    tavtest::TempFolder folder;
    const std::string binary = folder.path("binary.ged");
    {
        // The stream lives in its own block, so the file is flushed and closed before the document
        // reads it.
        std::ofstream out(binary, std::ios::binary);
        // A fixed pattern, the same in each run: 7919 & 0xFF is 239, so the bytes start 0, 239,
        // 222. As 239 is odd, each run of 256 steps yields every byte value once, control
        // characters and zeros included.
        for (int i = 0; i < 4096; ++i)
            out.put(static_cast<char>((i * 7919) & 0xFF));
    }
    // One file exists but holds no family data, the other was never created; both have to end in
    // the same box.
    for (const std::string& path : {binary, folder.path("missing.ged")}) {
        wxString shown;
        // The handler runs while open() is still waiting on the box, so the texts are collected
        // there and checked after it returns.
        ExpectModal<ui::Dialog> box([&](ui::Dialog& dialog) {
            shown << labels_Of(dialog.wx());
            return 1;  // OK
        });
        EXPECT_EQ(open(path), nullptr) << path;
        EXPECT_NE(shown.Find("konnte nicht geöffnet werden"), wxNOT_FOUND) << shown;
        EXPECT_NE(shown.Find(wxString::FromUTF8(path)), wxNOT_FOUND) << shown;
        EXPECT_EQ(frame_->pages()->GetPageCount(), 0u);
        // The failed document has to leave the manager as well as the pages; the second path also
        // relies on starting from none.
        EXPECT_TRUE(manager_->GetDocumentsVector().empty());
    }
}

TEST_F(Documents, SaveAsAsksPrefilledAndWritesWhatReadsBack) {
    tavtest::TempFolder folder;
    CQuivetDoc* document = open(kKennedy);
    ASSERT_NE(document, nullptr);
    document->set_Modified(1);
    const std::string target = folder.path("saved.ged");

    // Cancelled: nothing is written, the document stays modified.
    {
        // The block ends this expectation before the next file dialog gets its own.
        ExpectModal<wxFileDialog> cancel([](wxFileDialog&) { return wxID_CANCEL; });
        EXPECT_FALSE(document->SaveAs());
    }
    EXPECT_TRUE(document->IsModified());
    EXPECT_FALSE(fs::exists(target));

    // Read before the save, because afterwards the document belongs to the new file.
    const wxString current = document->GetFilename();
    wxString initial;
    {
        ExpectModal<wxFileDialog> choose([&](wxFileDialog& files) {
            // Taken before choose_Path puts the target in, so it holds what the dialog was
            // prefilled with.
            initial = files.GetDirectory() + "/" + files.GetFilename();
            ui::testing::choose_Path(&files, wxString::FromUTF8(target));
            return wxID_OK;
        });
        EXPECT_TRUE(document->SaveAs());
    }
    EXPECT_EQ(initial, current);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetTitle(), "saved.ged");
    ASSERT_TRUE(fs::exists(target));

    CQuivetDoc* again = open(target);
    ASSERT_NE(again, nullptr);
    // Compares the number of persons only, not their data.
    EXPECT_EQ(persons_Of(again), kKennedyPersons);
}

}  // namespace
