// The task pane (kind 67): a command list becomes groups of tasks, sub-menus groups of their own after it,
// disabled commands and separators no tasks; a click runs the command when it is still enabled; the lists
// come given or from the menus the attached objects send; with nothing given the default menu shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/menus/MenuObjects.h"
#include "TavDlgX/tasks/CTaskDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/ICommandItemList.h"
#include "model/IEmbeddedDialog.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/TaskPane.h"
#include "streams/stringable.h"

namespace {

// A command: its text, its flags and how often it ran; a sub-menu holds items of its own.
class FakeItem final : public com::ComObject<ICommandItem, IStringable, ICommandItems> {
public:
    FakeItem(std::u16string text, LONG flags, std::vector<ICommandItem*> sub = {})
        : text_(std::move(text)), flags_(flags), sub_(std::move(sub)) {}
    HRESULT get_Text(const char16_t** text) override { return get_String(text); }
    HRESULT execute() override {
        ++runs;
        return S_OK;
    }
    HRESULT get_State(LONG* state) override {
        *state = flags_;
        return S_OK;
    }
    HRESULT get_SubItems(ICommandItemList** out) override {
        return tavdlgx::create_CommandItemList(out, sub_);
    }
    HRESULT get_String(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    HRESULT get_Items(ICommandItemList** out) override { return get_SubItems(out); }

    void set_Flags(LONG flags) { flags_ = flags; }
    int runs = 0;

private:
    std::u16string text_;
    LONG flags_;
    std::vector<ICommandItem*> sub_;
};

class FakeList final : public com::ComObject<ICommandItems, IStringable> {
public:
    FakeList(std::u16string caption, std::vector<ICommandItem*> items)
        : caption_(std::move(caption)), items_(std::move(items)) {}
    HRESULT get_Items(ICommandItemList** out) override {
        return tavdlgx::create_CommandItemList(out, items_);
    }
    HRESULT get_String(const char16_t** text) override {
        *text = caption_.c_str();
        return S_OK;
    }

private:
    std::u16string caption_;
    std::vector<ICommandItem*> items_;
};

ComPtr<FakeItem> item(std::u16string text, LONG flags, std::vector<ICommandItem*> sub = {}) {
    return com::make_object<FakeItem>(std::move(text), flags, std::move(sub));
}

// What the pane shows: each group's caption and its tasks' captions.
using Shown = std::vector<std::pair<std::u16string, std::vector<std::u16string>>>;
Shown shown(const ui::TaskPane& pane) {
    Shown groups;
    for (int g = 0; g < static_cast<int>(pane.group_Count()); ++g) {
        std::vector<std::u16string> tasks;
        for (int t = 0; t < static_cast<int>(pane.task_Count(g)); ++t)
            tasks.push_back(pane.task_Caption(g, t));
        groups.emplace_back(pane.group_Caption(g), tasks);
    }
    return groups;
}

void click(wxButton* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
    ui::testing::pump();
}

// Sends the menu to every IMenuSink listener of the source, as the family tree does.
void send_Menu(IConnectionPointContainer* source, IUnknown* menu) {
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(source->FindConnectionPoint(com::iid_of<IMenuSink>, &point), S_OK);
    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(&connections), S_OK);
    CONNECTDATA data{};
    ULONG fetched = 0;
    while (connections->Next(1, &data, &fetched) == S_OK && fetched == 1) {
        ComPtr<IMenuSink> sink;
        if (SUCCEEDED(data.pUnk->QueryInterface(IID_PPV_ARGS(&sink)))) sink->on_Menu(menu);
        data.pUnk->Release();
    }
}

class TaskPaneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { started_ = dlgxtest::enter_Library(); }

    TaskPaneTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Tasks", wxPoint(20, 20), wxSize(260, 360))) {
        frame_->Show();
    }
    ~TaskPaneTest() override {
        frame_->Destroy();
        ui::testing::pump();
    }
    void SetUp() override {
        ASSERT_TRUE(started_);
        ASSERT_TRUE(pane_.Create(kTaskTemplate, ui::hwnd_Of(frame_)));
        pane_.wx()->SetSize(frame_->GetClientSize());
        ASSERT_NE(pane_.pane(), nullptr);
    }
    void TearDown() override { pane_.DestroyWindow(); }

    static bool started_;
    wxFrame* frame_;
    CTaskDlg pane_{nullptr};
};
bool TaskPaneTest::started_ = false;

TEST_F(TaskPaneTest, ListBecomesGroupsAndTasksAndAClickRunsTheStillEnabledCommand) {
    auto edit = item(u"Bearbeiten\tStrg+B", 3), locked = item(u"Gesperrt", 2), marked = item(u"Markiert", 7),
         separator = item(u"", 9), inner = item(u"Eins", 3), hidden = item(u"Versteckt", 0),
         sub = item(u"Mehr", 1, {inner.Get()});
    auto list = com::make_object<FakeList>(
        u"Person\tStrg+P", std::vector<ICommandItem*>{edit.Get(), locked.Get(), marked.Get(), separator.Get(),
                                                      sub.Get(), hidden.Get()});
    // The list given as the pane's object: the caption before the tab, no task for the disabled or hidden
    // command and the separator, a checked command as any other, the sub-menu as a group after it.
    ASSERT_EQ(pane_.set_Objects(static_cast<ICommandItems*>(list.Get()), nullptr), S_OK);
    ui::testing::pump();
    EXPECT_TRUE(pane_.is_Shown());
    const Shown expected = {{u"Person", {u"Bearbeiten", u"Markiert"}}, {u"Mehr", {u"Eins"}}};
    EXPECT_EQ(shown(*pane_.pane()), expected);
    EXPECT_TRUE(ui::testing::check_Layout(pane_.wx()));
    ui::testing::screenshot(frame_, "task_pane_8907");
    // The shown commands as a collection.
    ComPtr<ICollectionSource> source;
    ASSERT_EQ(pane_.QueryInterface(IID_PPV_ARGS(&source)), S_OK);
    ComPtr<IUnknown> collection;
    ASSERT_EQ(source->get_Collection(&collection), S_OK);
    ComPtr<ICommandItemList> items;
    ASSERT_EQ(collection.As(&items), S_OK);
    LONG count = 0;
    items->get_Count(&count);
    EXPECT_EQ(count, 3);

    click(pane_.pane()->task_Button(0, 0));
    click(pane_.pane()->task_Button(1, 0));
    EXPECT_EQ(edit->runs, 1);
    EXPECT_EQ(inner->runs, 1);
    // A command disabled since it was shown does nothing.
    edit->set_Flags(2);
    click(pane_.pane()->task_Button(0, 0));
    EXPECT_EQ(edit->runs, 1);
}

TEST_F(TaskPaneTest, MenusOfTheAttachedObjectsReplaceEachOtherWhileThePaneIsShown) {
    ComPtr<IConnectionPointContainer> tree, person;
    ASSERT_EQ(com::create_ConnectionContainer(&tree), S_OK);
    ASSERT_EQ(com::create_ConnectionContainer(&person), S_OK);
    ASSERT_EQ(pane_.set_Objects(person.Get(), tree.Get()), S_OK);
    auto a = item(u"A", 3), b = item(u"B", 3);
    auto first = com::make_object<FakeList>(u"Erste", std::vector<ICommandItem*>{a.Get()});
    auto second = com::make_object<FakeList>(u"Zweite", std::vector<ICommandItem*>{b.Get()});
    send_Menu(tree.Get(), static_cast<ICommandItems*>(first.Get()));
    EXPECT_EQ(shown(*pane_.pane()), (Shown{{u"Erste", {u"A"}}}));
    // The next menu, from either object, takes every group of the one before.
    send_Menu(person.Get(), static_cast<ICommandItems*>(second.Get()));
    EXPECT_EQ(shown(*pane_.pane()), (Shown{{u"Zweite", {u"B"}}}));
    // Hidden or disabled, the pane ignores menus and does not keep them.
    for (const auto& [hide, disable] : {std::pair{true, false}, {false, true}}) {
        pane_.wx()->Show(!hide);
        pane_.wx()->Enable(!disable);
        send_Menu(tree.Get(), static_cast<ICommandItems*>(first.Get()));
        pane_.wx()->Show();
        pane_.wx()->Enable();
        EXPECT_EQ(shown(*pane_.pane()), (Shown{{u"Zweite", {u"B"}}})) << hide;
    }
    // A list without text shows nothing and says so.
    class Mute final : public com::ComObject<ICommandItems> {
        HRESULT get_Items(ICommandItemList** out) override {
            return tavdlgx::create_CommandItemList(out, {});
        }
    };
    auto mute = com::make_object<Mute>();
    EXPECT_EQ(pane_.show_Commands(mute.Get()), E_NOINTERFACE);
    EXPECT_EQ(pane_.pane()->group_Count(), 0u);
    EXPECT_FALSE(pane_.is_Shown());
    // No objects: the pane is reset.
    send_Menu(tree.Get(), static_cast<ICommandItems*>(first.Get()));
    ASSERT_TRUE(pane_.is_Shown());
    EXPECT_EQ(pane_.set_Objects(nullptr, nullptr), S_OK);
    EXPECT_FALSE(pane_.is_Shown());
    EXPECT_EQ(pane_.pane()->group_Count(), 0u);
}

TEST_F(TaskPaneTest, EmptyPaneShowsTheDefaultMenuWhoseAboutOpensTheAboutDialog) {
    pane_.wx()->Refresh();
    ASSERT_TRUE(ui::testing::pump_Until([&] { return pane_.is_Shown(); }));
    ASSERT_EQ(pane_.pane()->group_Count(), 1u);
    const std::u16string caption = load_String(CTaskDlg::kDefaultCaption);
    EXPECT_FALSE(caption.empty());
    EXPECT_EQ(pane_.pane()->group_Caption(0), caption);
    ASSERT_EQ(pane_.pane()->task_Count(0), 2u);
    EXPECT_NE(pane_.pane()->task_Caption(0, 0).find(u"Quivet"), std::u16string::npos);
    int about = 0;
    ui::testing::ExpectModal<wxDialog> script([&](wxDialog&) {
        ++about;
        return wxID_OK;
    });
    click(pane_.pane()->task_Button(0, 0));
    EXPECT_EQ(about, 1);
    // The kinds make the pane and the update panel.
    tavdlgx::set_FirstSplash(nullptr);
    for (int kind : {65, 67}) {
        ComPtr<IEmbeddedDialog> dialog;
        EXPECT_EQ(tavdlgx::create_DialogOfKind(kind, &dialog, nullptr), S_OK) << kind;
    }
}

}  // namespace
