/*
 * Gives the derived dialogs their shared behaviour: command routing, owner window, translation,
 * idle time and radio groups. The constructor ties the help commands to the virtual hooks, so a
 * derived class only overrides them. Idle events reach OnKickIdle only after this class's
 * OnInitDialog has run, so an override has to call it.
 */
#include "TavNode/dialogs/CDlgBase.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/window.h>

#include "TavNode/dialogs/DialogHelpers.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/StandardCommands.h"
#include "platform/win/module.h"

namespace node {

CDlgBase::CDlgBase(UINT templateId, IUnknown* context, HWND parent)
    : ui::Dialog(templateId, win::this_Module()), context_(context), parent_(parent) {
    commands().on(ui::commands::kHelp, [this] { OnHelp(); });
    commands().on(9, [this] { OnHelp(); });
    commands().on(ui::commands::kHelpIndex, [this] { OnHelpIndex(); });
}

CDlgBase::~CDlgBase() {
    DestroyWindow();
}

// A parent window that no longer exists is replaced by null, so the dialog then runs without an
// owner.
INT_PTR CDlgBase::DoModal() {
    return ui::Dialog::DoModal(ui::IsWindow(parent_) ? parent_ : nullptr);
}

bool CDlgBase::translate_Dialog(UINT captionId) {
    if (!IsWindow()) return false;
    if (captionId != 0) {
        const char16_t* caption = dialog_Text(captionId);
        if (caption && *caption) ui::SetWindowText(hwnd(), caption);
    }
    return translate_Controls(hwnd());
}

bool CDlgBase::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // The modal loop's idle passes reach the dialog as the framework's idle message did.
    if (wxWindow* window = wx())
        window->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            OnKickIdle(0, 0);
            event.Skip();
        });
    return true;
}

void CDlgBase::on_Toggle(int id, std::function<void()> handler) {
    auto call = [handler](wxCommandEvent& event) {
        handler();
        event.Skip();
    };
    // The handler skips the event, so other handlers for the same click still run.
    Bind(wxEVT_CHECKBOX, call, id);
    Bind(wxEVT_RADIOBUTTON, call, id);
}

// Loading with -1 records "no choice" under the first button's id, and saving then returns -1
// whatever button is shown. A click on any button of the group sets the flag, after which saving
// returns the shown index. An empty id list does nothing.
void CDlgBase::exchange_Radio(ui::Exchange& exchange, std::initializer_list<int> ids, int& index) {
    if (ids.size() == 0) return;
    const int first = *ids.begin();
    if (!exchange.saving()) {
        const bool watched = chosen_.count(first) != 0;
        chosen_[first] = index >= 0;
        // The map entry outlives each load, so loading again resets the flag without binding the
        // click handlers twice.
        if (!watched)
            for (int id : ids)
                on_Toggle(id, [this, first] { chosen_[first] = true; });
        exchange.radio(first, index);
        return;
    }
    int shown = index;
    exchange.radio(first, shown);
    // A failed exchange leaves the caller's index as it was.
    if (!exchange.failed()) index = chosen_[first] ? shown : -1;
}

}  // namespace node
