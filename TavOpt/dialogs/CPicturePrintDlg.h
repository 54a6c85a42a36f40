// The picture's print setup (template 8924): the controls library's print setup control over the print
// device, above OK and Cancel, in a resizable dialog of 60 % of the work area. OK takes the control's
// set-up result, which the dialog then answers to message 1030 as the control does.
#pragma once

#include <memory>

#include "TavOpt/dialogs/CLayoutDialog.h"
#include "platform/com/ComPtr.h"

class CLayoutCtrl;
struct IPrintDevice;
struct IServiceProvider;

namespace opt {

inline constexpr UINT kPicturePrintTemplate = 8924;

class CPicturePrintDlg : public CLayoutDialog {
public:
    // The picture to set up (1029) and the result to take (1030), as the control takes them.
    static constexpr UINT kShowPicture = 0x0400 + 5, kGetResult = 0x0400 + 6;
    static constexpr UINT kCaptionText = 8911, kIcon = 0xE106;

    CPicturePrintDlg(IUnknown* picture, IPrintDevice* device, IServiceProvider* provider);
    ~CPicturePrintDlg() override;

    // The set-up result after OK, with a reference of the caller's own; null before.
    ComPtr<IUnknown> get_Result() const { return result_; }
    CLayoutCtrl* get_Control() const { return control_.get(); }

    bool OnInitDialog() override;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;

private:
    ComPtr<IUnknown> picture_;
    ComPtr<IPrintDevice> device_;
    ComPtr<IServiceProvider> provider_;
    std::unique_ptr<CLayoutCtrl> control_;
    ComPtr<IUnknown> result_;
};

// The dialog over the picture: S_OK and the result (one reference) after OK; S_FALSE with `out` untouched
// otherwise.
HRESULT setup_PicturePrint(IUnknown** out, IUnknown* picture, IPrintDevice* device,
                           IServiceProvider* provider, HWND parent);

}  // namespace opt
