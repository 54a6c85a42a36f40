// "Neue Quellenangabe": the choice of the kind of a new source field from the four kinds in a tree. OK (or a
// double click on an item) takes the selected kind; with nothing selected OK does nothing.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"

class wxTreeCtrl;

inline constexpr UINT kNewSourceTemplate = 8857;

class CNewSourceDlg : public CEditDlg {
public:
    static constexpr int kLabel = 8526, kTree = 8523;

    CNewSourceDlg(IUnknown* context, HWND parent);
    ~CNewSourceDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"NewSourceDlg"; }

    // The kind chosen by OK; E_FAIL before.
    HRESULT get_Kind(LONG* out);
    HRESULT fill_Kinds();
    HRESULT update_Ok();

    wxTreeCtrl* tree() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    LONG kind_ = -1;
};

namespace tavdlgx {

// Runs the kind chooser: S_OK and the kind after OK; E_FAIL otherwise, leaving the kind as it was.
HRESULT run_NewSourceDlg(IUnknown* context, HWND parent, LONG* kind);

}  // namespace tavdlgx
