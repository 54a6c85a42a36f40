// A modal frame of the event dialogs: one pane of a kind in a host control above OK and Cancel, captioned by
// the text of the frame's template number. The pane gets the frame's object and other object once it is
// made; the frame's own settings keep its place.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"

class CPaneFrameDlg : public CEditDlg {
public:
    CPaneFrameDlg(UINT templateId, int hostControl, int paneKind, IUnknown* object, IUnknown* other,
                  IUnknown* context, HWND parent);
    ~CPaneFrameDlg() override;

    HRESULT get_DialogId(int* out) override;
    // The interface of the pane in the host control; E_FAIL while the frame has no window or no pane.
    HRESULT query_Pane(REFIID iid, void** out);
    template <class Face>
    HRESULT query_Pane(ComPtr<Face>& out) {
        out = nullptr;
        return query_Pane(com::iid_of<Face>, reinterpret_cast<void**>(out.GetAddressOf()));
    }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

    UINT template_Id() const { return templateId_; }
    int host_Control() const { return hostControl_; }

private:
    UINT templateId_;
    int hostControl_;
    int paneKind_;
};
