// The splash window: a top-most frame without border that shows a picture (optionally shaped) centred on the
// screen and destroys itself when its time is up. It gives way to a message box: a box must be read at once.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/region.h>
#include <wx/timer.h>

#include <vector>

#include "platform/ui/services.h"

namespace ui {

class SplashFrame : public wxFrame {
public:
    // Shows the window at once (UI thread). The frame deletes itself when it closes. Null, and nothing
    // shown, while a message box gives it no way.
    static SplashFrame* show(SplashRequest request);
    // The splash windows shown now (UI thread).
    static const std::vector<SplashFrame*>& shown();

    bool is_TimerRunning() const { return timer_.IsRunning(); }
    // The shape given to the window in client pixels; empty for an unshaped one.
    const wxRegion& get_Shape() const { return shape_; }

    // While one lives (a message box is up, UI thread), every shown splash closes and none shows.
    class GiveWay {
    public:
        GiveWay();
        ~GiveWay();
        GiveWay(const GiveWay&) = delete;
        GiveWay& operator=(const GiveWay&) = delete;
    };

private:
    explicit SplashFrame(SplashRequest request);
    void close();
    ~SplashFrame() override;

    wxBitmap compose() const;
    void on_Paint();
    void on_Timer();
    void on_LeftDown(const wxPoint& at);
    void on_Motion(const wxPoint& at);
    void on_LeftUp();

    SplashRequest request_;
    wxRegion shape_;
    wxTimer timer_;
    bool painted_ = false;
    bool dragging_ = false;
    wxPoint grip_;  // where the drag took hold, in client coordinates
};

}  // namespace ui
