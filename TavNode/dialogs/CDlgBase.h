// The base of the box designer's dialogs: the template from this library, the context object held for the
// dialog's life, the owner window of the modal run, the caption from the text with the template's number and
// the translated controls, and hooks for idle time and help.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>

#include "platform/com/ComPtr.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Dialog.h"

namespace node {

class CDlgBase : public ui::Dialog {
public:
    // The resize grip of the box designer's dialogs is their templates' resizable frame.
    CDlgBase(UINT templateId, IUnknown* context, HWND parent);
    ~CDlgBase() override;

    // Runs the dialog over the parent given at construction: IDOK, IDCANCEL, or -1 without template.
    INT_PTR DoModal();

    // The context object (no new reference), or null.
    IUnknown* context() const { return context_.Get(); }
    HWND parent() const { return parent_; }

    // Sets the caption to the translated text of the id (not for 0), then translates the controls; false
    // when there is no language object.
    bool translate_Dialog(UINT captionId);

    bool OnInitDialog() override;

protected:
    // Calls the handler when the user clicks the check box or radio button (once the window exists).
    void on_Toggle(int id, std::function<void()> handler);
    // The radio group of these buttons (the first starts it) and its index. The toolkit always checks one
    // button of a group, so a group loaded with -1 gives -1 back until the user clicks one of its buttons.
    void exchange_Radio(ui::Exchange& exchange, std::initializer_list<int> ids, int& index);
    // Idle time of the modal loop; the default does nothing.
    virtual LRESULT OnKickIdle(WPARAM, LPARAM) { return 0; }
    // Commands ui::commands::kHelp and 9 (help) and ui::commands::kHelpIndex; the defaults do nothing.
    virtual void OnHelp() {}
    virtual void OnHelpIndex() {}

private:
    ComPtr<IUnknown> context_;
    // Per radio group (by its first button): whether it holds a choice.
    std::map<int, bool> chosen_;
    HWND parent_;
};

}  // namespace node
