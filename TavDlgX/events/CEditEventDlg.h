// "Ereignis bearbeiten" (template 8794): the modal frame around the event pane (kind 6) that the configure
// entry opens for an event. OK validates and applies the pane and closes only when that succeeds.
#pragma once

#include "TavDlgX/events/CPaneFrameDlg.h"

inline constexpr UINT kEditEventTemplate = 8794;

class CEditEventDlg : public CPaneFrameDlg {
public:
    static constexpr int kPane = 8352;

    CEditEventDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
    ~CEditEventDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"EditEventDlg"; }

    // The configure entry for IEvent: S_OK when the dialog closed with OK, else E_FAIL.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    void OnOK() override;
};
