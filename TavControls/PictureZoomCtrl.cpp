/*
 * Pairs a picture control with a vertical slider and keeps the two in step both ways. A slider
 * move goes through on_Slider, which turns the position into a fraction for the picture's
 * SetScale; a scale change in the picture arrives as WM_NOTIFY, and follow_Picture moves the
 * slider to match. updating_ is raised during both, and the notify handler ignores reports while
 * it is set. Both directions take their end points from scale_Limits. SetPicture fails until
 * Create has made the picture's window.
 */
#include "TavControls/PictureZoomCtrl.h"

#include <wx/slider.h>

#include <climits>

#include "TavControls/ControlMetrics.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/messages.h"

TAV_IMPLEMENT_DYNCREATE(CTavPictureZoomCtrl, CLayoutCtrl)

namespace controls {

namespace {
constexpr int kLow = 0, kHigh = 100;
constexpr UINT kFirstForwarded = 16469, kLastForwarded = 16474;
}  // namespace

// The square makes steps near the fit fine and steps near the maximum coarse: with fit 1 and most
// 5, position 10 gives 1.04, 50 gives 2 and 100 gives 5.
double slider_Scale(int position, double fit, double most) {
    const double t = static_cast<double>(position - kLow) / (kHigh - kLow);
    return (most - fit) * t * t + fit;
}

// A binary search, which counts on the scale not falling as the position rises, so most must not
// be below fit. With fit 1 and most 5, target 2 ends at 50 and target 2.01 at 51.
int slider_Position(double target, double fit, double most) {
    int low = kLow, high = kHigh;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (slider_Scale(middle, fit, most) >= target) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

}  // namespace controls

// MemberFace takes the raw identity pointer, which is ready here only because CControlIdentity
// stands before it in the list of bases.
CTavPictureZoomCtrl::CTavPictureZoomCtrl() : CControlIdentity(this), MemberFace(identity_.get()) {}

CTavPictureZoomCtrl::~CTavPictureZoomCtrl() {
    // The picture control's window is a child of ours: wx destroys it with ours, the object goes here.
    picture_.reset();
    identity_.reset();
}

bool CTavPictureZoomCtrl::Create(wxWindow* parent, const CRuntimeClass* pictureClass, DWORD id, DWORD style) {
    if (style == controls::kDefaultStyle) style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    sliderEnabled_ = false;
    const auto& metrics = controls::get_ControlMetrics();
    if (!CreateControl(parent, static_cast<int>(id), metrics.base, style)) return false;
    // A null class, or one that makes something other than a CTavPictureCtrl, gives the plain
    // picture control, so picture_ is set from here on.
    CObject* made = pictureClass ? pictureClass->CreateObject() : nullptr;
    if (auto* picture = dynamic_cast<CTavPictureCtrl*>(made)) {
        picture_.reset(picture);
    } else {
        delete made;
        picture_ = std::make_unique<CTavPictureCtrl>();
    }
    slider_.Create(wx(), controls::kZoomSliderId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_VERT);
    if (slider_.control()) {
        slider_.control()->SetRange(0, 100);
        slider_.control()->Disable();
        slider_.Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { on_Slider(); });
    }
    picture_->Create(wx(), metrics.base, controls::kZoomPictureId, WS_CHILD | WS_VISIBLE);
    set_Layout(ui::hpane(5) << ui::item(controls::kZoomPictureId, ui::grow)
                            << ui::item(controls::kZoomSliderId, ui::grow_v));
    on_message(WM_NOTIFY, [this](WPARAM, LPARAM l) -> LRESULT {
        auto* header = reinterpret_cast<NMHDR*>(l);
        if (!header || header->idFrom != static_cast<UINT_PTR>(controls::kZoomPictureId)) return 0;
        if (header->code == controls::kViewChanged) {
            const auto* view = reinterpret_cast<const controls::ViewChanged*>(l);
            // A report that comes while on_Slider is setting the scale is dropped; otherwise it
            // could move the thumb the user is dragging.
            if (!updating_) follow_Picture(controls::Scale{view->numerator, view->denominator});
            return 0;
        }
        if (header->code == static_cast<UINT>(-2)) {
            auto click = *reinterpret_cast<controls::NMMOUSE*>(l);
            return SendMessageToParent(-2, click.hdr);
        }
        return 0;
    });
    on_message(controls::kSetPictureMessage, [this](WPARAM, LPARAM l) -> LRESULT {
        if (const auto* block = reinterpret_cast<const controls::SetPictureBlock*>(l)) {
            SetPicture(block->picture, block->flags, block->redraw != FALSE);
        }
        return 0;
    });
    commands().on_range(controls::kFirstForwarded, controls::kLastForwarded, [this](UINT command) {
        if (picture_ && picture_->IsWindow()) ui::SendMessage(picture_->hwnd(), WM_COMMAND, command, 0);
    });
    commands().on_update(controls::kFirstForwarded, controls::kLastForwarded, [this](ui::CmdUI& ui) {
        const ui::CmdUI state = picture_ ? picture_->query_Command(ui.id, true) : ui::CmdUI{ui.id, false};
        ui.Enable(state.enabled);
    });
    return true;
}

HRESULT CTavPictureZoomCtrl::SetPicture(IPicture* picture, DWORD flags, bool redraw) {
    if (!picture_ || !picture_->IsWindow()) return E_FAIL;
    const HRESULT hr = picture_->SetPicture(picture, flags, redraw);
    if (FAILED(hr)) return hr;
    return RefreshView(redraw);
}

HRESULT CTavPictureZoomCtrl::RefreshView(bool redraw) {
    if (!picture_) return E_FAIL;
    bounds_ = picture_->GetPictureBounds();
    const HRESULT hr = picture_->RefreshPicture(redraw);
    if (FAILED(hr)) return hr;
    // sliderEnabled_ starts false to match the Disable in Create, so Enable is called only when a
    // picture comes or goes.
    if (picture_->has_Picture() != sliderEnabled_) {
        sliderEnabled_ = picture_->has_Picture();
        if (slider_.control()) slider_.control()->Enable(sliderEnabled_);
    }
    if (sliderEnabled_) follow_Picture(picture_->get_Scale());
    return S_OK;
}

// The fit depends on the window's client size, so both limits are worked out afresh at each use.
// Callers must have checked picture_.
void CTavPictureZoomCtrl::scale_Limits(double& fit, double& most) const {
    const RECT bounds = picture_->GetPictureBounds();
    const wxSize full = picture_->wx()->GetClientSize();
    const controls::Scale f = controls::fit_Scale(SIZE{full.x, full.y}, SIZE{bounds.right, bounds.bottom});
    const controls::Scale m = controls::max_Scale(SIZE{bounds.right, bounds.bottom});
    fit = static_cast<double>(f.numerator) / f.denominator;
    most = static_cast<double>(m.numerator) / m.denominator;
}

void CTavPictureZoomCtrl::on_Slider() {
    if (!picture_ || !picture_->has_Picture() || !slider_.control()) return;
    double fit = 0, most = 0;
    scale_Limits(fit, most);
    const double s = controls::slider_Scale(slider_.control()->GetValue(), fit, most);
    controls::Scale scale;
    // The larger term is pinned to INT_MAX, which keeps the most precision and keeps the other
    // term within a LONG: 0.25 becomes 536870911 / INT_MAX, and 4 becomes INT_MAX / 536870911.
    if (s <= 1) {
        scale = controls::Scale{static_cast<LONG>(s * INT_MAX), INT_MAX};
    } else {
        scale = controls::Scale{INT_MAX, static_cast<LONG>(INT_MAX / s)};
    }
    // The casts truncate, so a very small or very large scale could leave a zero term; one is the
    // least allowed.
    if (scale.numerator <= 0) scale.numerator = 1;
    if (scale.denominator <= 0) scale.denominator = 1;
    updating_ = true;
    picture_->SetScale(scale, true, true);
    updating_ = false;
}

void CTavPictureZoomCtrl::follow_Picture(const controls::Scale& scale) {
    if (!picture_ || !picture_->has_Picture() || !slider_.control() || scale.denominator == 0) return;
    double fit = 0, most = 0;
    scale_Limits(fit, most);
    const double target = static_cast<double>(scale.numerator) / scale.denominator;
    updating_ = true;
    slider_.control()->SetValue(controls::slider_Position(target, fit, most));
    updating_ = false;
}

HRESULT CTavPictureZoomCtrl::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    // Both interfaces are answered with the IEditDialog face, and the reference added here belongs
    // to the caller.
    if (iid == IID_IUnknown || iid == com::iid_of<IEditDialog>) {
        auto* face = static_cast<IEditDialog*>(this);
        face->AddRef();
        *out = face;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
