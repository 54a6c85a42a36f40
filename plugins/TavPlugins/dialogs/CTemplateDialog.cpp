/*
 * Hands the template to ui::Dialog and keeps the parent window until DoModal needs it.
 */
#include "plugins/TavPlugins/dialogs/CTemplateDialog.h"

#include "platform/win/module.h"
#include "plugins/TavPlugins/dialogs/DialogModule.h"

namespace plugins {

CTemplateDialog::CTemplateDialog(UINT templateId, IUnknown* context, HWND parent)
    : ui::Dialog(templateId, win::this_Module()), context_(context), parent_(parent) {}

CTemplateDialog::~CTemplateDialog() = default;

INT_PTR CTemplateDialog::DoModal() {
    return ui::Dialog::DoModal(parent_);
}

bool CTemplateDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // The result is ignored: without a language object the dialog still starts, with the
    // template's own texts.
    translate_Dialog(hwnd());
    return true;
}

}  // namespace plugins
