/*
 * Keeps a chart's extent, its visible part and a cached bitmap, and paints them fitted to the
 * window with the overview functions. The setters store their values and ask for a repaint; paint
 * compares the fitted size with the cached picture's and calls draw_Picture when they differ. A
 * left press or drag goes to move_View, which turns the pixel back into chart units, moves the
 * visible part and then notifies the parent. Setting the extent also resets the visible part, so a
 * visible part has to be set after the extent.
 */
#include "TavDlgX/chartpages/CZoomNavigator.h"

#include "TavDlgX/chartpages/OverviewGeometry.h"
#include "TavDlgX/windows/MemDC.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/Notify.h"
#include "platform/ui/paint/PaintDC.h"

namespace {

class NavigatorWindow final : public wxWindow {
public:
    // The picture is fitted to the whole client area, so a resize can move all of it and needs a
    // full repaint.
    NavigatorWindow(wxWindow* parent, int id)
        : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {}

protected:
    wxSize DoGetBestSize() const override { return FromDIP(wxSize(24, 18)); }
};

void line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

}  // namespace

CZoomNavigator::CZoomNavigator()
    : framePen_(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_HIGHLIGHT))),
      haloPen_(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_INFOBK))) {}

CZoomNavigator::~CZoomNavigator() {
    // The chart is released first, and the window goes while the pens and the bitmap still exist,
    // since members are destroyed only after this body.
    chart_ = nullptr;
    if (IsWindow()) DestroyWindow();
}

wxWindow* CZoomNavigator::Create(wxWindow* parent, int wxId, int controlId) {
    controlId_ = controlId;
    auto* window = new NavigatorWindow(parent, wxId);
    // Painting covers every pixel: no separate erase.
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    attach(window, ui::WindowInfo{controlId, u"Static", WS_CHILD | WS_VISIBLE | SS_NOTIFY});
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // end_Capture clears the flag, so capturing_ has to be set after it. The press itself
        // already moves the view, without waiting for a motion.
        end_Capture();
        SetCapture();
        capturing_ = true;
        move_View(POINT{event.GetX(), event.GetY()});
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        if (capturing_) move_View(POINT{event.GetX(), event.GetY()});
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { end_Capture(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        end_Capture();
        event.Skip();
    });
    return window;
}

void CZoomNavigator::OnCancelMode() {
    capturing_ = false;
}

void CZoomNavigator::end_Capture() {
    capturing_ = false;
    ReleaseCapture();
}

RECT CZoomNavigator::client() const {
    // Without a window the size is 0 by 0, which gives a fit with numerator 0, and move_View then
    // does nothing.
    const wxSize size = IsWindow() && wx() ? wx()->GetClientSize() : wxSize();
    return RECT{0, 0, size.x, size.y};
}

void CZoomNavigator::set_Extent(const RECT& extent) {
    extent_ = visible_ = extent;
    drop_Picture();
    if (IsWindow() && wx()) wx()->Refresh();
}

void CZoomNavigator::set_Visible(const RECT& visible) {
    visible_ = visible;
    if (IsWindow() && wx()) wx()->Refresh();
}

void CZoomNavigator::set_Chart(IGraphTree* chart) {
    drop_Picture();
    chart_ = chart;
    if (IsWindow() && wx()) wx()->Refresh();
}

void CZoomNavigator::drop_Picture() {
    cache_.reset();
    picture_ = RECT{};
}

void CZoomNavigator::move_View(POINT point) {
    // The whole client area, without the edge, as the navigator measures clicks.
    const overview::Fit fit = overview::fit_Extent(client(), extent_);
    if (fit.numerator <= 0) return;
    visible_ = overview::view_At(fit, point, visible_);
    // visible_ is already the new rectangle here, so the parent can read it while it handles the
    // notification.
    if (IsWindow() && wx()) {
        wx()->Refresh();
        ui::send_Notify(hwnd(), kNavigatorClick);
    }
}

void CZoomNavigator::paint() {
    ui::PaintDC dc(wx());
    if (!dc.IsOk()) return;
    RECT inside = client();
    DrawEdge(dc, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (overview::is_Empty(inside)) return;
    if (overview::is_Empty(extent_)) {
        FillRect(dc, &inside, GetSysColorBrush(COLOR_APPWORKSPACE));
        return;
    }
    CMemDC buffer(dc, &inside);
    FillRect(buffer, &inside, GetSysColorBrush(COLOR_APPWORKSPACE));
    const overview::Fit fit = overview::fit_Extent(inside, extent_);
    const RECT& area = fit.picture;
    const int w = area.right - area.left, h = area.bottom - area.top;
    // A dropped picture has the size 0 by 0 and so differs from a fitted size that can be drawn.
    // Moving only the visible part leaves the size alone and reuses the bitmap.
    if (picture_.right - picture_.left != w || picture_.bottom - picture_.top != h)
        draw_Picture(buffer, w, h);
    if (cache_) {
        CMemoryDC source(CreateCompatibleDC(buffer));
        CSelectObject bitmap(source.get(), cache_.get());
        BitBlt(buffer, area.left, area.top, w, h, source.get(), 0, 0, SRCCOPY);
    } else {
        FillRect(buffer, &area, GetSysColorBrush(COLOR_WINDOW));
    }
    const RECT v = overview::scale_Visible(fit, visible_);
    const int cx = (v.left + v.right) / 2, cy = (v.top + v.bottom) / 2;
    {
        CSelectObject brush(buffer, GetStockObject(NULL_BRUSH));
        CSelectObject pen(buffer, haloPen_.get());
        // The halo lies one pixel outside and one pixel inside the frame. Rectangle leaves out its
        // right and bottom coordinate, so for v from 10 to 30 the halo columns are 9, 11, 28 and
        // 30, and the frame's are 10 and 29.
        Rectangle(buffer, v.left - 1, v.top - 1, v.right + 1, v.bottom + 1);
        Rectangle(buffer, v.left + 1, v.top + 1, v.right - 1, v.bottom - 1);
        for (int y : {cy - 1, cy + 1}) {
            line(buffer, area.left, y, v.left - 1, y);
            line(buffer, area.right - 1, y, v.right + 1, y);
        }
        for (int x : {cx - 1, cx + 1}) {
            line(buffer, x, area.top, x, v.top - 1);
            line(buffer, x, area.bottom - 1, x, v.bottom + 1);
        }
        SelectObject(buffer, framePen_.get());
        Rectangle(buffer, v.left, v.top, v.right, v.bottom);
        line(buffer, area.left, cy, v.left, cy);
        line(buffer, v.right, cy, area.right - 1, cy);
        line(buffer, cx, area.top, cx, v.top);
        line(buffer, cx, area.bottom - 1, cx, v.bottom);
    }
    FrameRect(buffer, &area, GetSysColorBrush(COLOR_BTNTEXT));
}

void CZoomNavigator::draw_Picture(HDC compatible, int width, int height) {
    drop_Picture();
    if (!chart_ || width <= 0 || height <= 0) return;
    ++pictures_;
    ComPtr<IUnknown> made;
    ComPtr<IDisplayImage> image;
    if (FAILED(chart_->create_Image(&made, width, height)) || !made || FAILED(made.As(&image))) return;
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(compatible, width, height));
    CMemoryDC target(CreateCompatibleDC(compatible));
    if (!bitmap || !target) return;
    RECT all{0, 0, width, height};
    {
        // A bitmap can be selected into only one DC at a time and paint selects it into another,
        // so the selection ends with this block.
        CSelectObject selected(target.get(), bitmap.get());
        FillRect(target.get(), &all, GetSysColorBrush(COLOR_WINDOW));
        image->draw(target.get(), &all);
    }
    int w = 0, h = 0;
    // paint compares the fitted size with this one. When a step above fails it stays empty, and
    // the next paint asks the chart again.
    picture_ = SUCCEEDED(image->get_Size(&w, &h)) ? RECT{0, 0, w, h} : all;
    cache_ = std::move(bitmap);
}
