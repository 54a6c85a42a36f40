// The modal "Text eingeben": one text of an object edited in a multi-line field; OK writes it back.
#pragma once

#include <wx/font.h>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IText.h"

inline constexpr UINT kTextInTemplate = 8910;

class CTextInDlg : public CEditDlg {
public:
    static constexpr int kLabel = 8703, kEdit = 8702;

    CTextInDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

    const char16_t* get_ClassKeyText() const override { return u"TextInDlg"; }

    // The configure entry for texts: S_OK after OK, else E_FAIL.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    // Writes the edit's text into the text object (when there is one), then closes.
    void OnOK() override;

private:
    ComPtr<IText> textObject_;
    wxFont labelFont_;
};
