#include "platform/ui/SplashFrame.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/region.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>

#include "platform/text/text.h"

namespace ui {

namespace {

wxRegion make_Shape(const std::vector<RECT>& rects) {
    wxRegion shape;
    for (const RECT& r : rects) {
        if (r.right > r.left && r.bottom > r.top)
            shape.Union(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return shape;
}

// wx timers take a positive int.
int timer_Ms(unsigned ms) {
    return int(std::clamp<unsigned>(ms, 1u, unsigned(INT_MAX)));
}

long frame_Style(const SplashRequest& request) {
    long style = wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW;
    if (request.shape) style |= wxFRAME_SHAPED;
    return style;
}

std::vector<SplashFrame*>& live_Splashes() {
    static std::vector<SplashFrame*> frames;
    return frames;
}

// The message boxes up now.
int& boxes_Up() {
    static int boxes = 0;
    return boxes;
}

}  // namespace

const std::vector<SplashFrame*>& SplashFrame::shown() {
    return live_Splashes();
}

SplashFrame::GiveWay::GiveWay() {
    ++boxes_Up();
    // A copy: each frame leaves the list as it closes.
    const std::vector<SplashFrame*> frames = live_Splashes();
    for (SplashFrame* frame : frames)
        frame->close();
}

SplashFrame::GiveWay::~GiveWay() {
    --boxes_Up();
}

SplashFrame* SplashFrame::show(SplashRequest request) {
    if (request.width < 1 || request.height < 1 ||
        request.pixels.size() != std::size_t(request.width) * std::size_t(request.height)) {
        return nullptr;
    }
    // A splash due while a message box is up would stand over it: it is left out (its picture goes).
    if (boxes_Up() > 0) {
        if (request.closed) request.closed();
        return nullptr;
    }
    auto* frame = new SplashFrame(std::move(request));
    frame->Show();
    frame->Update();
    return frame;
}

SplashFrame::SplashFrame(SplashRequest request)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, frame_Style(request)),
      request_(std::move(request)),
      timer_(this) {
    SetTitle(wxString::FromUTF8(text::to_Utf8(request_.title)));
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // the picture covers everything: no erasing
    SetClientSize(request_.width, request_.height);
    // Centred on the display the window is on (the screen's full size, as the picture was meant for).
    wxRect screen = wxDisplay(this).GetGeometry();
    wxSize size = GetSize();
    Move(screen.x + (screen.width - size.x) / 2, screen.y + (screen.height - size.y) / 2);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { on_Paint(); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { on_Timer(); });
    if (request_.draggable) {
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { on_LeftDown(e.GetPosition()); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { on_Motion(e.GetPosition()); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { on_LeftUp(); });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging_ = false; });
    }
    if (request_.shape) shape_ = make_Shape(*request_.shape);
    if (!request_.timeFromFirstPaint) timer_.StartOnce(timer_Ms(request_.displayMs));
    live_Splashes().push_back(this);
}

SplashFrame::~SplashFrame() {
    std::erase(live_Splashes(), this);
    timer_.Stop();
    if (HasCapture()) ReleaseMouse();
    if (request_.closed) request_.closed();
}

wxBitmap SplashFrame::compose() const {
    std::vector<std::uint32_t> pixels = request_.pixels;
    if (request_.overpaint) request_.overpaint(request_.width, request_.height, pixels.data());
    wxImage image(request_.width, request_.height, false);
    unsigned char* rgb = image.GetData();
    for (std::uint32_t p : pixels) {
        *rgb++ = static_cast<unsigned char>(p >> 16);
        *rgb++ = static_cast<unsigned char>(p >> 8);
        *rgb++ = static_cast<unsigned char>(p);
    }
    return wxBitmap(image);
}

void SplashFrame::on_Paint() {
    wxPaintDC dc(this);
    wxSize client = GetClientSize();
    if (client != wxSize(request_.width, request_.height)) {
        // The window manager changed the size: take the picture's again, centred.
        SetClientSize(request_.width, request_.height);
        CentreOnScreen();
        return;
    }
    dc.DrawBitmap(compose(), 0, 0);
    if (!painted_) {
        painted_ = true;
        // GTK shapes only a window that is mapped.
        if (request_.shape) SetShape(shape_);
        if (request_.timeFromFirstPaint) timer_.StartOnce(timer_Ms(request_.displayMs));
    }
}

void SplashFrame::on_Timer() {
    close();
}

void SplashFrame::close() {
    // Destroy deletes later: the frame is no splash to show from now on.
    std::erase(live_Splashes(), this);
    timer_.Stop();
    Hide();
    // The caller's callbacks run and go now, while the caller's module is surely loaded: a program that
    // ends at once deletes the frame only after its modules have gone.
    request_.overpaint = nullptr;
    if (std::function<void()> closed = std::exchange(request_.closed, nullptr)) closed();
    Destroy();
}

void SplashFrame::on_LeftDown(const wxPoint& at) {
    dragging_ = true;
    grip_ = at;
    if (!HasCapture()) CaptureMouse();
}

void SplashFrame::on_Motion(const wxPoint& at) {
    if (!dragging_) return;
    Move(GetPosition() + (at - grip_));
}

void SplashFrame::on_LeftUp() {
    dragging_ = false;
    if (HasCapture()) ReleaseMouse();
}

}  // namespace ui
