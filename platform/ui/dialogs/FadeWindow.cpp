/*
 * Paints a shown window into a bitmap and puts that in a borderless frame of its own, whose
 * opacity a timer lowers until the frame destroys itself. fade_Window takes the snapshot, creates
 * the frame and calls start(); once that succeeds, nobody else holds or frees the frame.
 * fade_Alpha and fade_Interval do the arithmetic. g_running goes up in start() and down in the
 * destructor.
 */
#include "platform/ui/dialogs/FadeWindow.h"

#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/rawbmp.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>

#include "platform/text/text.h"

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

int g_running = 0;

// The window as the toolkit draws it, into a picture of our own (the screen may not show it yet).
wxBitmap snapshot_Of(wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    if (!widget || !gtk_widget_get_realized(widget)) return {};
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width <= 0 || height <= 0) return {};
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    {
        // The context goes at the end of this block, so drawing is finished before the surface is
        // flushed and its bytes are read.
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(surface.get()), &cairo_destroy);
        gtk_widget_draw(widget, cairo.get());
    }
    cairo_surface_flush(surface.get());
    wxBitmap bitmap(width, height, 24);
    wxNativePixelData pixels(bitmap);
    if (!pixels) return {};
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    wxNativePixelData::Iterator row(pixels);
    for (int y = 0; y < height; ++y) {
        wxNativePixelData::Iterator at = row;
        // Rows are found by the stride, which may be larger than width * 4.
        const auto* source =
            reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, ++at) {
            // RGB24 keeps a pixel in one 32-bit value with red in bits 16 to 23: 0x00FF8000 gives
            // 255, 128, 0.
            at.Red() = static_cast<unsigned char>(source[x] >> 16);
            at.Green() = static_cast<unsigned char>(source[x] >> 8);
            at.Blue() = static_cast<unsigned char>(source[x]);
        }
        row.OffsetY(pixels, 1);
    }
    return bitmap;
}

// The snapshot frame; it owns itself and is destroyed by its last timer step.
class CFadeFrame : public wxFrame {
public:
    CFadeFrame(const wxRect& rect, wxBitmap picture, int duration, int startAlpha)
        : wxFrame(nullptr, wxID_ANY, wxString(), rect.GetPosition(), rect.GetSize(),
                  wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR),
          picture_(std::move(picture)),
          start_(Clock::now()),
          duration_(duration),
          startAlpha_(startAlpha),
          timer_(this) {
        // The paint handler draws the whole picture, so the toolkit need not erase the background
        // first.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            if (picture_.IsOk()) dc.DrawBitmap(picture_, 0, 0);
        });
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { step(); });
        // The focus goes back at once to the window that had it.
        Bind(wxEVT_SET_FOCUS, [](wxFocusEvent& event) {
            if (wxWindow* previous = event.GetWindow()) previous->SetFocus();
        });
    }
    ~CFadeFrame() override {
        // A frame whose start() failed was never counted.
        if (started_) --g_running;
    }

    bool start() {
        // Fails before anything is shown or counted; fade_Window then destroys the frame.
        if (!CanSetTransparent() || !SetTransparent(static_cast<wxByte>(startAlpha_))) return false;
        ShowWithoutActivating();
        // The mouse goes through the snapshot: an empty input shape.
        if (GdkWindow* window = gtk_widget_get_window(GetHandle())) {
            cairo_region_t* none = cairo_region_create();
            gdk_window_input_shape_combine_region(window, none, 0, 0);
            cairo_region_destroy(none);
        }
        started_ = true;
        ++g_running;
        timer_.Start(fade_Interval(duration_, startAlpha_));
        // Sets the opacity without waiting for the first tick. Should the time be up already,
        // Destroy() only queues a top-level window for deletion, so the return below still runs on
        // a live frame.
        step();
        return true;
    }

private:
    void step() {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
        // Progress comes from the clock, not from counted ticks, so late ticks skip ahead instead
        // of stretching the fade.
        if (elapsed >= duration_) {
            // The frame outlives Destroy() until the queue is emptied; a running timer could call
            // step() again in between.
            timer_.Stop();
            Destroy();
            return;
        }
        SetTransparent(static_cast<wxByte>(fade_Alpha(elapsed, duration_, startAlpha_, 0)));
    }

    wxBitmap picture_;
    Clock::time_point start_;
    int duration_;
    int startAlpha_;
    wxTimer timer_;
    bool started_ = false;
};

}  // namespace

int fade_Alpha(long long elapsed, long long duration, int startAlpha, int endAlpha) {
    if (duration <= 0) return endAlpha & 0xFF;
    // Multiplies before dividing to keep the fraction: from 255 to 0 over 500 ms, 100 ms gives 255
    // - 25500 / 500 = 204.
    const long long alpha = startAlpha + elapsed * (endAlpha - startAlpha) / duration;
    return static_cast<int>(alpha & 0xFF);
}

int fade_Interval(int duration, int startAlpha) {
    // About the time the alpha takes to fall by 5: 1000 ms from 255 gives 20 ms. A start alpha of
    // 0 cannot be the divisor, so the whole duration is one step.
    return startAlpha > 0 ? MulDiv(duration, 5, startAlpha) : duration;
}

bool fade_Window(wxWindow* source, int duration, int startAlpha) {
    if (!source || !source->IsShownOnScreen() || duration <= 0) return false;
    wxBitmap picture = snapshot_Of(source);
    if (!picture.IsOk()) return false;
    auto* frame = new CFadeFrame(source->GetScreenRect(), std::move(picture), duration, startAlpha);
    if (!frame->start()) {
        // No timer runs yet to end this frame, so it has to be destroyed here.
        frame->Destroy();
        return false;
    }
    return true;
}

int running_Fades() {
    return g_running;
}

}  // namespace ui
