#include "platform/ui/Balloon.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>

#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

Balloon::Recorder*& current_Recorder() {
    static Balloon::Recorder* recorder = nullptr;
    return recorder;
}

wxArtID art_Of(Balloon::Icon icon) {
    switch (icon) {
        case Balloon::Icon::error:
            return wxART_ERROR;
        case Balloon::Icon::question:
            return wxART_QUESTION;
        case Balloon::Icon::warning:
            return wxART_WARNING;
        case Balloon::Icon::information:
            return wxART_INFORMATION;
        default:
            return wxArtID();
    }
}

// The balloon's window. A tip of its own rather than the toolkit's rich tool tip: that one takes the
// keyboard focus while it shows, so the keys the user types into the window beneath went nowhere.
class CBalloonWindow : public wxPopupWindow {
public:
    CBalloonWindow(wxWindow* owner, const Balloon& balloon) : wxPopupWindow(owner, wxBORDER_NONE) {
        // The labels take the window text colour, so the face is a window face.
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (const wxArtID art = art_Of(balloon.icon); !art.empty())
            row->Add(new wxStaticBitmap(
                         this, wxID_ANY,
                         wxArtProvider::GetBitmapBundle(art, wxART_MESSAGE_BOX, FromDIP(wxSize(32, 32)))),
                     0, wxALL, FromDIP(8));
        auto* column = new wxBoxSizer(wxVERTICAL);
        if (!balloon.title.empty()) {
            auto* title = new wxStaticText(this, wxID_ANY, to_Wx(balloon.title));
            title->SetFont(title->GetFont().Bold());
            column->Add(title, 0, wxBOTTOM, FromDIP(4));
        }
        auto* text = new wxStaticText(this, wxID_ANY, to_Wx(balloon.text));
        text->Wrap(FromDIP(320));
        column->Add(text);
        row->Add(column, 0, wxTOP | wxBOTTOM | wxRIGHT | (row->IsEmpty() ? wxLEFT : 0), FromDIP(8));
        SetSizerAndFit(row);
        // The toolkit draws no border around a popup: the balloon draws its own line.
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(GetClientRect());
        });
        // A click anywhere on it closes it.
        Bind(wxEVT_LEFT_DOWN, &CBalloonWindow::on_Click, this);
        for (wxWindow* child : GetChildren())
            child->Bind(wxEVT_LEFT_DOWN, &CBalloonWindow::on_Click, this);
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { close(); });
        if (balloon.timeoutMs > 0) timer_.StartOnce(static_cast<int>(balloon.timeoutMs));
    }

    // Below and to the right of the point, or above it where the screen has no room below.
    void show_At(const wxPoint& point) {
        const int display = wxDisplay::GetFromPoint(point);
        const wxRect screen =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        const wxSize size = GetSize();
        const int gap = FromDIP(4);
        wxPoint at(point.x, point.y + gap);
        if (at.y + size.y > screen.GetBottom()) at.y = point.y - gap - size.y;
        at.x = std::max(screen.x, std::min(at.x, screen.GetRight() - size.x));
        at.y = std::max(screen.y, at.y);
        Position(at, wxSize(0, 0));
        Show();
    }

    void close() {
        timer_.Stop();
        Hide();
        wxTheApp->ScheduleForDestruction(this);
    }

private:
    void on_Click(wxMouseEvent&) { close(); }

    wxTimer timer_;
};

// Like the one balloon of a tool tip control: a new balloon takes the place of the last.
wxWeakRef<CBalloonWindow>& shown_Balloon() {
    static wxWeakRef<CBalloonWindow> shown;
    return shown;
}

}  // namespace

Balloon::Recorder::Recorder() : previous_(current_Recorder()) {
    current_Recorder() = this;
}

Balloon::Recorder::~Recorder() {
    current_Recorder() = previous_;
}

bool Balloon::show() const {
    wxWindow* window = window_Of(owner);
    if (!window) return false;
    if (Recorder* recorder = current_Recorder()) {
        recorder->balloons_.push_back(*this);
        return true;
    }
    if (CBalloonWindow* last = shown_Balloon()) last->close();
    auto* balloon = new CBalloonWindow(window, *this);
    shown_Balloon() = balloon;
    balloon->show_At(window->ClientToScreen(wxPoint(static_cast<int>(anchor.x), static_cast<int>(anchor.y))));
    return true;
}

}  // namespace ui
