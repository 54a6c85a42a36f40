// The question whether a numbered backup shall replace the family file, answered by a script instead of a
// user: Yes, No and Cancel.
#include <gtest/gtest.h>

#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/Backups.h"
#include "model/IDocumentFile.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

// After the layer's headers: the system headers below wx define names the layer's enums use.
#include <wx/msgdlg.h>

namespace {

// A made-up owner handle; these tests create no window behind it.
const HWND kOwner = reinterpret_cast<HWND>(1);

TEST(BackupQuestion, OnlyYesOfTheThreeAnswersSwapsTheBackupIn) {
    struct Case {
        int answer;
        bool result;
        const char* opened;
        const char* mainAfter;
    };
    // Yes exchanges the two contents and opens family.ged. No and Cancel have the same effect:
    // both files stay as they are, the result is false, and the path to open is the backup's own.
    const Case cases[] = {
        {wxID_YES, true, "family.ged", "backup"},
        {wxID_NO, false, "family.003.ged", "main"},
        {wxID_CANCEL, false, "family.003.ged", "main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        tavtest::TempFolder folder;
        folder.file("family.ged", "main");
        folder.file("family.003.ged", "backup");
        wxString message, caption;
        long style = 0;
        // The script has to be in place before restore_Backup shows its box. It fills the locals
        // above by reference, which is why they are declared first and outlive it.
        ui::testing::ExpectModal<wxMessageDialog> script([&](wxMessageDialog& box) {
            message = box.GetMessage();
            caption = box.GetTitle();
            style = box.GetMessageDialogStyle();
            return c.answer;
        });
        std::u16string opened;
        EXPECT_EQ(core::restore_Backup(folder.wide("family.003.ged").c_str(), &opened, kOwner), c.result);
        EXPECT_EQ(script.get_Count(), 1);
        // wxYES_NO combines two bits, so it is compared as a whole; a plain non-zero test would
        // accept a box with only one of the two buttons.
        EXPECT_TRUE((style & wxYES_NO) == wxYES_NO && (style & wxCANCEL) && (style & wxICON_QUESTION))
            << style;
        EXPECT_NE(message.find(wxString::FromUTF8(folder.path("family.003.ged"))), wxNOT_FOUND) << message;
        EXPECT_NE(message.find("3"), wxNOT_FOUND);
        EXPECT_EQ(caption, "Stammbaum");
        EXPECT_EQ(opened, folder.wide(c.opened));
        EXPECT_EQ(folder.read("family.ged"), c.mainAfter);
        // After Yes the former main text is in the numbered file: the files are swapped and
        // nothing is overwritten.
        EXPECT_EQ(folder.read("family.003.ged"), c.result ? "main" : "backup");
        // No helper file may be left over from the swap.
        EXPECT_EQ(folder.names().size(), 2u);
    }
}

TEST(BackupQuestion, TheTreeOpensTheSwappedFileOnYesAndNothingOtherwise) {
    const std::string sample = tavtest::TempFolder::read_File(TAV_TESTDATA "/gedcom/555SAMPLE.GED");
    for (int answer : {wxID_YES, wxID_CANCEL}) {
        SCOPED_TRACE(answer);
        tavtest::TempFolder folder;
        // The main file holds no persons and the backup is the sample with four, so the number of
        // persons loaded shows which content was opened.
        folder.file("family.ged", "0 HEAD\n0 TRLR\n");
        folder.file("family.001.ged", sample);
        ui::testing::ExpectModal<wxMessageDialog> script([&](wxMessageDialog&) { return answer; });
        ComPtr<IFamilyTree> face = coretest::new_Tree();
        ComPtr<IDocumentFile> document;
        ASSERT_EQ(face.As(&document), S_OK);
        const HRESULT hr = document->FileOpen(folder.wide("family.001.ged").c_str(), kOwner);
        EXPECT_EQ(script.get_Count(), 1);
        core::CFamilyTree& tree = *coretest::tree_Of(face.Get());
        if (answer == wxID_YES) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(tree.persons().count(), 4);
            // The backup's path was passed in, but the tree now stands on the main file, which
            // holds the backup's content.
            EXPECT_EQ(tree.current_Path(), folder.wide("family.ged"));
            EXPECT_EQ(folder.read("family.ged"), sample);
        } else {
            // Cancel makes FileOpen fail with an empty tree: the backup is not opened in place of
            // the main file.
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_EQ(tree.persons().count(), 0);
            EXPECT_EQ(folder.read("family.001.ged"), sample);
        }
    }
}

}  // namespace
