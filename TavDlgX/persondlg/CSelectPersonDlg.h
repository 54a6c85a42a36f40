// The modal person selection for objects tied to one person: the persons page (kind 11) in the generic
// edit dialog under text 8891. The person last selected in the page is the choice.
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "model/IDialogEvents.h"
#include "model/IPerson.h"
#include "platform/com/MemberFace.h"

class CSelectPersonDlg : public CEditGenericDlg {
public:
    CSelectPersonDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
    ~CSelectPersonDlg() override;

    void* query_Face(REFIID iid) override;
    // The selected person; E_FAIL without one.
    virtual HRESULT get_SelectedPerson(IPerson** out);
    // The page's selection: a person becomes the choice, nothing clears it.
    HRESULT on_Selected(IUnknown* object);

    // The configure entry of an object tied to a person: after OK with a choice the object's edit face gets
    // the person. E_FAIL without OK or without a choice, E_NOINTERFACE when the object has no edit face.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    // The page's events: only a selection matters here.
    class CListEvents final : public com::MemberFace<IDialogEvents> {
    public:
        explicit CListEvents(CSelectPersonDlg* dialog)
            : MemberFace(static_cast<IEditDialog*>(dialog)), dialog_(dialog) {}
        HRESULT OnDialogEvent(IUnknown*) override { return S_OK; }
        HRESULT OnPersonDropped(IDataObject*) override { return S_OK; }
        HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return S_OK; }
        HRESULT OnDialogChange(IUnknown* person, LONG_PTR) override { return dialog_->on_Selected(person); }
        HRESULT OnObjectSelected(IUnknown*) override { return S_OK; }
        HRESULT OnDialogMessage(IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR) override { return S_OK; }

    private:
        CSelectPersonDlg* dialog_;
    };

    CListEvents events_{this};
    ComPtr<common::IAdviseList> connections_;
    ComPtr<IPerson> selected_;
};
