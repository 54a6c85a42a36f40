// Balloon tips beside a window: a title, a text, an icon, closing on a click or after a time-out. Not modal:
// show() returns at once, and the keyboard stays where it was. Tests install a Recorder, which takes the
// balloons instead of the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace ui {

class Balloon {
public:
    enum class Icon { none, error, question, warning, information };

    std::u16string title;
    std::u16string text;
    Icon icon = Icon::none;
    HWND owner = nullptr;
    POINT anchor{};  // in the owner's client coordinates
    UINT timeoutMs = 10000;

    // Shows the balloon at the anchor; false when the owner is no window (nothing shown).
    bool show() const;

    // While a recorder lives, balloons are recorded, not shown.
    class Recorder {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;
        const std::vector<Balloon>& balloons() const { return balloons_; }

    private:
        friend class Balloon;
        std::vector<Balloon> balloons_;
        Recorder* previous_;
    };
};

}  // namespace ui
