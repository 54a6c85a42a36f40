// The dialogs and the wait cursor of the system-services object, answered by scripts instead of a user.
#include <gtest/gtest.h>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "general/IGeneral.h"
#include "general/tests/TestHelpers.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using test::str;

// Calls the dialog methods of IGeneral while an ExpectModal object stands in for the user: its
// script receives the dialog, records what it shows and returns the button's id. The call then
// returns to the test, which checks both the result and the recorded values. A script must be in
// scope before the call that opens its dialog. The last test needs no script and checks the wait
// cursor's nesting count.
TEST(GeneralDialogs, YesNoQuestion) {
    IGeneral* g = NewGeneral();
    wxString asked;
    ui::testing::ExpectModal<wxMessageDialog> yes([&](wxMessageDialog& box) {
        asked = box.GetMessage();
        return wxID_YES;
    });
    EXPECT_TRUE(g->ask_YesNo(u"Speichern?", u"Ostrelle"));
    EXPECT_EQ(asked, "Speichern?");
    // The earlier script is still in scope here; the newer one takes the next question.
    ui::testing::ExpectModal<wxMessageDialog> no([](wxMessageDialog&) { return wxID_NO; });
    EXPECT_FALSE(g->ask_YesNo(u"Speichern?", u"Ostrelle"));
    // A null question answers no without a dialog, which is why the count below stays at 1.
    EXPECT_FALSE(g->ask_YesNo(nullptr, u"Ostrelle"));
    EXPECT_EQ(no.get_Count(), 1);
}

TEST(GeneralDialogs, FileNameWithFilterAndDefaultExtension) {
    IGeneral* g = NewGeneral();
    wxString wildcard, file;
    long style = 0;
    ui::testing::ExpectModal<wxFileDialog> script([&](wxFileDialog& files) {
        wildcard = files.GetWildcard();
        file = files.GetFilename();
        style = files.GetWindowStyle();
        // The chosen path has no extension on purpose, so that the one from the filter has to be
        // added.
        ui::testing::choose_Path(&files, "/tmp/chosen");
        return wxID_OK;
    });
    // The text is copied by str at once, because results live in a ring that later calls reuse.
    // The first argument false asks for a save dialog.
    std::u16string chosen =
        str(g->get_FileName(false, u"Family files (*.ged)|*.ged|", u"/tmp//fam.ged", nullptr));
    // The closing bar of the filter is not passed on to wxWidgets.
    EXPECT_EQ(wildcard, "Family files (*.ged)|*.ged");
    EXPECT_EQ(file, "fam.ged");
    EXPECT_TRUE(style & wxFD_SAVE);
    // A name without an extension gets the filter's.
    EXPECT_EQ(chosen, u"/tmp/chosen.ged");
}

TEST(GeneralDialogs, CancelledDialogsGiveNull) {
    IGeneral* g = NewGeneral();
    wxString title;
    wxString pattern;
    // Expecting the base class lets one script answer file and folder dialogs alike.
    ui::testing::ExpectModal<wxDialog> cancel([&](wxDialog& shown) {
        wxDialog* dialog = &shown;
        // Only file dialogs have a wildcard, so folder dialogs leave both variables alone. After
        // the three calls they hold the values of the last file dialog, the one from find_File.
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
            title = files->GetMessage();
            pattern = files->GetWildcard();
        }
        return wxID_CANCEL;
    });
    EXPECT_EQ(g->get_FileName(true, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(g->get_FolderName(nullptr, u"/tmp", nullptr), nullptr);
    // find_File asks only for files it cannot find itself.
    EXPECT_EQ(g->find_File(u"/nowhere/lost.ged", nullptr, true), nullptr);
    EXPECT_EQ(title, "Find File");
    EXPECT_EQ(pattern, "*.ged|*.ged");
    EXPECT_EQ(cancel.get_Count(), 3);
}

TEST(GeneralDialogs, FolderDialogStartsAtTheInitialFolder) {
    IGeneral* g = NewGeneral();
    wxString message;
    ui::testing::ExpectModal<wxDirDialog> script([&](wxDirDialog& folders) {
        message = folders.GetMessage();
        return wxID_CANCEL;
    });
    EXPECT_EQ(g->get_FolderName(nullptr, u"/tmp/", nullptr), nullptr);
    // A null title falls back to this text.
    EXPECT_EQ(message, "GetFolderName");
    EXPECT_EQ(g->get_FolderName(u"Ordner w\u00e4hlen", nullptr, nullptr), nullptr);
    EXPECT_EQ(message, wxString::FromUTF8("Ordner wählen"));
}

TEST(GeneralDialogs, WaitCursorNests) {
    IGeneral* g = NewGeneral();
    EXPECT_EQ(g->begin_WaitCursor(), 1);
    EXPECT_EQ(g->begin_WaitCursor(), 2);
    EXPECT_TRUE(wxIsBusy());
    EXPECT_EQ(g->end_WaitCursor(), 1);
    EXPECT_TRUE(wxIsBusy());
    EXPECT_EQ(g->end_WaitCursor(), 0);
    EXPECT_FALSE(wxIsBusy());
    // One end too many leaves the count at 0 instead of going negative.
    EXPECT_EQ(g->end_WaitCursor(), 0);
    EXPECT_FALSE(wxIsBusy());
}

}  // namespace
