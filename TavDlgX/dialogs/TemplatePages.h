// Property pages of the library built from its templates in the dialog font: CTemplatePage (template and
// context), CTitledTemplatePage (its tab shows the translated text with the template's number) and
// CTranslatedPage (its controls are translated the first time it is shown).
#pragma once

#include "TavDlgX/dialogs/DialogServices.h"
#include "TavDlgX/style/DialogStyle.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/dialogs/PropertySheet.h"

class CTemplatePage : public ui::PropertyPage, public CDialogServices {
public:
    // `module` holds the template (null: this library).
    CTemplatePage(UINT templateId, IUnknown* context, HMODULE module = nullptr);
    ~CTemplatePage() override;

    // As a dialog of its own: -1 without template.
    INT_PTR DoModal(HWND parent = nullptr);
    // A child of `parent` from the template `templateId`; the id becomes the help id.
    bool Create(UINT templateId, HWND parent) override;

    HRESULT get_Window(HWND* out) override;
    HRESULT get_Context(IUnknown** out) override;
    UINT get_HelpId() const { return helpId_; }

protected:
    wxFont dialog_Font() override;
    HMODULE menu_Module() override { return template_Module(); }

private:
    ComPtr<IUnknown> context_;
    UINT helpId_ = 0;
    CStyleRef style_;
};

class CTitledTemplatePage : public CTemplatePage {
public:
    using CTemplatePage::CTemplatePage;
    // The translated text with the template's number.
    std::u16string page_Title() override;
};

class CTranslatedPage : public CTitledTemplatePage {
public:
    using CTitledTemplatePage::CTitledTemplatePage;
    bool OnSetActive() override;
    bool is_Translated() const { return translated_; }

private:
    bool translated_ = false;
};
