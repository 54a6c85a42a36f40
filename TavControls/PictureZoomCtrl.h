// A picture control beside a vertical zoom slider. The slider runs from the fitted picture (top, 0) to the
// largest scale (bottom, 100) along s(p) = (m - f) t^2 + f, t = p / 100, and follows the picture when its
// scale changes otherwise. Towards the dialog library it presents an identity with IEditDialog, whose
// operations all answer E_NOTIMPL, so that it stands where a hosted dialog is expected.
#pragma once

#include <memory>

#include "TavControls/ComAggDelegate.h"
#include "TavControls/LayoutCtrl.h"
#include "TavControls/PictureCtrl.h"
#include "TavControls/SmallControls.h"
#include "model/IEditDialog.h"
#include "platform/com/MemberFace.h"

namespace controls {

inline constexpr int kZoomSliderId = 100, kZoomPictureId = 101;
inline constexpr DWORD kDefaultStyle = 0xFFFFFFFF;

// The scale at a slider position (0..100) between the fit scale f and the maximum m.
double slider_Scale(int position, double fit, double most);
// The first position whose scale reaches the target (100 when none below it does).
int slider_Position(double target, double fit, double most);

}  // namespace controls

namespace controls {
// The identity of a control that is no component itself, made before the faces that count through it.
struct CControlIdentity {
    explicit CControlIdentity(IAggInner* inner) : identity_(std::make_unique<CComAggDelegate>(inner)) {}
    std::unique_ptr<CComAggDelegate> identity_;
};
}  // namespace controls

class CTavPictureZoomCtrl : public CLayoutCtrl,
                            public IAggInner,
                            private controls::CControlIdentity,
                            public com::MemberFace<IEditDialog> {
    TAV_DECLARE_DYNCREATE(CTavPictureZoomCtrl)
public:
    CTavPictureZoomCtrl();
    ~CTavPictureZoomCtrl() override;

    // The picture control is made from `pictureClass` (CTavPictureCtrl or derived); style 0xFFFFFFFF is
    // WS_CHILD | WS_VISIBLE | WS_TABSTOP. False only when the control's own window cannot be made.
    bool Create(wxWindow* parent, const CRuntimeClass* pictureClass, DWORD id, DWORD style);

    virtual HRESULT SetPicture(IPicture* picture, DWORD flags, bool redraw);
    HRESULT RefreshView(bool redraw);

    CTavPictureCtrl* get_PictureCtrl() const { return picture_.get(); }
    CTavSliderCtrl& get_Slider() { return slider_; }

    // IAggInner
    HRESULT QueryInterface(REFIID iid, void** out) override;
    void FinalRelease() override {}
    // IEditDialog: counted through the identity; every operation E_NOTIMPL.
    HRESULT set_Objects(IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT is_Modified() override { return E_NOTIMPL; }
    HRESULT validate() override { return E_NOTIMPL; }
    HRESULT apply() override { return E_NOTIMPL; }
    HRESULT reset() override { return E_NOTIMPL; }

protected:
    IUnknown* GetTavUnknown() override { return identity_ ? identity_->get_Identity() : nullptr; }

private:
    void on_Slider();
    void follow_Picture(const controls::Scale& scale);
    void scale_Limits(double& fit, double& most) const;

    CTavSliderCtrl slider_;
    std::unique_ptr<CTavPictureCtrl> picture_;
    RECT bounds_{};
    bool updating_ = false;
    bool sliderEnabled_ = false;
};
