// The status window of the general library as a wx frame: child controls placed in pixels, a Cancel menu,
// the window menu's Options and Kill process commands, and an icon for the process priority.
#pragma once

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/weakref.h>

#include <map>
#include <memory>

#include "platform/ui/StatusView.h"
#include "platform/ui/priority.h"
#include "platform/win/types.h"

class wxPanel;

namespace ui {

// Command ids of the status window's menus.
enum : int { ID_STATUS_OPTIONS = 1124, ID_STATUS_KILL = 1125, ID_STATUS_CANCEL = 1126 };

class CStatusView : public IStatusView {
public:
    // The priority icons come from the icon resources of `module` (drawn discs when it has none).
    CStatusView(IStatusEvents* events, HMODULE module);
    ~CStatusView() override;

    int get_LineHeight(StatusFont font) override;
    void set_Title(std::u16string_view title) override;
    void set_ClientSize(int width, int height, bool centre) override;
    int create_Control(StatusControl kind, StatusFont font, int x, int y, int width, int height,
                       std::u16string_view text) override;
    void destroy_Control(int control) override;
    bool has_Control(int control) override;
    void move_Control(int control, int x, int y) override;
    void set_Text(int control, std::u16string_view text) override;
    void set_BarRange(int control, int lower, int upper) override;
    void set_BarPosition(int control, int position) override;
    void delete_Line(int control, int index) override;
    void append_Line(int control, std::u16string_view text) override;
    void select_Line(int control, int index) override;
    void beep() override;

    wxFrame* get_Frame() const { return frame_.get(); }

private:
    wxWindow* find(int control) const;
    void on_Menu(int id);
    void show_Options();
    void update_Icon();

    IStatusEvents* events_;
    wxIcon icons_[3];  // idle, normal, high
    wxWeakRef<wxFrame> frame_;
    wxPanel* panel_ = nullptr;
    wxFont ansiFont_, systemFont_;
    struct Control {
        wxWeakRef<wxWindow> window;
        int lower = 0;  // a bar's lower bound: wx gauges start at 0
    };
    std::map<int, Control> controls_;
    int nextControl_ = 1;
};

}  // namespace ui
