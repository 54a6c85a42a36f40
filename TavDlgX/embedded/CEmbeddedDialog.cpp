/*
 * Wraps an edit dialog as an embedded dialog: its window is created on demand, key messages are
 * translated for it, and the site is passed on if the dialog takes one.
 */
#include "TavDlgX/embedded/CEmbeddedDialog.h"

#include "platform/ui/messages.h"

CEmbeddedDialog::CEmbeddedDialog(std::unique_ptr<CEditDlg> dialog, int templateId)
    : templateId_(templateId), dialog_(std::move(dialog)) {}

CEmbeddedDialog::~CEmbeddedDialog() {
    // The window goes first, while the dialog object behind it still exists.
    if (dialog_ && dialog_->IsWindow()) dialog_->DestroyWindow();
    dialog_.reset();
}

IUnknown* CEmbeddedDialog::get_Inner() const {
    return dialog_ ? static_cast<IEditDialog*>(dialog_.get()) : nullptr;
}

HRESULT CEmbeddedDialog::create_Window(HWND* out, HWND parent) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!dialog_) return E_FAIL;
    // A repeated call returns the existing window and ignores the new parent.
    if (!dialog_->IsWindow() && !dialog_->Create(static_cast<UINT>(templateId_), parent)) return E_FAIL;
    *out = dialog_->hwnd();
    return S_OK;
}

HRESULT CEmbeddedDialog::translate_Message(MSG* message) {
    if (!dialog_ || !message) return E_FAIL;
    // Only key-down messages are offered to the dialog; E_FAIL tells the caller that the message
    // was not used.
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return E_FAIL;
    ui::KeyMsg key;
    key.message = message->message;
    key.vk = static_cast<UINT>(message->wParam);
    key.alt = message->message == WM_SYSKEYDOWN;
    key.target = message->hwnd;
    return dialog_->pre_Translate(key) ? S_OK : E_FAIL;
}

HRESULT CEmbeddedDialog::set_Site(IDialogSite* site) {
    site_ = site;
    if (!dialog_) return S_OK;
    // If the query led back to this wrapper, forwarding the site would call this method again
    // without end.
    ComPtr<IEmbeddedDialog> own;
    // Only a dialog that is an embedded dialog itself takes the site.
    if (static_cast<IEditDialog*>(dialog_.get())->QueryInterface(IID_PPV_ARGS(&own)) == S_OK && own &&
        own.Get() != static_cast<IEmbeddedDialog*>(this))
        return own->set_Site(site);
    return S_OK;
}

HRESULT CEmbeddedDialog::get_ID(UINT* out) {
    if (!out) return E_POINTER;
    *out = static_cast<UINT>(templateId_);
    return S_OK;
}
