// The modal frame in which the library shows any embeddable dialog on its own: the dialog of a kind in a
// hosting control above OK and Cancel. OK applies the hosted dialog; Cancel writes nothing.
#pragma once

#include <functional>
#include <string>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/fading/CFaderDlg.h"

inline constexpr UINT kGenericHostTemplate = 8798;
inline constexpr int kHostControlId = 8306;

class CEditGenericDlg : public CFaderDlg {
public:
    CEditGenericDlg(int kind, std::u16string caption, IUnknown* object, IUnknown* other, IUnknown* context,
                    HWND parent);
    ~CEditGenericDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"EditGenericDlg"; }
    // Hands the objects to the hosted dialog and listens to it.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    // The caption: the given text, else the object's text, the other object's, or text 4194.
    void set_CaptionFrom(IUnknown* object, IUnknown* other);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    // Busy states, messages and progress of the hosted dialog reach this dialog's listeners.
    HRESULT Advise();
    HRESULT hosted_Edit(IEditDialog** out);

    int kind_;
    std::u16string caption_;
    ComPtr<IUnknown> object_;
    ComPtr<IUnknown> other_;
    ComPtr<IUnknown> context_;
    ComPtr<common::IAdviseList> hosted_;
};

// Shows the dialog of the kind in the generic host, modally over the parent (the main window when the
// handle is no window): S_OK when it ended with OK, E_FAIL otherwise.
HRESULT display_HostedDialog(int kind, int captionId, IUnknown* object, IUnknown* other, IUnknown* context,
                             HWND parent);

// Once the dialog shows, refits the panes in its hosting control (GTK measures fields smaller before) and
// then calls `after` with the control.
void refit_HostedOnShow(wxWindow* dialog, int hostId, std::function<void(wxWindow*)> after = {});
// The same, and the dialog grows until the hosted pane has what it needs (a remembered size may be smaller);
// a dialog that was not placed from a remembered size is centred again.
void grow_ToHostedOnShow(wxWindow* dialog, int hostId, bool placed);
