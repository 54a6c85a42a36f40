// The object chooser: the entries sorted by name, the first selected without notice, the class id and the
// buttons following a selection change, OK taking the selected entry, and the entries' own settings.
#include <gtest/gtest.h>

#include <wx/listbox.h>

#include "TavNode/dialogs/CChooseObjectDlg.h"
#include "TavNode/tests/dialogs_testing.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using namespace node;
using namespace nodetest;
using ui::testing::ExpectModal;

// Gives null when the control is missing or is no list box; the callers use the result unchecked.
wxListBox* list_Of(CChooseObjectDlg& d) {
    return dynamic_cast<wxListBox*>(control(d, CChooseObjectDlg::kList));
}

// SetSelection sends no event in wxWidgets, so the dialog's handler is called by hand, as a user's
// click would cause it.
void choose(CChooseObjectDlg& d, int index) {
    list_Of(d)->SetSelection(index);
    d.OnSelectionChanged();
}

class ChooseObjectDlgTest : public ::testing::Test {
protected:
    // Created out of alphabetical order, so a list that only kept the iterator's order would fail.
    // The sorted rows are Alpha 0, Mitte 1 and Zeta 2, and only Alpha has no settings.
    ComPtr<FakeEntry> zeta_ = com::make_object<FakeEntry>(u"Zeta", class_Id(1));
    ComPtr<FakePlainEntry> alpha_ = com::make_object<FakePlainEntry>(u"Alpha", class_Id(2));
    ComPtr<FakeEntry> mid_ = com::make_object<FakeEntry>(u"Mitte", class_Id(3));

    // The reference added here goes along with the returned pointer. The elements are given
    // through different faces, so the dialog has to ask each object for the interfaces it needs.
    IIterator* entries() {
        std::vector<ComPtr<IUnknown>> elements;
        elements.emplace_back(static_cast<IDrawable*>(zeta_.Get()));
        elements.emplace_back(static_cast<IClassInfo*>(alpha_.Get()));
        // A null element must be skipped: four elements go in and the list shows three.
        elements.emplace_back(nullptr);
        elements.emplace_back(static_cast<IDrawable*>(mid_.Get()));
        auto* iterator = new FakeIterator(std::move(elements));
        iterator->AddRef();
        return iterator;
    }
};

TEST_F(ChooseObjectDlgTest, ListsSortedAndTakesTheSelectedEntry) {
    CChooseObjectDlg dialog(entries(), 4557, nullptr, nullptr);
    ExpectModal<CChooseObjectDlg> script([&](CChooseObjectDlg& d) {
        wxListBox* list = list_Of(d);
        EXPECT_EQ(list->GetCount(), 3u);
        EXPECT_EQ(list->GetString(0), "Alpha");
        EXPECT_EQ(list->GetString(2), "Zeta");
        // The first is selected silently: no class id yet, and the buttons keep their first state.
        EXPECT_EQ(list->GetSelection(), 0);
        EXPECT_EQ(text_Of(d, CChooseObjectDlg::kClassId), "");
        EXPECT_TRUE(enabled(d, CChooseObjectDlg::kProperties));
        // Row 0 is already selected, but only now does the handler run. It fills in the class id
        // and disables the settings button, because Alpha is not configurable.
        choose(d, 0);
        EXPECT_FALSE(enabled(d, CChooseObjectDlg::kProperties));
        // Alpha has class_Id(2), which adds 2 to the first field: 6A0C2F10 becomes 6A0C2F12.
        EXPECT_EQ(text_Of(d, CChooseObjectDlg::kClassId), "CLSID:{6A0C2F12-0000-4C3B-8D2E-1F2A3B4C5D6E}");
        choose(d, 2);
        EXPECT_TRUE(enabled(d, CChooseObjectDlg::kProperties));
        // Button 1 is IDOK. The end code comes from this click, not from the 0 the script returns.
        ui::testing::click(d.wx(), 1);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ComPtr<IClassInfo> chosen;
    // get_Result hands over a reference, so Attach takes it without adding another.
    chosen.Attach(dialog.get_Result());
    EXPECT_EQ(chosen.Get(), static_cast<IClassInfo*>(zeta_.Get()));
}

TEST_F(ChooseObjectDlgTest, SettingsOpenOnTheRegisteredEntryItself) {
    CChooseObjectDlg dialog(entries(), 4557, nullptr, nullptr);
    ExpectModal<CChooseObjectDlg> script([&](CChooseObjectDlg& d) {
        choose(d, 1);
        // A double click opens the settings instead of choosing.
        wxCommandEvent doubleClick(wxEVT_LISTBOX_DCLICK, list_Of(d)->GetId());
        // The event is built by hand, so its source has to be filled in before it is sent to the
        // list, from where it travels up to the dialog.
        doubleClick.SetEventObject(list_Of(d));
        list_Of(d)->ProcessWindowEvent(doubleClick);
        EXPECT_FALSE(d.is_Ended());
        ui::testing::click(d.wx(), CChooseObjectDlg::kProperties);
        // An entry without settings does nothing.
        choose(d, 0);
        d.OnConfigure();
        ui::testing::click(d.wx(), 2);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // One opening from the double click and one from the button. The count is read from the
    // fixture's own object, which shows that no copy was configured.
    EXPECT_EQ(mid_->configured, 2);
    // Cancel gives no object, although a row was selected.
    EXPECT_EQ(dialog.get_Result(), nullptr);
}

TEST(ChooseObjectDlg, AnEmptyCategoryOnlyCancels) {
    auto* empty = new FakeIterator(std::vector<ComPtr<IUnknown>>{});
    empty->AddRef();
    CChooseObjectDlg dialog(empty, 4502, nullptr, nullptr);
    ExpectModal<CChooseObjectDlg> script([&](CChooseObjectDlg& d) {
        // Without a selected entry OK must not end the dialog, so the script has to leave through
        // Cancel.
        d.OnOK();
        EXPECT_FALSE(d.is_Ended());
        ui::testing::click(d.wx(), 2);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
