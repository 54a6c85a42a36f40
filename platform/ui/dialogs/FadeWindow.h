// A closing dialog's fade: a topmost, transparent snapshot of the window that fades out on its own while the
// window itself is already gone. It never takes the focus and lets the mouse through.
#pragma once

class wxWindow;

namespace ui {

// The opacity at a moment of a fade from start to end alpha over the duration (milliseconds), low 8 bits.
int fade_Alpha(long long elapsed, long long duration, int startAlpha, int endAlpha);
// The step interval of a fade: duration * 5 / start alpha milliseconds (10 for 500 and 255).
int fade_Interval(int duration, int startAlpha);

// Leaves a snapshot of the shown window fading out over the duration; false (no fade) where the display
// has no transparent windows or the window shows nothing.
bool fade_Window(wxWindow* source, int duration = 500, int startAlpha = 255);
// The fades still running (for tests).
int running_Fades();

}  // namespace ui
