// "Quelle auswählen": the source search pane (kind 38) above OK and "&Abbruch". OK takes the source selected
// in the pane's result list or, with none, runs the search and stays open.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/ISelection.h"
#include "model/ISource.h"
#include "platform/com/MemberFace.h"

inline constexpr UINT kFindSrcDlgTemplate = 8825;

class CFindSrcDlg : public CEditDlg {
public:
    static constexpr int kPane = 8399, kPaneKind = 38;

    CFindSrcDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
    ~CFindSrcDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"FindSrcDlg"; }

    // While the window exists the pane's selected source becomes the chosen one; the chosen source asked
    // for the iid, E_FAIL without one.
    HRESULT get_Selected(REFIID iid, void** out);

    // The configure entry of a source search: after OK the chosen source goes to the object's (else the
    // other object's) IEditDialog set_Objects. E_FAIL unless the dialog ended with OK.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    class CSelectionFace final : public com::MemberFace<ISelection> {
    public:
        explicit CSelectionFace(CFindSrcDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Selected(REFIID iid, void** out) override { return owner_->get_Selected(iid, out); }

    private:
        CFindSrcDlg* owner_;
    };

    CSelectionFace selection_{this};
    ComPtr<IUnknown> object_;
    ComPtr<IUnknown> other_;
    ComPtr<IUnknown> context_;
    ComPtr<ISource> chosen_;
};

namespace tavdlgx {

// Lets the user choose a source with the search object: S_OK and the source after OK, E_FAIL and null
// otherwise.
HRESULT run_FindSrcDlg(IUnknown* search, IUnknown* other, ISource** out, IUnknown* context, HWND parent);

}  // namespace tavdlgx
