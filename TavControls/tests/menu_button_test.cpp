// The menu button against a parent with command handlers: one load, the update walk, the choice, cancel;
// and the icon menu's item arithmetic.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include "TavControls/IconMenu.h"
#include "TavControls/MenuButton.h"
#include "platform/log/tests/capture.h"
#include "platform/resources/menus.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/testing.h"

namespace {

// Only kMenuId is registered as a menu below; the missing-menu test relies on kMissingMenu having
// no entry.
constexpr UINT kMenuId = 9310, kMissingMenu = 9311;
constexpr int kButtonId = 9320;
// The parent has a command handler for the first id, nothing for the second and only an update
// handler for the third. This decides which items are enabled, greyed or checked.
constexpr UINT kHandled = 16384, kUnhandled = 16385, kChecked = 16386;

constexpr res::MenuItem kSub[] = {{kChecked, u"Raster"}};
constexpr res::MenuItem kItems[] = {
    {kHandled, u"Drucken"}, {kUnhandled, u"Senden"}, {0, {}, MF_SEPARATOR}, {0, u"0x3001", 0, kSub}};

}  // namespace

RES_MENU(kMenuId, {0, u"0x3000", 0, kItems});

namespace {

// Adds nothing but attach, which gives the panel the command table that the button's choice is
// sent to.
class Parent : public ui::Window {
public:
    explicit Parent(wxWindow* window) { attach(window); }
};

// Counts the translations and still does the base's work, so the menu under test is the usual one.
class CountingButton : public CTavMenuButton {
public:
    void TranslateMenu(HMENU menu) override {
        ++translations;
        CTavMenuButton::TranslateMenu(menu);
    }
    int translations = 0;
};

class MenuButtonTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "menu");
        panel_ = new wxPanel(frame_);
        parent_ = std::make_unique<Parent>(panel_);
        parent_->commands().on(kHandled, [this] { ++executed_; });
        parent_->commands().on_update(kChecked, kChecked, [](ui::CmdUI& ui) { ui.SetCheck(1); });
        frame_->Show();
    }
    void TearDown() override {
        // The button goes while its parent panel still exists; the frame then takes the panel with
        // it.
        button_.reset();
        frame_->Destroy();
        ui::testing::pump();
    }
    void make_Button(UINT menuId) {
        button_ = std::make_unique<CountingButton>();
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(button_->Create(panel_, kButtonId, RECT{0, 0, 24, 24}));
        button_->Init(menuId, nullptr);
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::unique_ptr<Parent> parent_;
    std::unique_ptr<CountingButton> button_;
    int executed_ = 0;
};

TEST_F(MenuButtonTest, LoadsOnceUpdatesAndSendsTheChoiceToItsParent) {
    make_Button(kMenuId);
    // Each flag starts as the opposite of what is expected, so a popup that never opened would
    // fail the checks.
    bool handledOn = false, unhandledOn = true, checked = false;
    {
        // Takes the user's place while the block lasts: the callback sees the menu as it would be
        // shown, after the update walk, and returns the chosen id, or 0 to dismiss it.
        ui::testing::ExpectPopup pick([&](wxMenu& menu) {
            handledOn = menu.IsEnabled(kHandled);
            unhandledOn = menu.IsEnabled(kUnhandled);
            checked = menu.IsChecked(kChecked);
            return kHandled;
        });
        ASSERT_TRUE(ui::testing::click(panel_, kButtonId));
    }
    EXPECT_TRUE(handledOn);
    EXPECT_FALSE(unhandledOn);
    EXPECT_TRUE(checked);
    // Lets a command still waiting in the event queue arrive before it is counted.
    ui::testing::pump();
    EXPECT_EQ(executed_, 1);

    // The second press reuses the loaded menu; a dismissed popup sends nothing.
    const HMENU loaded = button_->get_Menu();
    {
        ui::testing::ExpectPopup dismiss([](wxMenu&) { return 0u; });
        button_->TrackContextMenu(wxPoint(500, 500));
    }
    ui::testing::pump();
    EXPECT_EQ(button_->get_Menu(), loaded);
    // Still one translation after two popups: together with the unchanged handle this shows that
    // the menu was loaded once.
    EXPECT_EQ(button_->translations, 1);
    EXPECT_EQ(executed_, 1);
}

// The parent has no handler for kUnhandled, so the item is disabled, as the test above checks; the
// popup returns its id all the same.
TEST_F(MenuButtonTest, ADisabledChoiceIsNotSent) {
    make_Button(kMenuId);
    {
        ui::testing::ExpectPopup pick([](wxMenu&) { return kUnhandled; });
        ASSERT_TRUE(ui::testing::click(panel_, kButtonId));
    }
    ui::testing::pump();
    EXPECT_EQ(executed_, 0);
}

class MissingMenuTest : public tavtest::CapturedLogger {
protected:
    MissingMenuTest() : CapturedLogger("com.morav.qx.controls") {}
};

// Calls OnShowMenu directly and expects no popup. The inner block ends the button before its frame
// is destroyed, and the log is read afterwards.
TEST_F(MissingMenuTest, AMissingMenuIsLoggedAndShowsNothing) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menu");
    {
        CTavMenuButton button;
        ASSERT_TRUE(button.Create(frame, kButtonId, RECT{0, 0, 24, 24}));
        button.Init(kMissingMenu, nullptr);
        button.OnShowMenu();
        EXPECT_EQ(button.get_Menu(), nullptr);
    }
    frame->Destroy();
    bool displayed = false, failed = false;
    // The flags gather over all lines, so other messages between them do no harm, but the three
    // error conditions must hold for one and the same line.
    for (const auto& line : events()) {
        displayed |= line.message.find("Displaying menu 9311") != std::string::npos;
        failed |= line.level == "ERROR" &&
                  line.message.find("CTavMenuButton::OnShowMenu") != std::string::npos &&
                  line.message.find(" failed, reason: ") != std::string::npos;
    }
    EXPECT_TRUE(displayed);
    EXPECT_TRUE(failed);
}

// The width is icon + text + 8 and the height the taller of the two + 4: 24 + 60 + 8 = 92 by 24 +
// 4 = 28, and in the second case 64 by 20 + 4 = 24.
TEST(IconMenu, ItemSizeIsTextAndIconWithMargins) {
    struct Case {
        SIZE icon, text, item;
    };
    const Case cases[] = {
        {{24, 24}, {60, 13}, {92, 28}},  // medium icons
        {{16, 16}, {40, 20}, {64, 24}},  // text taller than the icon
        {{0, 0}, {30, 13}, {38, 17}},    // no icon
    };
    for (const Case& c : cases) {
        const SIZE item = CTavMenu::item_Size(c.icon, c.text);
        EXPECT_EQ(item.cx, c.item.cx);
        EXPECT_EQ(item.cy, c.item.cy);
    }
}

TEST(IconMenu, AppendsItemsToItsMenu) {
    CTavMenu menu(1);
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 57606, nullptr));
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR, 0, nullptr));
    // The separator counts as an item too.
    EXPECT_EQ(ui::GetMenuItemCount(menu.get_Handle()), 2);
    EXPECT_EQ(ui::GetMenuItemID(menu.get_Handle(), 0), 57606u);
    const SIZE size = menu.MeasureItem(57606);
    // The text's size depends on the font, so only the margin of 4 is certain.
    EXPECT_GE(size.cy, 4);
    EXPECT_EQ(CTavMenuManager::GetMenuManager(), CTavMenuManager::GetMenuManager());
}

}  // namespace
