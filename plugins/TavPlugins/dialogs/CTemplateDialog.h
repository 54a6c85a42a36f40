// The base of the plug-in dialogs: the template of the module that holds the code, the context object kept
// for the dialog's life, the parent it runs over, and its texts translated by the template number when it
// starts.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/ui/dialogs/Dialog.h"

namespace plugins {

class CTemplateDialog : public ui::Dialog {
public:
    CTemplateDialog(UINT templateId, IUnknown* context, HWND parent);
    ~CTemplateDialog() override;

    // Runs the dialog over the parent given at construction: its end code, -1 without template.
    INT_PTR DoModal();

    IUnknown* context() const { return context_.Get(); }
    HWND parent() const { return parent_; }

    bool OnInitDialog() override;

private:
    ComPtr<IUnknown> context_;
    HWND parent_;
};

}  // namespace plugins
