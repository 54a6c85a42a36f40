/*
 * Shows one picture in a scrolling window and turns mouse, bar and command input into changes of
 * two shared values, the fraction scale_ and the client pixel offset origin_. hasPicture_ says
 * that a picture with area was read, and zooming, fitting and scrolling do nothing without it.
 * Changes of scale end in view_Pass, which settles the bars, clamps the origin, sets the scroll
 * steps and notifies the parent. Scrolling and panning leave scale and bars alone, so they clamp
 * and store the origin themselves. Painting reads the same state and maps the visible part back to
 * picture units.
 */
#include "TavControls/PictureCtrl.h"

#include <wx/dcclient.h>
#include <wx/scrolbar.h>
#include <wx/window.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/syscolor.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Notify.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/paint/PaintDC.h"

TAV_IMPLEMENT_DYNCREATE(CTavPictureCtrl, CTavWnd)

namespace controls {

namespace {

constexpr LONG kMaxPixels = 32767;
// A rectangle spanned from a start by a signed size, with a positive size.
wxRect normalised(const wxRect& r) {
    // A drag up or to the left gives negative sizes: x 50 with width -20 becomes x 30 with width
    // 20.
    return wxRect(std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height), std::abs(r.width),
                  std::abs(r.height));
}

// Two zoom-in steps double the scale, and one zoom-out step undoes one zoom-in step apart from
// rounding.
const double kZoomInFactor = std::sqrt(2.0);
const double kZoomOutFactor = std::sqrt(0.5);

}  // namespace

bool less(const Scale& a, const Scale& b) {
    // Cross-multiplying compares the fractions exactly. The products need 64 bits because SetZoom
    // builds scales with INT_MAX as one of the terms.
    return static_cast<std::int64_t>(a.numerator) * b.denominator <
           static_cast<std::int64_t>(b.numerator) * a.denominator;
}

Scale fit_Scale(const SIZE& area, const SIZE& picture) {
    // The right-hand side is the width the picture would have if it filled the area's height. If
    // that fits, height is the limit, otherwise width is. For an area of 400 x 200 and a picture
    // of 1000 x 1000 it is 200, so the scale is 200/1000 and the picture takes 200 x 200 pixels.
    // Both picture sides must be positive.
    if (area.cx >= MulDiv(area.cy, picture.cx, picture.cy)) return Scale{area.cy, picture.cy};
    return Scale{area.cx, picture.cx};
}

Scale max_Scale(const SIZE& picture) {
    // The test asks whether the width stays within 32767 pixels when the height is scaled to
    // 32767. A 2000 x 1000 picture would become 65534 wide, so its width sets the limit and the
    // scale is 32767/2000.
    if (MulDiv(kMaxPixels, picture.cx, picture.cy) < kMaxPixels + 1) return Scale{kMaxPixels, picture.cy};
    return Scale{kMaxPixels, picture.cx};
}

}  // namespace controls

using controls::Scale;

CTavPictureCtrl::CTavPictureCtrl() = default;
CTavPictureCtrl::~CTavPictureCtrl() = default;

bool CTavPictureCtrl::Create(wxWindow* parent, const RECT& rect, int id, DWORD style) {
    auto* window = new wxWindow();
    const bool made = window->Create(parent, ui::WxIds::to_Wx(id), wxPoint(rect.left, rect.top),
                                     wxSize(rect.right - rect.left, rect.bottom - rect.top),
                                     wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE);
    ui::WindowInfo info;
    info.id = id;
    info.className = u"TAV_PICTURE_CTRL";
    info.style = style;
    info.exStyle = WS_EX_CLIENTEDGE;
    if (!take(window, made, info)) return false;
    // The toolkit no longer erases the background with this style, so draw has to fill the area
    // around the picture itself.
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Bars that take room: the scroll arithmetic counts on them (overlay bars would not).
    hbar_ = new wxScrollBar(window, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    vbar_ = new wxScrollBar(window, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    // The bars start hidden, in step with hbarShown_ and vbarShown_, until view_Pass finds that
    // the picture needs them.
    hbar_->Hide();
    vbar_->Hide();
    for (bool horizontal : {true, false}) {
        wxScrollBar* bar = horizontal ? hbar_ : vbar_;
        // The handler learns the direction from the captured flag, so on_Scroll serves both bars.
        bar->Bind(wxEVT_SCROLL_LINEUP, [this, horizontal](wxScrollEvent& e) { on_Scroll(e, horizontal); });
        bar->Bind(wxEVT_SCROLL_LINEDOWN, [this, horizontal](wxScrollEvent& e) { on_Scroll(e, horizontal); });
        bar->Bind(wxEVT_SCROLL_PAGEUP, [this, horizontal](wxScrollEvent& e) { on_Scroll(e, horizontal); });
        bar->Bind(wxEVT_SCROLL_PAGEDOWN, [this, horizontal](wxScrollEvent& e) { on_Scroll(e, horizontal); });
        bar->Bind(wxEVT_SCROLL_TOP, [this, horizontal](wxScrollEvent& e) { on_Scroll(e, horizontal); });
        bar->Bind(wxEVT_SCROLL_BOTTOM, [this, horizontal](wxScrollEvent& e) { on_Scroll(e, horizontal); });
        bar->Bind(wxEVT_SCROLL_THUMBTRACK,
                  [this, horizontal](wxScrollEvent& e) { on_Scroll(e, horizontal); });
        bar->Bind(wxEVT_SCROLL_THUMBRELEASE,
                  [this, horizontal](wxScrollEvent& e) { on_Scroll(e, horizontal); });
    }
    if (!(style & WS_VISIBLE) && (style & WS_CHILD)) window->Hide();
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { on_Paint(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { on_Size(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { on_Down(e, 1); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { on_Down(e, 2); });
    Bind(wxEVT_MIDDLE_DOWN, [this](wxMouseEvent& e) { on_Down(e, 16); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { on_Move(e); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { on_Up(e); });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { on_Up(e); });
    Bind(wxEVT_MIDDLE_UP, [this](wxMouseEvent& e) { on_Up(e); });
    on_message(controls::kSetPictureMessage, [this](WPARAM, LPARAM l) -> LRESULT {
        // A null block is ignored. The sender gets 0 in either case, so the result of SetPicture
        // does not reach it.
        if (const auto* block = reinterpret_cast<const controls::SetPictureBlock*>(l)) {
            SetPicture(block->picture, block->flags, block->redraw != FALSE);
        }
        return 0;
    });
    commands().on(controls::kZoomIn, [this] {
        // The step multiplies the current scale, and SetZoom then holds the result between the
        // fitted and the largest scale.
        const double now = static_cast<double>(scale_.numerator) / scale_.denominator;
        SetZoom(now * controls::kZoomInFactor);
    });
    commands().on(controls::kZoomOut, [this] {
        const double now = static_cast<double>(scale_.numerator) / scale_.denominator;
        SetZoom(now * controls::kZoomOutFactor);
    });
    commands().on(controls::kZoomFit, [this] { FitToWindow(true); });
    commands().on(controls::kZoomNone, [] {});
    commands().on_update(controls::kZoomIn,
                         [this](ui::CmdUI& ui) { ui.Enable(hasPicture_ && !IsMaxZoom()); });
    commands().on_update(controls::kZoomOut,
                         [this](ui::CmdUI& ui) { ui.Enable(hasPicture_ && !IsFitted()); });
    commands().on_update(controls::kZoomFit, controls::kZoomNone,
                         [this](ui::CmdUI& ui) { ui.Enable(hasPicture_); });
    return true;
}

HRESULT CTavPictureCtrl::SetPicture(IPicture* picture, DWORD flags, bool redraw) {
    picture_ = picture;
    // Cleared before the queries, so a failure below leaves the control in the state without a
    // picture and never with an old size for a new picture.
    hasPicture_ = false;
    if (!picture_) {
        if (redraw && wx()) wx()->Refresh();
        return S_OK;
    }
    DWORD attributes = 0;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    HRESULT hr = picture_->get_Attributes(&attributes);
    if (SUCCEEDED(hr)) hr = picture_->get_Width(&width);
    if (SUCCEEDED(hr)) hr = picture_->get_Height(&height);
    if (FAILED(hr)) return hr;
    transparent_ = (attributes & PICTURE_TRANSPARENT) != 0;
    bounds_ = RECT{0, 0, width, height};
    origin_ = wxPoint(0, 0);
    fitOnResize_ = (flags & controls::kFitOnResize) != 0;
    // A picture without area would divide by zero in every conversion: it counts as none.
    if (width <= 0 || height <= 0) {
        if (redraw && wx()) wx()->Refresh();
        return S_OK;
    }
    // Shown 300 pixels wide to begin with.
    scale_ = Scale{300, width};
    hasPicture_ = true;
    if (flags & (controls::kFitOnce | controls::kFitOnResize)) {
        FitToWindow(redraw);
    } else {
        view_Pass(true, redraw);
    }
    return S_OK;
}

// Reads the size again after the picture object has changed its content. The scale and origin
// carry over unless fitOnResize_ asks for a new fit, and view_Pass then clamps the origin to the
// new size. A failing query returns before any member is changed.
HRESULT CTavPictureCtrl::RefreshPicture(bool redraw) {
    SHORT type = PICTYPE_NONE;
    const HRESULT hr = picture_ ? picture_->get_Type(&type) : S_OK;
    if (FAILED(hr)) return hr;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    // For these two types the size is not queried and stays 0 x 0, which leads into the branch for
    // no picture below.
    if (picture_ && type != PICTYPE_UNINITIALIZED && type != PICTYPE_NONE) {
        HRESULT size = picture_->get_Width(&width);
        if (SUCCEEDED(size)) size = picture_->get_Height(&height);
        if (FAILED(size)) return size;
    }
    if (width <= 0 || height <= 0) {
        hasPicture_ = false;
        if (redraw && wx()) wx()->Refresh();
        return S_OK;
    }
    hasPicture_ = true;
    bounds_ = RECT{0, 0, width, height};
    if (fitOnResize_) {
        FitToWindow(redraw);
    } else {
        view_Pass(true, redraw);
    }
    return S_OK;
}

int CTavPictureCtrl::GetDragMode(bool control, const wxPoint&, int) {
    return control ? 1 : 0;
}

void CTavPictureCtrl::OnSelectRect(const wxRect& selection, int) {
    ZoomToRect(selection);
}

wxSize CTavPictureCtrl::picture_Pixels() const {
    return wxSize(MulDiv(bounds_.right, scale_.numerator, scale_.denominator),
                  MulDiv(bounds_.bottom, scale_.numerator, scale_.denominator));
}

wxSize CTavPictureCtrl::get_Area() const {
    wxSize area = wx() ? wx()->GetClientSize() : wxSize();
    // Only shown bars take room. Their real size equals the best size that view_Pass gave them, so
    // both methods arrive at the same area.
    if (vbarShown_) area.x -= vbar_->GetSize().x;
    if (hbarShown_) area.y -= hbar_->GetSize().y;
    return area;
}

// Gives the allowed origin along one axis. Without a bar the picture is centred and the requested
// origin is ignored. With a bar the origin runs from available - picture up to 0, so no gap opens
// at either end: 200 pixels available for a 500 pixel picture allow -300 to 0.
int CTavPictureCtrl::clamp_Origin(int origin, int available, int picture, bool bar) const {
    if (!bar) return (available - picture) / 2;
    const int lowest = std::min(available - picture, 0);
    return std::clamp(origin, lowest, 0);
}

void CTavPictureCtrl::view_Pass(bool recalculate, bool redraw) {
    wxWindow* window = wx();
    if (!window) return;
    if (recalculate && hasPicture_) {
        const wxSize picture = picture_Pixels();
        const wxSize full = window->GetClientSize();
        const int barWidth = vbar_->GetBestSize().x, barHeight = hbar_->GetBestSize().y;
        bool needH = false, needV = false;
        wxSize area = full;
        // One bar takes room from the other direction and may make the second bar necessary. With
        // a 200 x 200 client, bars 17 thick and a picture of 190 x 250, the first pass adds the
        // vertical bar, the second finds 190 > 183 and adds the horizontal one, and the third
        // changes nothing. The flags only ever go from false to true, so the loop ends after three
        // passes at the latest.
        for (;;) {
            area = wxSize(full.x - (needV ? barWidth : 0), full.y - (needH ? barHeight : 0));
            bool changed = false;
            if (!needH && picture.x > area.x) needH = changed = true;
            if (!needV && picture.y > area.y) needV = changed = true;
            if (!changed) break;
        }
        hbarShown_ = needH;
        vbarShown_ = needV;
        hbar_->Show(needH);
        vbar_->Show(needV);
        if (needH) hbar_->SetSize(0, area.y, area.x, barHeight);
        if (needV) vbar_->SetSize(area.x, 0, barWidth, area.y);
        // The origin can be clamped only now, because the limits depend on which bars are shown
        // and on the area they leave.
        origin_.x = clamp_Origin(origin_.x, area.x, picture.x, needH);
        origin_.y = clamp_Origin(origin_.y, area.y, picture.y, needV);
        // A line step is a thirtieth of the area and a page step a third, so 300 pixels give 10
        // and 100. The minimum of 1 keeps the steps working in a tiny window.
        line_ = wxPoint(std::max(area.x / 30, 1), std::max(area.y / 30, 1));
        page_ = wxPoint(std::max(area.x / 3, 1), std::max(area.y / 3, 1));
        // The bar position is the negated origin. With the area as thumb and the picture as range,
        // the last position is picture - area, the same limit that clamp_Origin uses.
        if (needH) hbar_->SetScrollbar(-origin_.x, area.x, picture.x, area.x);
        if (needV) vbar_->SetScrollbar(-origin_.y, area.y, picture.y, area.y);
        // Comes after the origin and bars are final, because the notification copies them.
        notify_View();
    }
    if (redraw) window->Refresh();
}

void CTavPictureCtrl::notify_View() {
    wxWindow* window = wx();
    wxWindow* parent = window ? window->GetParent() : nullptr;
    // A window without a parent has nobody to tell.
    if (!parent) return;
    const wxSize area = get_Area();
    controls::ViewChanged block{};
    block.hdr.hwndFrom = hwnd();
    block.hdr.idFrom = static_cast<UINT_PTR>(ui::WxIds::to_Control(window->GetId()));
    block.hdr.code = controls::kViewChanged;
    block.numerator = scale_.numerator;
    block.denominator = scale_.denominator;
    block.originX = origin_.x;
    block.originY = origin_.y;
    block.visible = RECT{0, 0, area.x, area.y};
    ui::send_Notify(hwnd(), block.hdr);
}

void CTavPictureCtrl::on_Size() {
    if (!hasPicture_) return;
    if (fitOnResize_) {
        // No redraw is asked for, because the window was created with wxFULL_REPAINT_ON_RESIZE and
        // is repainted as a whole after a resize anyway.
        FitToWindow(false);
    } else {
        view_Pass(true, false);
    }
}

void CTavPictureCtrl::on_Scroll(wxScrollEvent& event, bool horizontal) {
    if (!hasPicture_) return;
    const wxSize area = get_Area(), picture = picture_Pixels();
    // A reference, so the assignment near the end stores straight into the chosen half of origin_.
    int& origin = horizontal ? origin_.x : origin_.y;
    const int line = horizontal ? line_.x : line_.y, page = horizontal ? page_.x : page_.y;
    int next = origin;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLL_LINEUP) {
        // Scrolling up or left moves the picture down or right, so the origin grows towards 0.
        next += line;
    } else if (type == wxEVT_SCROLL_LINEDOWN) {
        next -= line;
    } else if (type == wxEVT_SCROLL_PAGEUP) {
        next += page;
    } else if (type == wxEVT_SCROLL_PAGEDOWN || type == wxEVT_SCROLL_BOTTOM) {
        next -= page;
    } else if (type == wxEVT_SCROLL_TOP) {
        next = 0;
    } else {
        // Thumb events carry the absolute bar position, which is the negated origin.
        next = -event.GetPosition();
    }
    next = horizontal ? clamp_Origin(next, area.x, picture.x, hbarShown_)
                      : clamp_Origin(next, area.y, picture.y, vbarShown_);
    // At the end of the range the clamp gives back the old origin, and the repaint is saved.
    if (next == origin) return;
    origin = next;
    (horizontal ? hbar_ : vbar_)->SetThumbPosition(-origin);
    wx()->Refresh();
}

// Holds a scale between the one that fits the whole picture into the client area and the largest
// one. The upper limit is applied last, so it wins if a small picture in a large window makes the
// fit exceed it.
Scale CTavPictureCtrl::limit(Scale scale) const {
    const wxSize full = wx() ? wx()->GetClientSize() : wxSize(1, 1);
    const Scale fit = controls::fit_Scale(SIZE{full.x, full.y}, picture_Size());
    const Scale most = controls::max_Scale(picture_Size());
    if (controls::less(scale, fit)) scale = fit;
    if (controls::less(most, scale)) scale = most;
    return scale;
}

void CTavPictureCtrl::SetScale(const Scale& scale, bool aroundCentre, bool redraw) {
    // The terms are compared, not the values: 1/2 and 2/4 count as different and run through with
    // a ratio of 1. The scale is not limited here, so callers pass one with positive terms, and
    // SetZoom limits its own beforehand.
    if (!hasPicture_ || (scale.numerator == scale_.numerator && scale.denominator == scale_.denominator))
        return;
    const wxSize area = get_Area();
    const wxPoint anchor = aroundCentre ? wxPoint(area.x / 2, area.y / 2) : wxPoint(0, 0);
    const double ratio = (static_cast<double>(scale.numerator) / scale.denominator) /
                         (static_cast<double>(scale_.numerator) / scale_.denominator);
    // Keeps the picture point under the anchor where it is. With the anchor at 200, the origin at
    // -100 and a doubled scale, the point lies 300 pixels into the picture before and 600 after,
    // so the new origin is 200 - 600 = -400. This needs the old scale_, which is therefore
    // replaced only afterwards; view_Pass then clamps the result.
    origin_.x = static_cast<int>(anchor.x - (anchor.x - origin_.x) * ratio);
    origin_.y = static_cast<int>(anchor.y - (anchor.y - origin_.y) * ratio);
    scale_ = scale;
    view_Pass(true, redraw);
}

void CTavPictureCtrl::SetZoom(double factor) {
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // factors.
    if (!hasPicture_ || !(factor > 0)) return;
    Scale scale;
    // INT_MAX goes on the larger side of the fraction, which keeps the other term within range and
    // as precise as possible: 0.5 gives 1073741823/INT_MAX and 2 gives INT_MAX/1073741823.
    if (factor <= 1) {
        scale = Scale{static_cast<LONG>(factor * INT_MAX), INT_MAX};
    } else {
        scale = Scale{INT_MAX, static_cast<LONG>(INT_MAX / factor)};
    }
    // An extreme factor truncates the smaller term to 0, which would later be a divisor.
    if (scale.numerator <= 0) scale.numerator = 1;
    if (scale.denominator <= 0) scale.denominator = 1;
    SetScale(limit(scale), true, true);
}

void CTavPictureCtrl::FitToWindow(bool redraw) {
    if (!hasPicture_ || !wx()) return;
    // Measures the whole client area, bars included, because a fitted picture needs no bars.
    const wxSize full = wx()->GetClientSize();
    scale_ = controls::fit_Scale(SIZE{full.x, full.y}, picture_Size());
    // A client area of zero width or height gives numerator 0, and to_Picture divides by the
    // numerator.
    if (scale_.numerator <= 0) scale_.numerator = 1;
    origin_ = wxPoint(0, 0);
    view_Pass(true, redraw);
}

void CTavPictureCtrl::ZoomToRect(const wxRect& rect) {
    if (!hasPicture_ || rect.IsEmpty()) return;
    // Both corners are converted with the old scale and origin, so this has to come before either
    // is changed.
    const POINT topLeft = to_Picture(rect.GetTopLeft());
    // GetBottomRight names the last pixel inside the rectangle; adding 1 gives the edge behind it.
    // For x 10 and width 5 that is 14 and then 15.
    const POINT bottomRight = to_Picture(rect.GetBottomRight() + wxPoint(1, 1));
    // At high zoom a few pixels can round to the same picture point, and fit_Scale must not divide
    // by zero.
    const SIZE size{std::max<LONG>(bottomRight.x - topLeft.x, 1),
                    std::max<LONG>(bottomRight.y - topLeft.y, 1)};
    const wxSize full = wx()->GetClientSize();
    scale_ = limit(controls::fit_Scale(SIZE{full.x, full.y}, size));
    // Puts the selected top left corner at the client's corner. view_Pass moves it if the picture
    // would otherwise leave a gap at its far end.
    origin_ = wxPoint(-MulDiv(topLeft.x, scale_.numerator, scale_.denominator),
                      -MulDiv(topLeft.y, scale_.numerator, scale_.denominator));
    view_Pass(true, true);
}

bool CTavPictureCtrl::IsFitted() const {
    if (!hasPicture_ || !wx()) return true;
    const wxSize full = wx()->GetClientSize();
    // A scale below the fit also counts as fitted. Without a picture the answer is true, and
    // zooming out stays disabled.
    return !controls::less(controls::fit_Scale(SIZE{full.x, full.y}, picture_Size()), scale_);
}

bool CTavPictureCtrl::IsMaxZoom() const {
    if (!hasPicture_) return true;
    return !controls::less(scale_, controls::max_Scale(picture_Size()));
}

wxPoint CTavPictureCtrl::to_Client(const POINT& p) const {
    return wxPoint(MulDiv(p.x, scale_.numerator, scale_.denominator) + origin_.x,
                   MulDiv(p.y, scale_.numerator, scale_.denominator) + origin_.y);
}

// Inverse of to_Client up to rounding. At 300/6000 with origin -50, client 50 gives (50 + 50) *
// 6000 / 300 = 2000, and to_Client turns 2000 back into 100 - 50 = 50.
POINT CTavPictureCtrl::to_Picture(const wxPoint& c) const {
    return POINT{MulDiv(c.x - origin_.x, scale_.denominator, scale_.numerator),
                 MulDiv(c.y - origin_.y, scale_.denominator, scale_.numerator)};
}

void CTavPictureCtrl::on_Down(wxMouseEvent& event, int button) {
    (void)event;
    // A second button during a gesture is ignored.
    if (state_ != kIdle) return;
    button_ = button;
    last_ = event.GetPosition();
    state_ = kPressed;
    // Half the system's drag distance on each side of the press. A distance of 4 gives dx 2 and a
    // rectangle 5 pixels wide, centred on the pressed pixel.
    const int dx = GetSystemMetrics(SM_CXDRAG) / 2, dy = GetSystemMetrics(SM_CYDRAG) / 2;
    drag_ = wxRect(last_.x - dx, last_.y - dy, 2 * dx + 1, 2 * dy + 1);
}

void CTavPictureCtrl::on_Move(wxMouseEvent& event) {
    const wxPoint at = event.GetPosition();
    switch (state_) {
        case kPressed: {
            // Inside this rectangle the press can still become a click.
            if (drag_.Contains(at)) return;
            const int mode = GetDragMode(event.ControlDown(), at, button_);
            if (mode == 0) {
                SetCapture();
                wx()->SetCursor(wxCursor(wxCURSOR_HAND));
                // last_ still holds the press point, so the next move also makes up for the
                // distance covered so far and the grabbed point catches up with the cursor.
                state_ = kPanning;
            } else if (mode == 1) {
                SetCapture();
                wx()->SetCursor(wxCursor(wxCURSOR_SIZING));
                state_ = kSelecting;
                // The band starts where the drag was recognised, not at the press. From here on
                // drag_ holds the band instead of the drag threshold.
                selectStart_ = at;
                drag_ = wxRect(at, wxSize(0, 0));
            } else {
                // Back to idle, so releasing the button sends no click.
                state_ = kIdle;
            }
            return;
        }
        case kPanning: {
            const wxSize area = get_Area(), picture = picture_Pixels();
            // On an axis without a bar the clamp returns the centred origin, so the picture moves
            // only where it overflows.
            const wxPoint next(clamp_Origin(origin_.x + at.x - last_.x, area.x, picture.x, hbarShown_),
                               clamp_Origin(origin_.y + at.y - last_.y, area.y, picture.y, vbarShown_));
            if (next != origin_) {
                origin_ = next;
                if (hbarShown_) hbar_->SetThumbPosition(-origin_.x);
                if (vbarShown_) vbar_->SetThumbPosition(-origin_.y);
                wx()->Refresh();
            }
            // Updated even when the clamp stopped the picture, so it follows at once when the
            // mouse turns back.
            last_ = at;
            return;
        }
        case kSelecting:
            // The band is state; paint draws it.
            drag_ = wxRect(selectStart_, wxSize(at.x - selectStart_.x, at.y - selectStart_.y));
            selectionShown_ = true;
            wx()->Refresh();
            return;
        default:
            event.Skip();
    }
}

void CTavPictureCtrl::on_Up(wxMouseEvent& event) {
    if (state_ == kIdle) {
        event.Skip();
        return;
    }
    end_Gesture(false);
}

void CTavPictureCtrl::OnCancelMode() {
    end_Gesture(true);
}

void CTavPictureCtrl::end_Gesture(bool cancelled) {
    const int state = state_, button = button_;
    // The state is cleared before the capture is released and before any callback runs, so a
    // nested call finds kIdle and cannot finish the same gesture twice.
    state_ = kIdle;
    button_ = 0;
    if (state == kPanning || state == kSelecting) {
        ReleaseCapture();
        if (wx()) wx()->SetCursor(wxNullCursor);
    }
    if (state == kSelecting) {
        // Cleared before the repaint and before OnSelectRect, so the band is gone when the zoomed
        // view is painted.
        selectionShown_ = false;
        if (wx()) wx()->Refresh();
        if (!cancelled) OnSelectRect(controls::normalised(drag_), button);
    } else if (state == kPressed && wx()) {
        controls::NMMOUSE click{};
        // The click reports the point where the button went down, since last_ does not change
        // while the state is kPressed.
        const POINT at = to_Picture(last_);
        click.pt = at;
        click.dwHitInfo = button;
        click.hdr.code = static_cast<UINT>(-2);  // NM_CLICK
        ui::send_Notify(hwnd(), click.hdr);
    }
    last_ = wxPoint();
}

void CTavPictureCtrl::OnDestroy() {
    picture_ = nullptr;
    // Events that still arrive during destruction find no picture and leave early.
    hasPicture_ = false;
}

void CTavPictureCtrl::on_Paint() {
    wxWindow* window = wx();
    ui::PaintDC dc(window);
    const wxSize area = get_Area();
    // Excludes the shown bars, so the picture and the band are laid out in the same area that the
    // scrolling uses.
    const RECT client{0, 0, area.x, area.y};
    if (!dc.IsOk()) return;
    draw(dc, client);
    if (selectionShown_) {
        // The selection's frame, 2 pixels wide.
        const wxRect r = controls::normalised(drag_);
        HBRUSH pen = GetSysColorBrush(COLOR_HIGHLIGHT);
        // Four filled strips in the order top, bottom, left, right; they overlap at the corners.
        const RECT sides[] = {{r.x, r.y, r.x + r.width, r.y + 2},
                              {r.x, r.y + r.height - 2, r.x + r.width, r.y + r.height},
                              {r.x, r.y, r.x + 2, r.y + r.height},
                              {r.x + r.width - 2, r.y, r.x + r.width, r.y + r.height}};
        for (const RECT& side : sides)
            FillRect(dc, &side, pen);
    }
}

void CTavPictureCtrl::draw(HDC dc, const RECT& rect) {
    HBRUSH workspace = GetSysColorBrush(COLOR_APPWORKSPACE);
    if (!hasPicture_) {
        FillRect(dc, &rect, workspace);
        return;
    }
    const wxPoint topLeft = to_Client(POINT{0, 0});
    const wxSize size = picture_Pixels();
    const RECT picture{topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y};
    // The overlap of the picture and the rectangle. If it is empty, the whole rectangle is
    // workspace.
    RECT shown{std::max(rect.left, picture.left), std::max(rect.top, picture.top),
               std::min(rect.right, picture.right), std::min(rect.bottom, picture.bottom)};
    if (shown.left >= shown.right || shown.top >= shown.bottom) {
        FillRect(dc, &rect, workspace);
        return;
    }
    // The rest of the rectangle around the picture.
    const RECT bands[] = {{rect.left, rect.top, rect.right, shown.top},
                          {rect.left, shown.bottom, rect.right, rect.bottom},
                          {rect.left, shown.top, shown.left, shown.bottom},
                          {shown.right, shown.top, rect.right, shown.bottom}};
    for (const RECT& band : bands) {
        if (band.left < band.right && band.top < band.bottom) FillRect(dc, &band, workspace);
    }
    // The fill shows through the transparent parts, which would otherwise keep the pixels painted
    // before.
    if (transparent_) FillRect(dc, &shown, GetSysColorBrush(COLOR_WINDOW));
    // The picture's part in the shown area, y flipped as pictures want it.
    const POINT from = to_Picture(wxPoint(shown.left, shown.top));
    const POINT to = to_Picture(wxPoint(shown.right, shown.bottom));
    // Render counts source heights from the bottom edge upwards, hence the start at bottom - y and
    // the negative height. A picture 4000 units high and fully shown gives start 4000 and height
    // -4000. Passing only the shown part keeps the target small at high zoom.
    picture_->Render(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, from.x,
                     bounds_.bottom - from.y, to.x - from.x, -(to.y - from.y), &rect);
}
