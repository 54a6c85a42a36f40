// A scrollable, zoomable view of one picture. The user scrolls with the bars, pans by dragging with any
// button, selects a rectangle to zoom into by dragging with Ctrl held and zooms with the commands zoom in
// (16470), zoom out (16471) and fit (16472); a click without dragging goes to the parent as NM_CLICK with
// the picture point and the button (1 left, 2 right, 16 middle). Each change of scale or position goes to
// the parent as the view-changed notification (0x400).
//
// Picture units are the picture's own (HIMETRIC); a picture point p is the client point
// p * numerator / denominator + origin. A picture of no type, or of zero width or height, counts as none.
#pragma once

#include <wx/gdicmn.h>

#include "TavControls/ControlWindow.h"
#include "platform/com/ComPtr.h"
#include "platform/com/picture.h"
#include "platform/ui/messages.h"

class wxMouseEvent;
class wxScrollBar;
class wxScrollEvent;

namespace controls {

inline constexpr UINT kViewChanged = 0x400;
inline constexpr UINT kSetPictureMessage = 0x0400 + 4;  // WM_USER + 4
inline constexpr UINT kZoomIn = 16470, kZoomOut = 16471, kZoomFit = 16472, kZoomNone = 16473;

// SetPicture's flags: fit the first display; fit on every resize.
inline constexpr DWORD kFitOnce = 1, kFitOnResize = 2;

struct Scale {
    LONG numerator = 1, denominator = 1;
};
// a < b, a > b as fractions (positive denominators).
bool less(const Scale& a, const Scale& b);

// The scale that fits a size (picture units) into an area (pixels), and the largest scale that keeps the
// larger side at 32767 pixels.
Scale fit_Scale(const SIZE& area, const SIZE& picture);
Scale max_Scale(const SIZE& picture);

struct ViewChanged {
    NMHDR hdr;
    LONG numerator, denominator;
    LONG originX, originY;
    RECT visible;
};

struct NMMOUSE {
    NMHDR hdr;
    DWORD_PTR dwItemSpec;
    DWORD_PTR dwItemData;
    POINT pt;
    LPARAM dwHitInfo;
};

// WM_USER + 4's block.
struct SetPictureBlock {
    IPicture* picture;
    DWORD flags;
    BOOL redraw;
};

}  // namespace controls

class CTavPictureCtrl : public CTavWnd {
    TAV_DECLARE_DYNCREATE(CTavPictureCtrl)
public:
    CTavPictureCtrl();
    ~CTavPictureCtrl() override;

    bool Create(wxWindow* parent, const RECT& rect, int id, DWORD style);

    // Shows the picture (null: none); kFitOnce / kFitOnResize. A failing query stops with its code; the
    // picture is then kept but the view not updated.
    virtual HRESULT SetPicture(IPicture* picture, DWORD flags, bool redraw);
    // Which drag a moved press starts: 0 pan, 1 select (with Ctrl), anything else none.
    virtual int GetDragMode(bool control, const wxPoint& point, int button);
    // A finished selection (client coordinates); zooms into it here.
    virtual void OnSelectRect(const wxRect& selection, int button);

    HRESULT RefreshPicture(bool redraw);
    RECT GetPictureBounds() const { return bounds_; }
    void FitToWindow(bool redraw);
    void ZoomToRect(const wxRect& rect);
    void SetZoom(double factor);
    void SetScale(const controls::Scale& scale, bool aroundCentre, bool redraw);
    bool IsFitted() const;
    bool IsMaxZoom() const;
    bool has_Picture() const { return hasPicture_; }
    IPicture* get_Picture() const { return picture_.Get(); }

    controls::Scale get_Scale() const { return scale_; }
    wxPoint get_Origin() const { return origin_; }
    // The client area the picture may take (without the shown bars).
    wxSize get_Area() const;
    wxScrollBar* bar(bool horizontal) const { return horizontal ? hbar_ : vbar_; }
    int get_LineStep(bool horizontal) const { return horizontal ? line_.x : line_.y; }
    int get_PageStep(bool horizontal) const { return horizontal ? page_.x : page_.y; }
    int get_MouseState() const { return state_; }

    wxPoint to_Client(const POINT& picture) const;
    POINT to_Picture(const wxPoint& client) const;

protected:
    void OnCancelMode() override;
    void OnDestroy() override;
    // The size of the picture in pixels at the current scale.
    wxSize picture_Pixels() const;
    // Recomputes bars, origin and steps, tells the parent; redraw invalidates.
    void view_Pass(bool recalculate, bool redraw);
    // What paint draws into the client rectangle (derived previews draw more).
    virtual void draw(HDC dc, const RECT& rect);

private:
    enum State { kPanning = 0, kSelecting = 1, kPressed = 2, kIdle = 3 };

    void on_Paint();
    void on_Size();
    void on_Scroll(wxScrollEvent& event, bool horizontal);
    void on_Down(wxMouseEvent& event, int button);
    void on_Move(wxMouseEvent& event);
    void on_Up(wxMouseEvent& event);
    void end_Gesture(bool cancelled);
    int clamp_Origin(int origin, int available, int picture, bool bar) const;
    controls::Scale limit(controls::Scale scale) const;
    SIZE picture_Size() const { return SIZE{bounds_.right, bounds_.bottom}; }
    void notify_View();

    ComPtr<IPicture> picture_;
    bool fitOnResize_ = false;
    bool hasPicture_ = false;
    bool transparent_ = false;
    RECT bounds_{};
    controls::Scale scale_;
    wxPoint origin_{0, 0};
    wxPoint line_{1, 1}, page_{1, 1};
    bool hbarShown_ = false, vbarShown_ = false;
    wxScrollBar* hbar_ = nullptr;
    wxScrollBar* vbar_ = nullptr;
    int state_ = kIdle;
    wxPoint last_;
    int button_ = 0;
    wxRect drag_;
    wxPoint selectStart_;
    bool selectionShown_ = false;
};
