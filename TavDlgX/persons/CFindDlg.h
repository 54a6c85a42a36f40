// The modal person selection dialog (template 8821): the person finder (kind 20) in a hosting control above
// OK and Cancel. It searches nothing itself; OK takes the person the finder has selected, or, with none,
// starts the finder's search and stays open.
#pragma once

#include "TavDlgX/fading/CFaderDlg.h"
#include "model/IPerson.h"
#include "model/ISelection.h"
#include "platform/com/MemberFace.h"

inline constexpr UINT kFindDlgTemplate = 8821;

class CFindDlg : public CFaderDlg {
public:
    static constexpr int kFinder = 8399;

    CFindDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
    ~CFindDlg() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    const char16_t* get_ClassKeyText() const override { return u"FindDlg"; }

    // The finder's selected person while the window exists, else the one read last; E_FAIL without one.
    HRESULT get_Selected(REFIID iid, void** out);

    // The configure entry of a search object: runs the dialog and shows the chosen person with the object's
    // (else the other object's) selection target. E_FAIL unless the dialog ended with OK.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    class Selection final : public com::MemberFace<ISelection> {
    public:
        explicit Selection(CFindDlg* dialog) : MemberFace(static_cast<IEditDialog*>(dialog)), d_(dialog) {}
        HRESULT get_Selected(REFIID iid, void** out) override { return d_->get_Selected(iid, out); }

    private:
        CFindDlg* d_;
    };

    ComPtr<IUnknown> object_;
    ComPtr<IUnknown> other_;
    ComPtr<IUnknown> context_;
    ComPtr<IPerson> chosenPerson_;
    Selection selection_{this};
};

// Lets the user choose a person of the object (a person set, a search or a tree) in the selection dialog:
// S_OK with the person after OK; E_FAIL and a null person otherwise.
HRESULT run_FindPersonDlg(IUnknown* object, IUnknown* other, IPerson** out, IUnknown* context, HWND parent);
