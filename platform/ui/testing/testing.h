// Helpers for tests that run under the GUI test main (ui_testing): the test thread is the UI thread.
#pragma once

#include <wx/modalhook.h>

#include <chrono>
#include <cstdint>
#include <functional>

class wxDialog;
class wxPoint;
class wxTopLevelWindow;

namespace ui::testing {

// Handles pending events, the dispatcher's tasks and idle work until nothing is left, at most for `limit`.
void pump(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
// Pumps until the condition holds or the limit passes; returns the condition.
bool pump_Until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// While it exists, modal dialogs are not shown: the script gets each one and returns its end code.
class ModalScript : public wxModalDialogHook {
public:
    explicit ModalScript(std::function<int(wxDialog*)> script);
    ~ModalScript() override;
    int get_Count() const { return count_; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> script_;
    int count_ = 0;
};

// What a user chooses in a file or folder dialog that a ModalScript holds: the script then returns wxID_OK.
// False for other dialogs.
bool choose_Path(wxDialog* dialog, const wxString& path);

// What the screen shows at a point, as 0xRRGGBB.
std::uint32_t screen_Colour(const wxPoint& at);

// The shown top-level window with that title, or null.
wxTopLevelWindow* find_TopLevel(const wxString& title);

}  // namespace ui::testing
