// A dialog object over a template (CDialog): the same class runs as a modal popup (DoModal: a wxDialog) or as
// a child window (Create: a wxPanel inside its parent). The template is built by ui::DialogBuilder in the
// font dialog_Font() gives; prepare() lets a dialog register its custom controls before that. The modal
// shell does Enter and Esc itself: Esc is command 2 (Cancel), Enter the focused button's or the default
// button's command, and the close box is command 2 too; a command nobody handles ends the dialog with its id
// when it is 1 (OnOK: UpdateData(true) first) or 2 (OnCancel).
#pragma once

#include <wx/font.h>

#include <memory>

#include "platform/resources/dialogs.h"
#include "platform/ui/Window.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Exchange.h"

class wxCloseEvent;
class wxDialog;

namespace ui {

class Dialog : public Window {
public:
    // The template `id` of `module` (null: the main program); 0 when the dialog names one at each call.
    explicit Dialog(UINT id = 0, HMODULE module = nullptr);
    ~Dialog() override;

    // A child dialog of the template inside `parent`; false without template or when the build fails.
    virtual bool Create(UINT id, HWND parent);
    bool Create(const DialogTemplate& dialog, HWND parent);
    // Runs the dialog modally over the owner's top-level window (the active one for null) and returns the
    // value EndDialog got; -1 without template or when the build fails.
    INT_PTR DoModal(HWND owner = nullptr);
    INT_PTR DoModal(const DialogTemplate& dialog, HWND owner);

    // Ends a modal dialog with the value (a child dialog just records it).
    void EndDialog(INT_PTR result);
    // Whether EndDialog ran since the dialog started, and its value.
    bool is_Ended() const { return ended_; }
    INT_PTR get_Result() const { return result_; }
    bool is_Modal() const { return modal_; }

    // Runs DoDataExchange in one direction; false when a field failed.
    bool UpdateData(bool save = true);

    UINT template_Id() const { return id_; }
    HMODULE template_Module() const { return module_; }
    // What the builder made (valid while the window lives).
    const DialogBuilder* builder() const { return builder_.get(); }

    // Sends the command as a button or Enter does: the handlers of the route first, then the default of ids
    // 1 and 2.
    void handle_Command(UINT id);

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    // Before the build: custom controls (builder.custom) and the like.
    virtual void prepare(DialogBuilder& builder);
    virtual void DoDataExchange(Exchange& exchange);
    // The font the template is built in; the default GUI font by default.
    virtual wxFont dialog_Font();
    // A command no route handles, from a button, Enter or Esc; the default ends on 1 and 2.
    virtual void OnCommand(UINT id);
    // The modal shell's keys: Esc and Enter; true consumes the key.
    bool PreTranslateMessage(KeyMsg& key) override;
    void OnDestroy() override;

private:
    const DialogTemplate* find_Template(UINT id) const;
    bool build(const DialogTemplate& dialog, wxWindow* into, bool modal);
    void on_Button(wxCommandEvent& event);
    void on_Close(wxCloseEvent& event);
    bool press_Enter(const KeyMsg& key);

    UINT id_;
    HMODULE module_;
    std::unique_ptr<DialogBuilder> builder_;
    wxDialog* shell_ = nullptr;  // the modal popup while DoModal runs
    bool modal_ = false;
    bool ended_ = false;
    INT_PTR result_ = 0;
};

}  // namespace ui
