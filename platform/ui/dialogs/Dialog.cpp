/*
 * Runs one dialog object over a template, either as a modal wxDialog that lives for one DoModal
 * call or as a panel inside a parent window. Both paths attach the window, let the derived class
 * prepare the builder, build the controls and then call OnInitDialog, so the controls exist when
 * data is first loaded into them. Buttons, Enter, Esc and the close box become command ids, which
 * go to the command route first and to OnCommand when nothing there handles them. EndDialog
 * records the result and a flag, and DoModal reads both once its loop has ended.
 */
#include "platform/ui/dialogs/Dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlStyles.h"
#include "platform/ui/dialogs/DialogUnits.h"
#include "platform/ui/dialogs/SizeFloor.h"
#include "platform/ui/messages.h"

namespace ui {

namespace {

// Check boxes and radio buttons have the class "Button" too, so the type field decides. It is
// compared as a whole: BS_AUTOCHECKBOX is 3 and contains the bit of BS_DEFPUSHBUTTON (1).
bool is_DefaultButton(HWND window) {
    const WindowInfo info = get_WindowInfo(window);
    return info.className == u"Button" && (info.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

}  // namespace

Dialog::Dialog(UINT id, HMODULE module) : id_(id), module_(module) {}

// Virtual calls made from here reach Dialog's own versions, since the derived part is already
// gone.
Dialog::~Dialog() {
    // A child dialog's panel goes with this object; a modal shell is gone before DoModal returns.
    DestroyWindow();
}

// Id 0 stands for no template, so a dialog constructed without an id can only run through the
// overloads that are given an id or a template.
const DialogTemplate* Dialog::find_Template(UINT id) const {
    return id ? res::find_Dialog(module_, static_cast<int>(id)) : nullptr;
}

wxFont Dialog::dialog_Font() {
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

void Dialog::prepare(DialogBuilder&) {}

void Dialog::DoDataExchange(Exchange&) {}

bool Dialog::build(const DialogTemplate& dialog, wxWindow* into, bool modal) {
    WindowInfo self;
    self.id = WxIds::kNoId;
    self.className = std::u16string(kDialogClass);
    self.style = dialog.style;
    self.exStyle = dialog.ex;
    attach(into, self);
    enable_KeyChain();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { on_Button(event); });
    // The builder keeps a reference to the template and pointers to its items, so the template
    // must outlive the window, not just this call.
    builder_ = std::make_unique<DialogBuilder>(dialog, dialog_Font(), modal);
    // Has to come between construction and build: the builder looks up custom creators as it makes
    // each control.
    prepare(*builder_);
    return builder_->build(into);
}

bool Dialog::Create(UINT id, HWND parent) {
    const DialogTemplate* dialog = find_Template(id);
    if (!dialog) return false;
    // Stored only after the template was found, so a failed call leaves the earlier id in place.
    id_ = id;
    return Create(*dialog, parent);
}

bool Dialog::Create(const DialogTemplate& dialog, HWND parent) {
    wxWindow* host = window_Of(parent);
    // An object holds one window at a time, and a child dialog cannot exist without a live parent.
    if (!host || IsWindow()) return false;
    auto* panel = new wxPanel(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Command events of the controls stop at this panel. Otherwise a button with id 1 or 2 would
    // also reach an enclosing dialog and could end it.
    panel->SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    modal_ = false;
    ended_ = false;
    if (!build(dialog, panel, false)) {
        DestroyWindow();
        return false;
    }
    // A child dialog is a control of its parent: its slot says so.
    WindowInfo info = get_WindowInfo(hwnd());
    // Done after the build, which writes the template's own style over the slot. A popup word of
    // 0x80C80000 becomes 0x40C80000.
    info.style = (info.style & ~WS_POPUP) | WS_CHILD;
    register_Window(panel, info);
    OnInitDialog();
    // OnInitDialog may already have destroyed the window, so success is judged by what is left.
    return IsWindow();
}

INT_PTR Dialog::DoModal(HWND owner) {
    const DialogTemplate* dialog = find_Template(id_);
    if (!dialog) return -1;
    return DoModal(*dialog, owner);
}

INT_PTR Dialog::DoModal(const DialogTemplate& dialog, HWND owner) {
    if (IsWindow()) return -1;
    long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
    if (dialog.style & WS_THICKFRAME) style |= wxRESIZE_BORDER;
    if (dialog.style & DS_SYSMODAL) style |= wxSTAY_ON_TOP;
    auto* shell = new wxDialog(owner_Of(owner), wxID_ANY, to_Wx(dialog.caption), wxDefaultPosition,
                               wxDefaultSize, style);
    // Esc, Enter and the close box are the shell's own (PreTranslateMessage, on_Close).
    shell->SetEscapeId(wxID_NONE);
    shell->SetAffirmativeId(wxID_NONE);
    shell_ = shell;
    modal_ = true;
    // Cleared before the build so that an object run a second time does not see the end of its
    // first run.
    ended_ = false;
    result_ = 0;
    if (!build(dialog, shell, true)) {
        DestroyWindow();
        // A destroyed top-level wx window waits in wxPendingDelete for idle time. It is taken off
        // that list before the delete, or it would be deleted twice.
        wxPendingDelete.DeleteObject(shell);
        delete shell;
        shell_ = nullptr;
        return -1;
    }
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) { on_Close(event); });
    // Never smaller than its template, whatever a later fit measures.
    keep_SizeFloor(shell, to_Pixels(base_Units(shell->GetFont()), dialog.size));
    const bool setFocus = OnInitDialog();
    (void)setFocus;
    // Stays -1 when OnInitDialog destroyed the window without calling EndDialog. If it did call
    // EndDialog, the dialog is never shown and the recorded value is returned.
    INT_PTR result = -1;
    if (IsWindow() && !ended_) {
        if (dialog.style & DS_CENTER) shell->CentreOnParent();
        const int shown = shell->ShowModal();
        // The recorded value is preferred because EndModal takes an int, which can cut a wider
        // INT_PTR; ShowModal's answer counts only when the loop ended without EndDialog.
        result = ended_ ? result_ : shown;
    } else if (ended_) {
        result = result_;
    }
    // The shell goes now, not at idle time: a later dialog must not take it as its owner.
    if (IsWindow()) DestroyWindow();
    wxPendingDelete.DeleteObject(shell);
    delete shell;
    shell_ = nullptr;
    modal_ = false;
    return result;
}

// The value and flag are set first because DoModal reads them after the loop. Before ShowModal
// runs there is no loop to end, and the flag alone keeps the dialog from opening.
void Dialog::EndDialog(INT_PTR result) {
    result_ = result;
    ended_ = true;
    if (shell_ && shell_->IsModal()) shell_->EndModal(static_cast<int>(result));
}

bool Dialog::UpdateData(bool save) {
    Exchange exchange(hwnd(), save);
    DoDataExchange(exchange);
    return !exchange.failed();
}

// Loads the fields into the controls; an override that does not call this one must do so itself.
bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // A field that fails keeps the dialog open, with nothing ended or recorded.
    if (!UpdateData(true)) return;
    EndDialog(1);
}

void Dialog::OnCancel() {
    EndDialog(2);
}

void Dialog::OnCommand(UINT id) {
    if (id == 1) {
        OnOK();
    } else if (id == 2) {
        OnCancel();
    }
}

void Dialog::handle_Command(UINT id) {
    if (execute_Command(id)) return;
    OnCommand(id);
}

void Dialog::on_Button(wxCommandEvent& event) {
    const UINT id = static_cast<UINT>(WxIds::to_Control(event.GetId()));
    // Handled commands run through the window's route; the rest get the dialog's defaults here.
    for (ICommandRoute* stop : command_Route()) {
        // Only asks whether a handler exists. Skipping the event lets the window's route run it;
        // calling it here as well would run the command twice.
        if (stop && stop->has_Handler(id)) {
            event.Skip();
            return;
        }
    }
    OnCommand(id);
}

void Dialog::on_Close(wxCloseEvent& event) {
    // A forced close (the program ends) goes its way.
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    // The close box is Cancel; whether the dialog ends is the command's business.
    event.Veto();
    // Vetoed first because DoModal, not wx, takes the shell down. If the handler of command 2 does
    // not end the dialog, it simply stays open.
    handle_Command(2);
}

// Tries the focused button, then the first default button that is shown and enabled, then command
// 1. False leaves the key to a multi-line edit that wants Enter for itself.
bool Dialog::press_Enter(const KeyMsg& key) {
    wxWindow* focus = window_Of(key.target);
    const WindowInfo info = get_WindowInfo(key.target);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(focus);
        edit && edit->IsMultiLine() && (info.style & ES_WANTRETURN))
        return false;
    // The focused button, else the default one, is clicked: whoever listens to it hears Enter.
    auto press = [](wxWindow* button) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    };
    // Only a direct child counts: with the focus on a button of a nested child dialog, Enter goes
    // to this dialog's default button instead.
    if (dynamic_cast<wxButton*>(focus) && GetParent(key.target) == hwnd()) {
        press(focus);
        return true;
    }
    for (wxWindow* child : wx()->GetChildren()) {
        if (is_DefaultButton(hwnd_Of(child)) && child->IsShown() && child->IsEnabled()) {
            press(child);
            return true;
        }
    }
    handle_Command(1);
    return true;
}

bool Dialog::PreTranslateMessage(KeyMsg& key) {
    // Shift is not tested, so Shift+Enter acts like Enter, while combinations with Ctrl or Alt
    // pass through.
    if (!modal_ || key.message != WM_KEYDOWN || key.ctrl || key.alt) return false;
    if (key.vk == VK_ESCAPE) {
        handle_Command(2);
        return true;
    }
    if (key.vk == VK_RETURN) return press_Enter(key);
    return false;
}

void Dialog::OnDestroy() {
    // The builder's items hold raw pointers to the controls, which must not be used once the
    // window is gone.
    builder_.reset();
}

}  // namespace ui
