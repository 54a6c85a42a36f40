// The window side of the general library's status window, as the GUI layer provides it: a top-level window
// with child controls placed in pixels. Every call is made on the UI thread. No wx types here, so libraries
// without a GUI can use it through the layer's services.
#pragma once

#include <string_view>

namespace ui {

enum class StatusControl { CentredText, LeftText, ProgressBar, ListBox };
enum class StatusFont { Ansi, System };

// What the window tells its owner (on the UI thread).
class IStatusEvents {
public:
    // The user chose Cancel.
    virtual void on_Cancel() = 0;

protected:
    ~IStatusEvents() = default;
};

class IStatusView {
public:
    virtual ~IStatusView() = default;

    // A font's line height: its height plus its internal and external leading.
    virtual int get_LineHeight(StatusFont font) = 0;
    virtual void set_Title(std::u16string_view title) = 0;
    // Sizes the client area; centre places the window in the middle of the screen, else it keeps its place.
    virtual void set_ClientSize(int width, int height, bool centre) = 0;

    // Controls are known by a number above 0 that the view hands out.
    virtual int create_Control(StatusControl kind, StatusFont font, int x, int y, int width, int height,
                               std::u16string_view text) = 0;
    virtual void destroy_Control(int control) = 0;
    virtual bool has_Control(int control) = 0;
    virtual void move_Control(int control, int x, int y) = 0;
    virtual void set_Text(int control, std::u16string_view text) = 0;
    virtual void set_BarRange(int control, int lower, int upper) = 0;
    virtual void set_BarPosition(int control, int position) = 0;
    virtual void delete_Line(int control, int index) = 0;
    virtual void append_Line(int control, std::u16string_view text) = 0;
    virtual void select_Line(int control, int index) = 0;
    // Beeps with the default message sound.
    virtual void beep() = 0;
};

}  // namespace ui
