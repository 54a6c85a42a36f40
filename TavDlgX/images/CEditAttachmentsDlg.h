// The attachments dialog (template 8793, "Bilder und sonstige Anlagen "): one attachments pane (kind 47)
// above OK and "&Abbruch", opened modal for an object's attachments.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"

inline constexpr UINT kEditAttachmentsTemplate = 8793;

class CEditAttachmentsDlg : public CEditDlg {
public:
    static constexpr int kPane = 8352;

    CEditAttachmentsDlg(IUnknown* attachments, IUnknown* other, IUnknown* context, HWND parent);
    ~CEditAttachmentsDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"EditAttachmentsDlg"; }
    // The dialog hands out no attachments of its own.
    HRESULT get_Attachments(IUnknown** out) override;

    // The entry for IAttachments: the attachments of the object, else of the other object (E_INVALIDARG
    // without); S_OK after OK, E_FAIL otherwise.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    ComPtr<IUnknown> context_;
};
