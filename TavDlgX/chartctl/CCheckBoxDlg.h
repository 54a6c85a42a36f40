// The check-box popup of the chart window: a tiny child dialog (template 8790) placed over a chart node so
// that the user switches a two-state property of the node (its branch shown or hidden) right in the chart.
// A click tells the owner's toggle_Object the node and the new state.
#pragma once

#include "TavDlgX/dialogs/CDlgBase.h"
#include "platform/com/ComPtr.h"

class CGraphCtrl;

inline constexpr UINT kCheckBoxTemplate = 8790;

class CCheckBoxDlg : public CDlgBase {
public:
    static constexpr int kCheck = 8264;

    explicit CCheckBoxDlg(HWND parent);
    ~CCheckBoxDlg() override;

    void set_Owner(CGraphCtrl* owner) { owner_ = owner; }
    // Shows the state and holds the object (the previous one is let go).
    void attach(IUnknown* object, bool checked);
    void show();
    // Lets the object go and hides the popup.
    void detach();
    bool is_Checked() const;
    IUnknown* object() const { return object_.Get(); }
    // A click on the check box, as BN_CLICKED.
    void on_Clicked();

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    CGraphCtrl* owner_ = nullptr;
    ComPtr<IUnknown> object_;
};
