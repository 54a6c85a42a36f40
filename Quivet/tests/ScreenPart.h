// What the program's tests and benchmarks see of its windows on the screen: the dialogs that stand over a
// window, and a part of a window as its pixels, clicked and typed into as a user does.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "Quivet/tests/ProgramRunner.h"
// After Xlib.
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace quivet::testing {

// The dialogs standing over a window whose title holds that text.
inline std::vector<Window> dialogs_Over(Display* display, const std::string& title) {
    std::vector<Window> found;
    for (Window window : windows_Titled(display, "")) {
        Window owner = 0;
        if (XGetTransientForHint(display, window, &owner) && owner != 0 &&
            title_Of(display, owner).find(title) != std::string::npos)
            found.push_back(window);
    }
    return found;
}

// A part of the screen as its pixels, given as fractions of a window's size.
class ScreenPart {
public:
    ScreenPart(Display* display, Window window, double left, double top, double right, double bottom)
        : display_(display) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x_, &y_, &child);
        // The pointer rests over the empty end of the tool bars, away from the part and from tool tips.
        restX_ = x_ + static_cast<int>(attributes.width * 0.75);
        restY_ = y_ + static_cast<int>(attributes.height * 0.04);
        x_ += static_cast<int>(attributes.width * left);
        y_ += static_cast<int>(attributes.height * top);
        width_ = static_cast<unsigned>(attributes.width * (right - left));
        height_ = static_cast<unsigned>(attributes.height * (bottom - top));
    }
    // Empty while a pop-up (a hint balloon, a tool tip) stands on the screen: it may cover the part.
    std::vector<char> pixels() const {
        std::vector<char> bytes;
        if (popup_Shown()) return bytes;
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), x_, y_, width_, height_, AllPlanes, ZPixmap);
        if (!image) return bytes;
        bytes.assign(image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) * height_);
        XDestroyImage(image);
        return bytes;
    }
    // Clicks the first button at the fractions of the part.
    void click(double across, double down) const {
        XTestFakeMotionEvent(display_, -1, x_ + static_cast<int>(width_ * across),
                             y_ + static_cast<int>(height_ * down), 0);
        XTestFakeButtonEvent(display_, 1, True, 0);
        XTestFakeButtonEvent(display_, 1, False, 0);
        // A row under the pointer is drawn lit; the pointer leaves the part, within the window that has the
        // keyboard.
        XTestFakeMotionEvent(display_, -1, restX_, restY_, 0);
        XFlush(display_);
    }
    // The key, with Control held when asked.
    void press(KeySym key, bool control = false) const {
        const KeyCode code = XKeysymToKeycode(display_, key);
        const KeyCode ctrl = XKeysymToKeycode(display_, XK_Control_L);
        if (control) XTestFakeKeyEvent(display_, ctrl, True, 0);
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        if (control) XTestFakeKeyEvent(display_, ctrl, False, 0);
        XFlush(display_);
    }
    // Waits until the part shows something other than before, the same in several looks in a row (a key
    // may repaint it in steps); the picture then.
    std::vector<char> changed_From(const std::vector<char>& before, std::chrono::seconds limit) const {
        constexpr int kSameLooks = 4;
        std::vector<char> last = before, now;
        int same = 0;
        wait_For(
            [&] {
                now = pixels();
                same = !now.empty() && now != before && now == last ? same + 1 : 0;
                last = now;
                return same >= kSameLooks;
            },
            limit);
        return now;
    }

    // The part's first look without a pop-up over it.
    std::vector<char> settled(std::chrono::seconds limit) const { return changed_From({}, limit); }

private:
    bool popup_Shown() const {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return false;
        bool shown = false;
        for (unsigned i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes;
            shown = XGetWindowAttributes(display_, children[i], &attributes) &&
                    attributes.map_state == IsViewable && attributes.override_redirect;
        }
        if (children) XFree(children);
        return shown;
    }

    Display* display_;
    int x_ = 0, y_ = 0;
    unsigned width_ = 0, height_ = 0;
    int restX_ = 0, restY_ = 0;
};

}  // namespace quivet::testing
