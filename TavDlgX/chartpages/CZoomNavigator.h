// The navigator of the zoom overview (control 8743): the whole chart as a small cached picture with the
// visible part marked by a frame and cross hairs. A click or a drag with the left button centres the visible
// part at the mouse and tells the parent (WM_NOTIFY, NM_CLICK).
#pragma once

#include "model/IGraphTree.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/scopes.h"
#include "platform/ui/Window.h"

// The notification a click on the navigator sends its parent (NM_CLICK).
inline constexpr UINT kNavigatorClick = static_cast<UINT>(-2);

class CZoomNavigator : public ui::Window {
public:
    CZoomNavigator();
    ~CZoomNavigator() override;

    // Makes the window as a child of the page (the page's subclassing of its static).
    wxWindow* Create(wxWindow* parent, int wxId, int controlId);

    // Extent and visible part both become the rectangle; the picture is drawn again.
    void set_Extent(const RECT& extent);
    void set_Visible(const RECT& visible);
    const RECT& extent() const { return extent_; }
    const RECT& visible() const { return visible_; }
    // The chart to draw (none: the picture area stays blank); the cached picture goes.
    void set_Chart(IGraphTree* chart);
    IGraphTree* chart() const { return chart_.Get(); }
    void drop_Picture();
    // Centres the visible part at a point of the client area and notifies the parent.
    void move_View(POINT point);
    // How often a picture was asked of the chart.
    int picture_Count() const { return pictures_; }

protected:
    void OnCancelMode() override;

private:
    void paint();
    void draw_Picture(HDC compatible, int width, int height);
    void end_Capture();
    RECT client() const;

    RECT extent_{}, visible_{}, picture_{};
    CGdiObject<HBITMAP> cache_;
    ComPtr<IGraphTree> chart_;
    CGdiObject<HPEN> framePen_, haloPen_;
    bool capturing_ = false;
    int controlId_ = 0;
    int pictures_ = 0;
};
