// The modal person selection dialog (template 8821): the person finder (kind 20) in a hosting control above
// OK and Cancel. It searches nothing itself; OK takes the person the finder has selected, or, with none,
// starts the finder's search and stays open.
#pragma once

#include "TavDlgX/fading/CFaderDlg.h"
#include "model/IDialogEvents.h"
#include "model/IPerson.h"
#include "model/ISelection.h"
#include "platform/com/MemberFace.h"

namespace common {
struct IAdviseList;
}

inline constexpr UINT kFindDlgTemplate = 8821;

class CFindDlg : public CFaderDlg {
public:
    static constexpr int kFinder = 8399;
    static constexpr int kSmallIcon = 8965;

    CFindDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
    ~CFindDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"FindDlg"; }

    // The finder's selected person while the window exists, else the one read last; E_FAIL without one.
    HRESULT get_Selected(REFIID iid, void** out);

    // An object the finder opens (a found person activated): its own dialog over this one, with the
    // dialog's context; nothing for an object without one.
    HRESULT open_Object(IUnknown* object);

    // The configure entry of a search object: runs the dialog and shows the chosen person with the object's
    // (else the other object's) selection target. E_FAIL unless the dialog ended with OK.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    class Selection final : public com::MemberFace<ISelection> {
    public:
        explicit Selection(CFindDlg* dialog) : MemberFace(static_cast<IEditDialog*>(dialog)), d_(dialog) {}
        HRESULT get_Selected(REFIID iid, void** out) override { return d_->get_Selected(iid, out); }

    private:
        CFindDlg* d_;
    };

    // The finder's events: an activated object is opened, the others need nothing here.
    class FinderEvents final : public com::MemberFace<IDialogEvents> {
    public:
        explicit FinderEvents(CFindDlg* dialog) : MemberFace(static_cast<IEditDialog*>(dialog)), d_(dialog) {}
        HRESULT OnDialogEvent(IUnknown*) override { return S_OK; }
        HRESULT OnPersonDropped(IDataObject*) override { return S_OK; }
        HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return S_OK; }
        HRESULT OnDialogChange(IUnknown*, LONG_PTR) override { return S_OK; }
        HRESULT OnObjectSelected(IUnknown* object) override { return d_->open_Object(object); }
        HRESULT OnDialogMessage(IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR) override { return S_OK; }

    private:
        CFindDlg* d_;
    };

    ComPtr<IUnknown> object_;
    ComPtr<IUnknown> other_;
    ComPtr<IUnknown> context_;
    ComPtr<IPerson> chosenPerson_;
    Selection selection_{this};
    FinderEvents finderEvents_{this};
    ComPtr<common::IAdviseList> panelConnection_;
};

// Lets the user choose a person of the object (a person set, a search or a tree) in the selection dialog:
// S_OK with the person after OK; E_FAIL and a null person otherwise.
HRESULT run_FindPersonDlg(IUnknown* object, IUnknown* other, IPerson** out, IUnknown* context, HWND parent);
