// The file dialog of a filter list, answered by a script instead of a user.
#include <gtest/gtest.h>

#include <fstream>

// The layer's headers first: wx defines macros that clash with some of their names.
#include "TavCommon/settings/FileFilter.h"
#include "common_filter_fakes.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

#include <wx/filedlg.h>

#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using namespace common_test;

struct Shown {
    wxString wildcard;
    long style = 0;
};

// Shows the dialog for the list, chooses `path` (or cancels for an empty one) and tells what was shown.
HRESULT ask(bool open, const wxString& path, Shown& shown, std::u16string& chosen) {
    auto filters = com::make_object<CFakeFilters>(Pairs{{u"*.bmp", u"Bitmap"}, {u"*.jpg;*.jpeg", u"JPEG"}});
    ui::testing::ExpectModal<wxFileDialog> script([&](wxFileDialog& files) {
        shown = {files.GetWildcard(), files.GetWindowStyle()};
        if (path.empty()) return wxID_CANCEL;
        ui::testing::choose_Path(&files, path);
        // An open chooser takes the file once it has read the folder.
        ui::testing::pump_Until([&] { return !files.GetPath().empty(); });
        return wxID_OK;
    });
    char16_t buffer[MAX_PATH] = u"unchanged";
    HRESULT hr = GetFileNameFromFileFilter(buffer, MAX_PATH, filters.Get(), u"/tmp/tree.bmp", open, nullptr);
    chosen = buffer;
    return hr;
}

TEST(CommonFileDialog, OpeningOffersTheEntryOfAllPatternsFirst) {
    // An open dialog takes only a file that exists.
    win::CTempFolder folder(u"tavdialog");
    const std::u16string existing = folder.get_Path(u"chosen.jpg");
    std::ofstream(win::to_NativePath(existing)) << "jpg";
    Shown shown;
    std::u16string chosen;
    EXPECT_EQ(ask(true, wxString::FromUTF8(win::to_NativePath(existing)), shown, chosen), S_OK);
    EXPECT_EQ(shown.wildcard,
              wxString::FromUTF8("Alle unterstützten Dateien (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|"
                                 "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg"));
    EXPECT_TRUE(shown.style & wxFD_OPEN);
    EXPECT_EQ(chosen, existing);
}

TEST(CommonFileDialog, SavingOffersTheFiltersOnly) {
    Shown shown;
    std::u16string chosen;
    EXPECT_EQ(ask(false, "/tmp/saved.bmp", shown, chosen), S_OK);
    EXPECT_EQ(shown.wildcard, "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg");
    EXPECT_TRUE(shown.style & wxFD_SAVE);
    EXPECT_EQ(chosen, u"/tmp/saved.bmp");
}

TEST(CommonFileDialog, CancelIsAnAbort) {
    Shown shown;
    std::u16string chosen;
    EXPECT_EQ(ask(true, "", shown, chosen), E_ABORT);
    EXPECT_EQ(chosen, u"unchanged");
}

}  // namespace
