// The update list over a fake holder of updates: version texts, column widths, rows, info tips, the update
// button's rule and which update runs.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

#include "TavControls/UpdateListCtrl.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "platform/resources/dialogs.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"

namespace {

// Stands in for a version with fixed numbers and a chosen result, so that one class covers good
// and failing answers.
class CFakeVersion : public com::ComObject<IRemoteVersion> {
public:
    CFakeVersion(int major, int minor, int build, bool beta, HRESULT answer = S_OK)
        : major_(major), minor_(minor), build_(build), beta_(beta), answer_(answer) {}
    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override {
        // S_FALSE takes this path too. The outputs are zeroed, so a caller that ignored the result
        // would show 0.0 in place of the dashes.
        if (answer_ != S_OK) {
            *major = *minor = *build = 0;
            *beta = false;
            return answer_;
        }
        *major = major_;
        *minor = minor_;
        *build = build_;
        *beta = beta_;
        return S_OK;
    }
    HRESULT get_Path(const char16_t** path) override {
        *path = u"";
        return S_OK;
    }

private:
    int major_, minor_, build_;
    bool beta_;
    HRESULT answer_;
};

// What every fake update shares; `runs` counts do_Update.
struct UpdateData {
    // get_Caption hands out pointers into these strings, so they must stay unchanged while a
    // caller still uses such a pointer.
    std::u16string title, description;
    ComPtr<IRemoteVersion> remote, local;
    // Tests change this after the list is filled, to make a caption fail that worked before.
    HRESULT caption = S_OK;
    int runs = 0;
};

// Faces are the further interfaces the object answers to. CFakeUpdate adds IObjectInfo and
// CBareUpdate adds none, which is how a test gets an update that offers no caption.
template <class... Faces>
class CFakeUpdateOf : public com::ComObject<IRemoteVersionUpdate, Faces...> {
public:
    explicit CFakeUpdateOf(UpdateData data) : data(std::move(data)) {}
    HRESULT get_RemoteVersion(IRemoteVersion** version) override { return hand_Out(data.remote, version); }
    HRESULT get_LocalVersion(IRemoteVersion** version) override { return hand_Out(data.local, version); }
    HRESULT do_Update() override {
        ++data.runs;
        return S_OK;
    }
    UpdateData data;

private:
    // The caller receives its own reference, hence the AddRef. An empty version gives a null
    // pointer and E_FAIL, which a test uses to make an update fail.
    static HRESULT hand_Out(const ComPtr<IRemoteVersion>& version, IRemoteVersion** out) {
        *out = version.Get();
        if (*out) (*out)->AddRef();
        return version ? S_OK : E_FAIL;
    }
};

class CFakeUpdate : public CFakeUpdateOf<IObjectInfo> {
public:
    using CFakeUpdateOf::CFakeUpdateOf;
    HRESULT query_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_Caption(const char16_t** title, const char16_t** description) override {
        // On failure the outputs are left as they were, so the caller must look at the result
        // before using them.
        if (FAILED(data.caption)) return data.caption;
        // Either output may be null when the caller wants only the other. The pointers are
        // borrowed from this object and are not to be freed.
        if (title) *title = data.title.c_str();
        if (description) *description = data.description.c_str();
        return S_OK;
    }
    HRESULT get_Properties(IUnknown**) override { return E_NOTIMPL; }
};
using CBareUpdate = CFakeUpdateOf<>;

// A list of the given updates, in their order.
class CFakeList : public com::ComObject<IRemoteVersionUpdateList> {
public:
    explicit CFakeList(std::vector<ComPtr<IRemoteVersionUpdate>> items) : items_(std::move(items)) {}
    HRESULT get_Count(int* count) override {
        *count = static_cast<int>(items_.size());
        return S_OK;
    }
    HRESULT get_Item(int index, IRemoteVersionUpdate** item) override {
        *item = nullptr;
        // Indexes start at 1: index 1 gives items_[0], while 0 and count + 1 give E_FAIL with a
        // null item.
        if (index < 1 || index > static_cast<int>(items_.size())) return E_FAIL;
        // QueryInterface adds the reference that the caller then has to release.
        return items_[std::size_t(index - 1)]->QueryInterface(IID_PPV_ARGS(item));
    }
    HRESULT get_Enum(IEnumRemoteVersionUpdates** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }

private:
    std::vector<ComPtr<IRemoteVersionUpdate>> items_;
};

// Holds a list of the updates; none while `enabled` is false.
class CFakeManager : public com::ComObject<IRemoteVersionManager> {
public:
    // These pointers hold no reference. The fixture's own ComPtr members keep the updates alive
    // for as long as the manager may hand them out.
    std::vector<IRemoteVersionUpdate*> updates;
    bool enabled = true;
    // A new list is built on each successful call. Its ComPtr items take their own references, and
    // Detach passes the list's one reference to the caller. Updates pushed later therefore do not
    // show in a list already handed out.
    HRESULT get_Updates(IRemoteVersionUpdateList** out) override {
        *out = nullptr;
        if (!enabled) return E_INVALIDARG;
        *out = com::make_object<CFakeList>(
                   std::vector<ComPtr<IRemoteVersionUpdate>>(updates.begin(), updates.end()))
                   .Detach();
        return S_OK;
    }
};

// Gives the updates the same versions: 6.1(12) - BETA on offer and 6.0 installed, the texts the
// row test expects.
UpdateData data(const char16_t* title, const char16_t* description) {
    UpdateData d;
    d.title = title;
    d.description = description;
    d.remote = com::make_object<CFakeVersion>(6, 1, 12, true);
    d.local = com::make_object<CFakeVersion>(6, 0, 0, false);
    return d;
}

TEST(UpdateList, VersionTexts) {
    // A build of 0 is left out and the beta mark is appended on its own. Anything but S_OK gives
    // the dashes, including S_FALSE, which a SUCCEEDED check would let through.
    const struct {
        int major, minor, build;
        bool beta;
        HRESULT answer;
        const char16_t* text;
    } cases[] = {
        {6, 1, 0, false, S_OK, u"6.1"},
        {6, 1, 12, false, S_OK, u"6.1(12)"},
        {6, 1, 12, true, S_OK, u"6.1(12) - BETA"},
        {6, 1, 0, true, S_OK, u"6.1 - BETA"},
        {6, 1, 12, false, S_FALSE, u"--"},
        {6, 1, 12, false, E_FAIL, u"--"},
    };
    for (const auto& c : cases) {
        auto version = com::make_object<CFakeVersion>(c.major, c.minor, c.build, c.beta, c.answer);
        // The old content shows that the text is replaced and not appended to.
        std::u16string text = u"old";
        EXPECT_EQ(CTavBitsUpdateCtrl::FormatVersion(text, version.Get()), c.text);
    }
}

TEST(UpdateList, ColumnWidths) {
    // The first column gets three fifths and the others one fifth, each cut to whole pixels. A
    // width of 7 gives 4, 1 and 1, so one pixel stays unused.
    const struct {
        int width;
        std::array<int, 3> columns;
    } cases[] = {{500, {300, 100, 100}}, {0, {0, 0, 0}}, {7, {4, 1, 1}}, {1000, {600, 200, 200}}};
    for (const auto& c : cases)
        EXPECT_EQ(controls::update_ColumnWidths(c.width), c.columns) << c.width;
}

// A test changes updates_ or manager_ first and then calls create(), because creating the control
// already fills the list.
class UpdateListTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "updates", wxDefaultPosition, wxSize(560, 360));
        panel_ = new wxPanel(frame_);
        manager_ = com::make_object<CFakeManager>();
    }
    void TearDown() override {
        // The control object goes before the frame that holds its window. The pump afterwards lets
        // the frame's delayed deletion run.
        control_.reset();
        frame_->Destroy();
        ui::testing::pump();
    }
    // Call it once per test, since it appends to the manager's updates. The bare update goes last,
    // behind the two that have captions.
    void create() {
        for (auto& update : updates_)
            manager_->updates.push_back(static_cast<IRemoteVersionUpdate*>(update.Get()));
        manager_->updates.push_back(static_cast<IRemoteVersionUpdate*>(bare_.Get()));
        control_ = std::make_unique<CTavBitsUpdateCtrl>();
        // A failed ASSERT here leaves create() but not the test that called it.
        ASSERT_TRUE(control_->Create(manager_.Get(), panel_, 9000, WS_CHILD | WS_VISIBLE));
        control_->wx()->SetSize(5, 5, 520, 300);
        frame_->Show();
        ui::testing::pump();
    }
    wxListCtrl* list() { return control_->get_List(); }
    bool button() { return control_->get_Button().wx()->IsEnabled(); }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    ComPtr<CFakeManager> manager_;
    std::vector<ComPtr<CFakeUpdate>> updates_ = {
        com::make_object<CFakeUpdate>(data(u"Ostrelle", u"The new program")),
        com::make_object<CFakeUpdate>(data(u"Help", u"The new help")),
    };
    ComPtr<CBareUpdate> bare_ = com::make_object<CBareUpdate>(data(u"none", u"none"));
    std::unique_ptr<CTavBitsUpdateCtrl> control_;
};

TEST_F(UpdateListTest, RowsTipsAndTheFirstRowSelected) {
    create();
    // The update without object information has no row.
    ASSERT_EQ(list()->GetItemCount(), 2);
    // The skipped update is not held either, so rows and held updates keep the same indexes.
    EXPECT_EQ(control_->get_HeldCount(), 2);
    EXPECT_EQ(list()->GetItemText(0, 0), "Ostrelle");
    // Column 1 shows the remote version and column 2 the local one, whose build of 0 is left out.
    EXPECT_EQ(list()->GetItemText(0, 1), "6.1(12) - BETA");
    EXPECT_EQ(list()->GetItemText(0, 2), "6.0");
    wxListItem column;
    list()->GetColumn(2, column);
    EXPECT_EQ(column.GetText(), "Installiert");
    EXPECT_EQ(list()->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_TRUE(button());
    EXPECT_EQ(control_->get_InfoTip(1), u"The new help");
    // A failing caption gives no tip.
    updates_[1]->data.caption = E_FAIL;
    // The tip is asked from the update on each call and not kept from the fill, so the changed
    // result takes effect at once.
    EXPECT_EQ(control_->get_InfoTip(1), u"");
    // A row past the end gives an empty tip as well.
    EXPECT_EQ(control_->get_InfoTip(5), u"");

    // The columns share the list's width 3 : 1 : 1.
    const auto widths = controls::update_ColumnWidths(list()->GetClientSize().x);
    // The widths are computed from the client size, the space inside the list's border.
    EXPECT_EQ(list()->GetColumnWidth(0), widths[0]);
    EXPECT_EQ(list()->GetColumnWidth(1), widths[1]);

    EXPECT_TRUE(ui::testing::check_Layout(control_->wx()));
    EXPECT_TRUE(tavtest::check_Screenshot(control_->wx(), "update_list"));
}

TEST_F(UpdateListTest, WhichUpdateRuns) {
    create();
    // The button runs the selected row.
    list()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The click goes through the real button, so it also depends on the selection having left it
    // enabled.
    ASSERT_TRUE(ui::testing::click(control_->wx(), controls::kUpdateButtonId));
    EXPECT_EQ(updates_[1]->data.runs, 1);
    // Without a selection it runs the first row and stays disabled.
    list()->SetItemState(1, 0, wxLIST_STATE_SELECTED);
    // Pumping lets the change of selection reach the button before its state is read.
    ui::testing::pump();
    EXPECT_FALSE(button());
    // The command is sent directly because a disabled button cannot be clicked. With nothing
    // selected it falls back to row 0.
    control_->execute_Command(controls::kUpdateButtonId);
    EXPECT_EQ(updates_[0]->data.runs, 1);
    // A double click runs its row; rows out of range run nothing.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list()->GetId());
    activated.SetEventObject(list());
    // The row is taken from the event, as nothing is selected at this point. This is the second
    // run of row 1.
    activated.m_itemIndex = 1;
    list()->ProcessWindowEvent(activated);
    EXPECT_EQ(updates_[1]->data.runs, 2);
    control_->Update(7);
    control_->Update(-1);
    // The cast names the overload that takes an update instead of a row index.
    control_->Update(static_cast<IRemoteVersionUpdate*>(nullptr));
    // The sum is one run of the first row and two of the second, so the three calls above added
    // nothing.
    EXPECT_EQ(updates_[0]->data.runs + updates_[1]->data.runs, 3);
    EXPECT_EQ(bare_->data.runs, 0);
}

TEST_F(UpdateListTest, AHolderWithoutAListGivesAnEmptyList) {
    // This has to come before create(), which asks the manager for its list.
    manager_->enabled = false;
    create();
    EXPECT_EQ(list()->GetItemCount(), 0);
    EXPECT_FALSE(button());
    // With no rows there is no first row to fall back to, so the command runs nothing.
    control_->execute_Command(controls::kUpdateButtonId);
    EXPECT_EQ(updates_[0]->data.runs, 0);
    // Filled again once they are on.
    manager_->enabled = true;
    // InitList works on a control that already exists. It also selects a row again, which is why
    // the button comes back on.
    EXPECT_EQ(control_->InitList(manager_.Get()), S_OK);
    EXPECT_EQ(list()->GetItemCount(), 2);
    EXPECT_TRUE(button());
}

TEST_F(UpdateListTest, AFailingUpdateStopsTheFillAndKeepsTheRowsBefore) {
    // Without a local version get_LocalVersion returns E_FAIL, so the fill ends at the second
    // update and keeps the first row.
    updates_[1]->data.local = nullptr;
    create();
    EXPECT_EQ(list()->GetItemCount(), 1);
    // Inserted directly, the same update passes its error on and leaves no half-filled row behind.
    EXPECT_EQ(control_->InsertUpdate(updates_[1].Get()), E_FAIL);
    EXPECT_EQ(list()->GetItemCount(), 1);
}

}  // namespace
