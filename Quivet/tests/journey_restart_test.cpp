// A journey over restarts of the built program under a window manager: the main window keeps the state the
// user left it in. The first start opens it maximised; the next start opens it maximised again, and after
// the user made it normal, the start after that opens it normal. A user toolbar made and filled through the
// customisation and moved by the user is found again, where the user left it, after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramUnderWindowManager.h"
// After Xlib.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace quivet::testing;

const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

class RestartJourney : public ProgramUnderWindowManager {
protected:
    RestartJourney() : ProgramUnderWindowManager("quivet-restart") {}

    // The program started on the family file with the journey's own registry.
    std::unique_ptr<Child> start(const std::string& name) { return start_Program(kKennedy, name); }
    // The main window, once shown with the file's name in its title. The first start shows the options
    // wizard over it, which the journey closes.
    Window main_Window(const std::string& name, bool wizard) {
        ProgramWindows shown;
        const auto find = [&] {
            shown = program_Windows(display_, "kennedy.ged");
            return shown.frame && (shown.owned != 0) == wizard;
        };
        EXPECT_TRUE(wait_For(find, std::chrono::seconds(90))) << name << ": " << errors_Of(name);
        if (shown.owned) {
            wizard = false;
            EXPECT_TRUE(close_Until(display_, shown.owned, find, std::chrono::seconds(60)))
                << name << ": the wizard stays open";
        }
        return shown.frame;
    }
    // The window ignores the request while it is disabled (the file still loading): the request is repeated
    // until the program ends.
    void quit(Child& program, Window frame, const std::string& name) {
        int status = -1;
        for (int asked = 0; asked < 12 && status == -1; ++asked) {
            ask_ToClose(display_, frame);
            status = program.wait(std::chrono::seconds(5));
        }
        EXPECT_EQ(status, 0) << name << ": " << errors_Of(name);
    }

    // The display as the start shows it, for the build's artefacts.
    void screenshot(const std::string& name) { screenshot_Display("journey_restart_" + name); }

    // The key, with Alt held when asked, to the window that has the keyboard; then a pause for the program.
    void press(KeySym key, bool alt = false) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        const KeyCode altKey = XKeysymToKeycode(display_, XK_Alt_L);
        if (alt) XTestFakeKeyEvent(display_, altKey, True, 0);
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        if (alt) XTestFakeKeyEvent(display_, altKey, False, 0);
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // The place and size of a window on the screen.
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Place place_Of(Window window) {
        Place place;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes)) return place;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &place.x, &place.y,
                              &child);
        place.width = attributes.width;
        place.height = attributes.height;
        return place;
    }
    // A floating toolbar of the main window: a shown window it owns no higher than a toolbar, titled.
    Window floating_Toolbar(Window frame) {
        for (Window window : root_Windows(display_, "_NET_CLIENT_LIST_STACKING")) {
            XWindowAttributes attributes;
            if (owner_Of(display_, window) == frame && XGetWindowAttributes(display_, window, &attributes) &&
                attributes.map_state == IsViewable && attributes.height < 100 &&
                !title_Of(display_, window).empty())
                return window;
        }
        return 0;
    }
    // Whether the window manager stacks the window over the other one.
    bool stacked_Over(Window upper, Window lower) {
        const std::vector<Window> stack = root_Windows(display_, "_NET_CLIENT_LIST_STACKING");
        const auto up = std::find(stack.begin(), stack.end(), upper);
        const auto low = std::find(stack.begin(), stack.end(), lower);
        return up != stack.end() && low != stack.end() && up > low;
    }
    // Drags the window by its caption, as the user does, in steps.
    void drag(Window window, int dx, int dy) {
        const Place from = place_Of(window);
        const int x = from.x + 8, y = from.y + 4;
        XTestFakeMotionEvent(display_, -1, x, y, 0);
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XTestFakeButtonEvent(display_, 1, True, 0);
        constexpr int kSteps = 10;
        for (int step = 1; step <= kSteps; ++step) {
            XTestFakeMotionEvent(display_, -1, x + dx * step / kSteps, y + dy * step / kSteps, 0);
            XFlush(display_);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        XTestFakeButtonEvent(display_, 1, False, 0);
        XFlush(display_);
    }
};

TEST_F(RestartJourney, TheMainWindowKeepsItsMaximisedState) {
    const struct {
        const char* name;
        bool maximized;  // as the window opens
        bool leave;      // as the user leaves it
        bool wizard;     // the first start's options wizard opens over the window
    } starts[] = {
        {"first", true, true, true}, {"second", true, false, false}, {"third", false, false, false}};
    for (const auto& s : starts) {
        auto program = start(s.name);
        const Window frame = main_Window(s.name, s.wizard);
        ASSERT_NE(frame, 0u) << s.name;
        EXPECT_TRUE(
            wait_For([&] { return is_Maximized(display_, frame) == s.maximized; }, std::chrono::seconds(30)))
            << s.name << " start: the main window opens " << (s.maximized ? "normal" : "maximised");
        screenshot(s.name);
        if (is_Maximized(display_, frame) != s.leave) {
            ask_ToMaximize(display_, frame, s.leave);
            EXPECT_TRUE(
                wait_For([&] { return is_Maximized(display_, frame) == s.leave; }, std::chrono::seconds(30)))
                << s.name;
        }
        quit(*program, frame, s.name);
    }
}

TEST_F(RestartJourney, AUserToolbarIsMadeFilledMovedAndFoundAgain) {
    auto program = start("toolbar-first");
    Window frame = main_Window("toolbar-first", true);
    ASSERT_NE(frame, 0u);
    // The file has loaded once the window takes the user's requests: the window's tab row is there.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_EQ(floating_Toolbar(frame), 0u) << "a user toolbar before the user made one";

    // Ansicht > Extras > Einstellen... through the keyboard, in the window's language (its title names the
    // program): the toolbar list ends with the customisation. The pointer stays off the menus, which
    // would otherwise choose the item under it.
    const bool german = title_Of(display_, frame).find("Stammbaum") != std::string::npos;
    XTestFakeMotionEvent(display_, -1, DisplayWidth(display_, 0) - 1, DisplayHeight(display_, 0) - 1, 0);
    press(german ? XK_a : XK_v, true);
    press(XK_x);
    press(XK_Up);
    screenshot("toolbar_menu");
    press(XK_Return);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Neu... with the proposed name, then three commands from the top of the list, and the dialog closes.
    press(XK_n, true);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    press(XK_Return);
    // "&Hinzufügen >", "&Add >".
    for (int added = 0; added < 3; ++added)
        press(german ? XK_h : XK_a, true);
    screenshot("toolbar_customise");
    press(XK_Escape);

    Window toolbar = 0;
    EXPECT_TRUE(wait_For([&] { return (toolbar = floating_Toolbar(frame)) != 0; }, std::chrono::seconds(20)))
        << errors_Of("toolbar-first");
    ASSERT_NE(toolbar, 0u);
    const std::string name = title_Of(display_, toolbar);
    const Place made = place_Of(toolbar);
    // Three buttons of 24 pixels side by side.
    EXPECT_GE(made.width, 3 * 24) << name;

    drag(toolbar, 300, 200);
    Place moved;
    EXPECT_TRUE(wait_For(
        [&] {
            moved = place_Of(toolbar);
            return std::abs(moved.x - made.x - 300) < 40 && std::abs(moved.y - made.y - 200) < 40;
        },
        std::chrono::seconds(10)))
        << "the toolbar stays at " << moved.x << "," << moved.y << " from " << made.x << "," << made.y;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    screenshot("toolbar_made");
    quit(*program, frame, "toolbar-first");

    program = start("toolbar-second");
    // The window it owns is the toolbar now, no wizard.
    EXPECT_TRUE(wait_For([&] { return (frame = program_Windows(display_, "kennedy.ged").frame) != 0; },
                         std::chrono::seconds(90)))
        << errors_Of("toolbar-second");
    ASSERT_NE(frame, 0u);
    Window again = 0;
    EXPECT_TRUE(wait_For([&] { return (again = floating_Toolbar(frame)) != 0; }, std::chrono::seconds(30)))
        << errors_Of("toolbar-second");
    ASSERT_NE(again, 0u);
    EXPECT_EQ(title_Of(display_, again), name);
    Place found;
    EXPECT_TRUE(wait_For(
        [&] {
            found = place_Of(again);
            return std::abs(found.x - moved.x) < 40 && std::abs(found.y - moved.y) < 40;
        },
        std::chrono::seconds(10)))
        << "found at " << found.x << "," << found.y << ", left at " << moved.x << "," << moved.y;
    EXPECT_GE(found.width, 3 * 24);
    // Over the window, not behind it.
    EXPECT_TRUE(wait_For([&] { return stacked_Over(again, frame); }, std::chrono::seconds(10)));
    // The start's splash goes first.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    screenshot("toolbar_again");
    // Its first button is the first command of the list, Neu: a new family file becomes the window's.
    const std::string before = title_Of(display_, frame);
    XTestFakeMotionEvent(display_, -1, found.x + 20, found.y + 27, 0);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XTestFakeMotionEvent(display_, -1, found.x + 23, found.y + 29, 0);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XTestFakeButtonEvent(display_, 1, True, 0);
    XTestFakeButtonEvent(display_, 1, False, 0);
    XFlush(display_);
    EXPECT_TRUE(wait_For([&] { return title_Of(display_, frame) != before; }, std::chrono::seconds(20)))
        << "the window stays " << before;
    screenshot("toolbar_button");
    quit(*program, frame, "toolbar-second");
}

}  // namespace
