// The GUI test harness: wx asserts fail the running test (and the program goes on), a modal dialog no
// ExpectModal waits for fails the test and is cancelled unshown, and a failing test leaves the window tree
// and a picture of the active window behind.
//
//     ui::testing::ExpectModal<wxMessageDialog> answer([&](wxMessageDialog& box) {
//         EXPECT_EQ(box.GetMessage(), "Speichern?");
//         return wxID_YES;
//     });
//     EXPECT_TRUE(ask_Something());
//
// Intercept mode (the default) hands the script the dialog built but unshown, and the script's return is
// what ShowModal returns. Live mode shows the dialog and runs the script inside its modal loop, where it may
// act through the toolkit (simulated keys and clicks); ShowModal then returns how the dialog ended, the
// script's return when it is still open after the script.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <type_traits>

#include "platform/ui/Hwnd.h"

namespace ui::testing {

// Called by the test main once the toolkit runs.
void install_Harness();

enum class ModalMode { intercept, live };

namespace detail {

class ModalExpectation {
public:
    ModalExpectation(ModalMode mode, const char* type);
    virtual ~ModalExpectation();
    ModalExpectation(const ModalExpectation&) = delete;
    ModalExpectation& operator=(const ModalExpectation&) = delete;

    // The dialogs this expectation has handled.
    int get_Count() const { return count_; }
    // wxID_NONE: show the dialog; else its end code.
    int handle(wxDialog* dialog);

protected:
    // Runs the script on the dialog; false when the dialog is not of the expected type.
    virtual bool run(wxDialog* dialog, int& code) = 0;

private:
    ModalMode mode_;
    const char* type_;
    int count_ = 0;
};

}  // namespace detail

// While it lives, each modal dialog goes to the script (the newest ExpectModal first). A dialog of another
// type than T fails the test and is cancelled; an ExpectModal that saw no dialog fails the test at its end.
template <class T = wxDialog>
class ExpectModal : public detail::ModalExpectation {
public:
    explicit ExpectModal(std::function<int(T&)> script, ModalMode mode = ModalMode::intercept)
        : ModalExpectation(mode, typeid(T).name()), script_(std::move(script)) {}

protected:
    bool run(wxDialog* dialog, int& code) override {
        T* object = nullptr;
        if constexpr (std::is_base_of_v<wxDialog, T>) {
            object = dynamic_cast<T*>(dialog);
        } else {
            // One of our dialog objects over the wx dialog.
            object = dynamic_cast<T*>(object_Of(hwnd_Of(dialog)));
        }
        if (!object) return false;
        code = script_(*object);
        return true;
    }

private:
    std::function<int(T&)> script_;
};

}  // namespace ui::testing
