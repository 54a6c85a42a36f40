// The status window's items, layout and commands over a recording view, and the headless IStatus.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string>

#include "general/IStatus.h"
#include "general/StatusWindow.h"
#include "platform/resources/resources.h"

namespace {

using general::CStatusWindow;
using general::StatusItemKind;

// Checks CStatusWindow without a screen, then the library's icons and IStatus without a display.
// The fixture gives the window a host that runs tasks at once and a view that records controls and
// sizes in the fixture's own members. Tests call the window and compare those records, or
// get_Snapshot(), with sizes computed from the two line heights. Nothing runs later or on another
// thread in these tests, so results can be read right after a call.
constexpr int A = 12;  // line height of the ANSI font
// The heights differ so that a layout using the wrong font shows up. Divisions are in whole
// numbers: H / 6 is 2, H / 3 is 5 and A / 3 is 4.
constexpr int H = 15;  // line height of the system font

// A view that keeps what it was told.
struct FakeView : ui::IStatusView {
    struct Control {
        ui::StatusControl kind;
        int x, y, width, height;
        std::u16string text;
        int lower = 0, upper = 0, position = 0;
        std::vector<std::u16string> lines;
        int selected = -1;
    };
    // These point into the fixture, because the window owns the view while the tests need its
    // records. The targets must outlive the view.
    std::map<int, Control>* controls;
    int* width;
    int* height;
    // Control ids start at 1 and are not reused after destroy_Control, so an old id cannot hit a
    // newer control.
    int next = 1;

    int get_LineHeight(ui::StatusFont font) override { return font == ui::StatusFont::Ansi ? A : H; }
    void set_Title(std::u16string_view) override {}
    void set_ClientSize(int w, int h, bool) override {
        *width = w;
        *height = h;
    }
    // Bounds, position, lines and selection are not passed here and start with the defaults from
    // Control.
    int create_Control(ui::StatusControl kind, ui::StatusFont, int x, int y, int w, int h,
                       std::u16string_view text) override {
        (*controls)[next] = {kind, x, y, w, h, std::u16string(text)};
        return next++;
    }
    void destroy_Control(int c) override { controls->erase(c); }
    bool has_Control(int c) override { return controls->count(c) > 0; }
    void move_Control(int c, int x, int y) override {
        (*controls)[c].x = x;
        (*controls)[c].y = y;
    }
    void set_Text(int c, std::u16string_view text) override { (*controls)[c].text = text; }
    void set_BarRange(int c, int lower, int upper) override {
        (*controls)[c].lower = lower;
        (*controls)[c].upper = upper;
    }
    void set_BarPosition(int c, int position) override { (*controls)[c].position = position; }
    // Later lines move down by one index, as in a real list box, so deleting index 0 drops the
    // oldest line.
    void delete_Line(int c, int index) override {
        auto& lines = (*controls)[c].lines;
        lines.erase(lines.begin() + index);
    }
    void append_Line(int c, std::u16string_view text) override { (*controls)[c].lines.emplace_back(text); }
    void select_Line(int c, int index) override { (*controls)[c].selected = index; }
    void beep() override {}
};

// Stands in for the UI thread: send and post both finish the task before they return.
struct InlineHost : general::IStatusHost {
    FakeView* view;
    ui::IStatusEvents** events;
    void send(std::function<void()> task) override { task(); }
    void post(std::function<void()> task) override { task(); }
    std::unique_ptr<ui::IStatusView> new_View(ui::IStatusEvents* e) override {
        *events = e;
        // Passes ownership of the fixture's view to the caller, so it may be called only once; a
        // second call would create a second owner of the same object.
        return std::unique_ptr<ui::IStatusView>(view);
    }
};

class GeneralStatusWindow : public testing::Test {
protected:
    // The view and the host must be complete before the window is created, since the window gets
    // its view from the host. That request also fills events.
    GeneralStatusWindow() {
        auto* view = new FakeView;
        view->controls = &controls;
        view->width = &width;
        view->height = &height;
        auto host = std::make_unique<InlineHost>();
        host->view = view;
        host->events = &events;
        window = std::make_unique<CStatusWindow>(std::move(host));
    }

    // The pointer stays valid while other controls come and go, because map entries do not move;
    // it ends with its own control. Tests use this to watch one control over several calls.
    const FakeView::Control* find_Text(std::u16string_view text) const {
        for (const auto& [id, control] : controls) {
            if (control.text == text) return &control;
        }
        return nullptr;
    }
    const FakeView::Control* find_Kind(ui::StatusControl kind) const {
        for (const auto& [id, control] : controls) {
            if (control.kind == kind) return &control;
        }
        return nullptr;
    }

    // Declared before window and therefore destroyed after it, so the view still has valid targets
    // while the window is taken down.
    std::map<int, FakeView::Control> controls;
    int width = 0, height = 0;
    ui::IStatusEvents* events = nullptr;
    std::unique_ptr<CStatusWindow> window;
};

TEST_F(GeneralStatusWindow, OpensWithItsHeader) {
    auto state = window->get_Snapshot();
    EXPECT_EQ(state.title, u"Test");
    EXPECT_EQ(state.headerId, 8191);
    ASSERT_EQ(state.items.size(), 1u);
    // With A = 12 and H = 15 this is 4 + 15 + 10 + 12 = 41, which makes the client area 225 wide
    // and 30 + 41 = 71 high.
    const int headerHeight = A / 3 + H + 2 * (H / 3) + A;
    EXPECT_EQ(width, 15 * H);
    EXPECT_EQ(height, 2 * H + headerHeight);
    const auto* line1 = find_Text(u"CStatusDialog");
    ASSERT_NE(line1, nullptr);
    EXPECT_EQ(line1->x, H);
    // 15 + 2 = 17; the line is 13 * 15 = 195 wide, which leaves a margin of H on both sides.
    EXPECT_EQ(line1->y, H + H / 6);
    EXPECT_EQ(line1->width, 13 * H);
    EXPECT_EQ(line1->height, A + A / 3);
    // The header's id is taken: no progress item can have it.
    EXPECT_EQ(window->add_Progress(8191, 0, 10, u"x"), 0);
    EXPECT_EQ(window->get_Snapshot().items.size(), 1u);
}

TEST_F(GeneralStatusWindow, HeaderTextsChangeOnlyWhereGiven) {
    EXPECT_EQ(window->set_Texts(u"Drucken", nullptr), 1);
    EXPECT_NE(find_Text(u"Drucken"), nullptr);
    EXPECT_EQ(find_Text(u"CStatusDialog"), nullptr);
    // Null left the second line with its initial text.
    EXPECT_EQ(window->get_Snapshot().items[0].texts[1], u"Ostrelle \u00B7 Velmor Morav");
    // An empty text counts as not given, just like null, so the first line stays "Drucken".
    EXPECT_EQ(window->set_Texts(u"", u"Seite 2"), 1);
    EXPECT_NE(find_Text(u"Drucken"), nullptr);
    EXPECT_NE(find_Text(u"Seite 2"), nullptr);
}

TEST_F(GeneralStatusWindow, ProgressShowsRoundedPercentages) {
    ASSERT_EQ(window->add_Progress(1, 10, 20, u"Personen"), 1);
    EXPECT_NE(find_Text(u"Personen"), nullptr);
    // The same pointer is read after later calls, so it also shows that position changes update
    // the bar instead of replacing it.
    const auto* bar = find_Kind(ui::StatusControl::ProgressBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->lower, 10);
    EXPECT_EQ(bar->upper, 20);
    // The initial text is a bare "0%", while percentages set by a position are padded to four
    // characters before the sign.
    EXPECT_NE(find_Text(u"0%"), nullptr);
    EXPECT_EQ(window->set_Position(1, 15), 1);
    EXPECT_EQ(bar->position, 15);
    // (15 - 10) / (20 - 10) is one half.
    EXPECT_NE(find_Text(u"  50%"), nullptr);
    EXPECT_EQ(window->set_Position(1, 25), 1);  // outside the bounds: shown as before
    EXPECT_EQ(bar->position, 15);
    EXPECT_NE(find_Text(u"  50%"), nullptr);
    EXPECT_EQ(window->set_Range(1, 0, 3), 1);
    // New bounds put the text back to its initial form.
    EXPECT_NE(find_Text(u"0%"), nullptr);
    EXPECT_EQ(window->step_Position(1), 1);
    // One step moves the position by 1: 1 of 3 is 33.3, shown as 33.
    EXPECT_NE(find_Text(u"  33%"), nullptr);
    EXPECT_EQ(window->step_Position(1), 1);
    EXPECT_NE(find_Text(u"  67%"), nullptr);   // rounded to the nearest
    EXPECT_EQ(window->set_Range(1, 5, 5), 1);  // equal bounds never divide by zero
    EXPECT_EQ(window->set_Position(1, 5), 1);
    EXPECT_NE(find_Text(u"   0%"), nullptr);
    // The stored range is 1 although 5 - 5 is 0; this is what keeps the percentage defined.
    EXPECT_EQ(window->get_Snapshot().items[0].range, 1);
    // A second add of the same progress id configures it anew.
    EXPECT_EQ(window->add_Progress(1, 0, 100, nullptr), 1);
    // A null caption is stored as an empty text. Index 0 is the progress item, since the header
    // stays last in the snapshot.
    EXPECT_EQ(window->get_Snapshot().items[0].caption, u"");
}

TEST_F(GeneralStatusWindow, OperationsOnWrongIdsChangeNothing) {
    ASSERT_EQ(window->add_MessageList(2), 1);
    // Id 2 exists but is a list: an operation needs both a known id and the right kind.
    EXPECT_EQ(window->set_Position(2, 1), 0);
    EXPECT_EQ(window->step_Position(3), 0);
    EXPECT_EQ(window->set_Range(8191, 0, 1), 0);
    EXPECT_EQ(window->add_Message(1, u"x"), 0);
    EXPECT_EQ(window->add_Progress(2, 0, 1, u"x"), 0);
    EXPECT_EQ(window->remove_Item(2, StatusItemKind::Progress), 0);
    // The header cannot be removed under a kind that is not its own.
    EXPECT_EQ(window->remove_Item(8191, StatusItemKind::MessageList), 0);
    // The list and the header are all that is left after the refused calls.
    EXPECT_EQ(window->get_Snapshot().items.size(), 2u);
}

TEST_F(GeneralStatusWindow, MessageListsKeepTheLastSixteenLines) {
    ASSERT_EQ(window->add_MessageList(5), 1);
    for (int i = 1; i <= 20; ++i) {
        // i = 1 gives "Zeile B" and i = 20 gives "Zeile U"; with four lines dropped, the first one
        // kept is i = 5, "Zeile F".
        ASSERT_EQ(window->add_Message(5, (u"Zeile " + std::u16string(1, u'A' + i)).c_str()), 1);
    }
    const auto* list = find_Kind(ui::StatusControl::ListBox);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->lines.size(), 16u);
    EXPECT_EQ(list->lines.front(), u"Zeile F");
    EXPECT_EQ(list->lines.back(), u"Zeile U");
    // The newest line is selected, at index 16 - 1.
    EXPECT_EQ(list->selected, 15);
    // Several lines at once; empty ones are left out.
    ASSERT_EQ(window->add_Message(5, u"eins\n\nzwei"), 1);
    EXPECT_EQ(list->lines.back(), u"zwei");
    EXPECT_EQ(list->lines[14], u"eins");
    // The window keeps its own copy of the lines, trimmed in the same way as the control's.
    EXPECT_EQ(window->get_Snapshot().items[0].lines, list->lines);
}

TEST_F(GeneralStatusWindow, RemovingTheMiddleItemMovesTheNextUp) {
    ASSERT_EQ(window->add_Progress(1, 0, 10, u"erste"), 1);
    ASSERT_EQ(window->add_MessageList(2), 1);
    ASSERT_EQ(window->add_Progress(3, 0, 10, u"dritte"), 1);
    // A copy taken before the removal; list and third refer into it, so they still give the old
    // places afterwards.
    auto before = window->get_Snapshot();
    ASSERT_EQ(before.items.size(), 4u);
    const auto& list = before.items[1];
    const auto& third = before.items[2];
    EXPECT_EQ(list.y, before.items[0].y + before.items[0].height);  // items stand in the order added
    EXPECT_EQ(third.y, list.y + list.height);
    // 15 + 5 + 75 = 95: a caption row and five text lines.
    EXPECT_EQ(list.height, H + H / 3 + 5 * H);
    // Two rows of 20 each, 40 in all.
    EXPECT_EQ(third.height, 2 * (H + H / 3));
    int captionY = find_Text(u"dritte")->y;
    int heightBefore = height;

    EXPECT_EQ(window->remove_Item(2, StatusItemKind::MessageList), 1);
    auto after = window->get_Snapshot();
    ASSERT_EQ(after.items.size(), 3u);
    EXPECT_EQ(after.items[1].id, 3);
    EXPECT_EQ(after.items[1].y, list.y);
    // The caption goes up by exactly the 95 of the removed list, and the window loses the same
    // height.
    EXPECT_EQ(find_Text(u"dritte")->y, captionY - list.height);
    EXPECT_EQ(height, heightBefore - list.height);
    EXPECT_EQ(find_Kind(ui::StatusControl::ListBox), nullptr);
    EXPECT_EQ(window->remove_Item(2, StatusItemKind::MessageList), 0);
}

TEST_F(GeneralStatusWindow, CancelSetsTheFlagForGood) {
    EXPECT_EQ(window->is_Canceled(), 0);
    ASSERT_NE(events, nullptr);
    // Calls the handler that the window gave its view, as a view does when the user cancels.
    events->on_Cancel();
    EXPECT_EQ(window->is_Canceled(), 1);
    // The window still takes commands after a cancel, and none of them clears the flag.
    EXPECT_EQ(window->set_Title(u"weiter"), 1);
    EXPECT_EQ(window->get_Snapshot().title, u"weiter");
    EXPECT_EQ(window->is_Canceled(), 1);
}

TEST(GeneralStatusIcons, PriorityIconsAreResourcesOfTheLibrary) {
    // The address of NewStatus leads to the module that contains it, so the icons are looked up
    // there and not in whichever module happens to be the default.
    HMODULE library = res::module_Of(reinterpret_cast<const void*>(&NewStatus));
    ASSERT_NE(library, nullptr);
    for (int id : {101, 103, 104}) {
        HRSRC icon = FindResourceW(library, MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_NE(icon, nullptr) << id;
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(library, icon)));
        // Makes sure that the bytes compared next lie inside the resource.
        ASSERT_GT(SizeofResource(library, icon), 8u);
        // A PNG file starts with one non-text byte followed by these three letters, hence the
        // offset of 1.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 1, 3), "PNG") << id;
    }
}

TEST(GeneralHeadlessStatus, KeepsItsStateWithoutADisplay) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Both display variables must be gone before this call, since the object is created here.
    IStatus* status = NewStatus();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->set_Title(u"Import"), 1);
    EXPECT_EQ(status->set_Texts(u"GEDCOM", u"lesen"), 1);
    // The header's id is reserved without a display too.
    EXPECT_EQ(status->add_Progress(8191, 0, 1, u"x"), 0);
    EXPECT_EQ(status->add_Progress(1, 0, 200, u"Personen"), 1);
    EXPECT_EQ(status->set_Position(1, 100), 1);
    EXPECT_EQ(status->step_Position(1), 1);
    EXPECT_EQ(status->set_Range(1, 0, 10), 1);
    EXPECT_EQ(status->add_MessageList(2, nullptr), 1);
    EXPECT_EQ(status->add_Message(2, u"Person 1 gelesen"), 1);
    // Item 1 is a progress item, so it takes no messages.
    EXPECT_EQ(status->add_Message(1, u"falsche Art"), 0);
    EXPECT_EQ(status->remove_Progress(1), 1);
    // The id is free after the first removal, so the second one finds nothing.
    EXPECT_EQ(status->remove_Progress(1), 0);
    EXPECT_EQ(status->remove_MessageList(2), 1);
    EXPECT_EQ(status->is_Canceled(), 0);
    status->release();
}

}  // namespace
