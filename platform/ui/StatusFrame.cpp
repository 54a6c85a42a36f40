/*
 * Shows a progress window: a fixed-size frame holding a panel, on which the caller places texts,
 * bars and lists by pixel. Each control is kept in a map under a number, as a weak reference, so
 * calls for a control that is gone do nothing. Commands from the menu bar and from the right-click
 * menu meet in on_Menu, which passes Cancel to the owner's event interface and handles the others
 * itself. The process priority level, 0 to 2, is also the index of the frame's icon. The frame
 * stays hidden until the first set_ClientSize.
 */
#include "platform/ui/StatusFrame.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cstdlib>

#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

// The icon resource of a priority level (103 idle, 101 normal, 104 high), a PNG image.
wxIcon load_Icon(HMODULE module, int level) {
    static const int ids[] = {103, 101, 104};
    // Each step runs only if the one before gave something. Any failure, including an image that
    // does not decode, ends in an invalid icon, which the CStatusView constructor replaces with a
    // drawn one.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(ids[level]), RT_ICON);
    DWORD size = found ? SizeofResource(module, found) : 0;
    HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    // The PNG handler has to be registered before the image is read. wxImage takes ownership of
    // it, and the check avoids adding a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(bytes, size);
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    wxIcon icon;
    if (image.IsOk()) icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

// An icon for a priority when the module has none: a disc, grey for idle, green for normal, red for high.
wxIcon priority_Icon(int level) {
    static const wxColour colours[] = {wxColour(128, 128, 128), wxColour(40, 160, 60), wxColour(200, 40, 40)};
    wxBitmap bitmap(32, 32, 32);
    {
        // The block ends the DC's life, which releases the bitmap, before the icon is copied from
        // it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(wxBrush(colours[level]));
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawCircle(16, 16, 13);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

// The options dialog: the process priority on a track bar.
class COptionsDialog : public wxDialog {
public:
    // There is nothing to confirm or undo: each slider event passes its level to onLevel at once,
    // and OK merely closes the dialog.
    COptionsDialog(wxWindow* owner, const wxIcon& icon, std::function<void(int)> onLevel)
        : wxDialog(owner, 102, "Options"), onLevel_(std::move(onLevel)) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* about = new wxBoxSizer(wxHORIZONTAL);
        about->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxALL, 8);
        about->Add(new wxStaticText(this, wxID_ANY, "Ostrelle status window\nVelmor Morav"), 1,
                   wxALL | wxALIGN_CENTER_VERTICAL, 8);
        top->Add(about, 0, wxEXPAND);
        top->Add(new wxStaticText(this, wxID_ANY, "Process priority"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
        // The slider's positions are the priority levels themselves, so its value needs no
        // conversion.
        slider_ = new wxSlider(this, 1000, get_PriorityLevel(), 0, 2, wxDefaultPosition, wxSize(200, -1));
        top->Add(slider_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* labels = new wxBoxSizer(wxHORIZONTAL);
        labels->Add(new wxStaticText(this, wxID_ANY, "low"), 0);
        labels->AddStretchSpacer();
        labels->Add(new wxStaticText(this, wxID_ANY, "normal"), 0);
        labels->AddStretchSpacer();
        labels->Add(new wxStaticText(this, wxID_ANY, "high"), 0);
        top->Add(labels, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* ok = new wxButton(this, 1, "OK");
        ok->SetDefault();
        top->Add(ok, 0, wxALIGN_RIGHT | wxALL, 8);
        SetSizerAndFit(top);
        // Escape is tied to no button.
        SetEscapeId(wxID_NONE);
        // The button's id is 1 and not wxID_OK, so wx would not end the dialog for it; this
        // handler does.
        ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(1); });
        slider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { onLevel_(slider_->GetValue()); });
    }

private:
    std::function<void(int)> onLevel_;
    wxSlider* slider_;
};

}  // namespace

// The events pointer is kept but not owned, so its object must outlive the use of this window.
CStatusView::CStatusView(IStatusEvents* events, HMODULE module) : events_(events) {
    for (int level = 0; level < 3; ++level) {
        icons_[level] = load_Icon(module, level);
        if (!icons_[level].IsOk()) icons_[level] = priority_Icon(level);
    }
    // The style has no close box, maximize box or resizing border: the size is the caller's to
    // set.
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX);
    // The weak reference becomes null when wx destroys the frame, which is why the methods test it
    // before use.
    frame_ = frame;
    panel_ = new wxPanel(frame, wxID_ANY);
    ansiFont_ = wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT);
    systemFont_ = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).Bold();

    auto* cancel = new wxMenu;
    cancel->Append(ID_STATUS_CANCEL, "&Cancel");
    auto* bar = new wxMenuBar;
    bar->Append(cancel, "&Cancel");
    frame->SetMenuBar(bar);
    // The window menu of the toolkit cannot be extended: its commands open on a right click instead.
    panel_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        // The menu can be a local because PopupMenu returns only after it has closed.
        wxMenu menu;
        menu.Append(ID_STATUS_OPTIONS, "&Options");
        menu.Append(ID_STATUS_KILL, "&Kill process");
        menu.AppendSeparator();
        menu.Append(ID_STATUS_CANCEL, "&Cancel");
        panel_->PopupMenu(&menu);
    });
    frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { on_Menu(event.GetId()); });
    // Commands of the popup arrive at the panel, those of the menu bar at the frame. This handler
    // does not skip the event, so a popup command does not climb on to the frame and run twice.
    panel_->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { on_Menu(event.GetId()); });
    // The user cannot close the window; its owner does.
    frame->Bind(wxEVT_CLOSE_WINDOW, [frame](wxCloseEvent& event) {
        // A close that cannot be vetoed is a forced one and has to destroy the frame.
        if (event.CanVeto()) {
            event.Veto();
        } else {
            frame->Destroy();
        }
    });
    update_Icon();
}

CStatusView::~CStatusView() {
    // Destroying a frame waits for idle time; it leaves the screen at once.
    if (wxFrame* frame = frame_.get()) {
        frame->Hide();
        frame->Destroy();
    }
}

void CStatusView::on_Menu(int id) {
    switch (id) {
        case ID_STATUS_CANCEL:
            events_->on_Cancel();
            break;
        case ID_STATUS_OPTIONS:
            show_Options();
            break;
        case ID_STATUS_KILL: {
            wxMessageDialog ask(nullptr, "Choose YES to cancel the process and NO to let it run.",
                                "Kill process?", wxYES_NO | wxICON_QUESTION);
            // _Exit ends the process on the spot: no destructors of static objects and no atexit
            // functions run.
            if (ask.ShowModal() == wxID_YES) std::_Exit(-1);
            break;
        }
        default:
            break;
    }
}

void CStatusView::show_Options() {
    // Dragging can report the same level repeatedly, so an unchanged one is skipped. The icon
    // follows only if the priority was really set.
    COptionsDialog dialog(frame_.get(), icons_[1], [this](int level) {
        if (level != get_PriorityLevel() && set_PriorityLevel(level)) update_Icon();
    });
    dialog.ShowModal();
}

void CStatusView::update_Icon() {
    if (wxFrame* frame = frame_.get()) frame->SetIcon(icons_[get_PriorityLevel()]);
}

int CStatusView::get_LineHeight(StatusFont font) {
    wxClientDC dc(panel_);
    dc.SetFont(font == StatusFont::Ansi ? ansiFont_ : systemFont_);
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
    // The height from wx already includes the descent, which is asked for only because the leading
    // comes after it in the argument list. A height of 15 with a leading of 2 gives 17.
    dc.GetTextExtent("Ag", &width, &height, &descent, &leading);
    return height + leading;
}

void CStatusView::set_Title(std::u16string_view title) {
    if (wxFrame* frame = frame_.get()) frame->SetTitle(to_Wx(title));
}

void CStatusView::set_ClientSize(int width, int height, bool centre) {
    wxFrame* frame = frame_.get();
    if (!frame) return;
    frame->SetClientSize(width, height);
    // The panel is given the client size the frame reports, which need not be the one asked for.
    panel_->SetSize(frame->GetClientSize());
    // Centring comes before the first Show, so the window does not appear in one place and jump to
    // another.
    if (centre) frame->Centre(wxBOTH);
    if (!frame->IsShown()) frame->Show();
    frame->Refresh();
}

// The text is used by the two label kinds only; a bar or a list ignores it. A bar runs from 0 to
// 100 until set_BarRange is called.
int CStatusView::create_Control(StatusControl kind, StatusFont font, int x, int y, int width, int height,
                                std::u16string_view text) {
    wxPoint at(x, y);
    wxSize size(width, height);
    wxWindow* window = nullptr;
    switch (kind) {
        case StatusControl::CentredText:
        case StatusControl::LeftText: {
            long align = kind == StatusControl::CentredText ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT;
            auto* label =
                new wxStaticText(panel_, wxID_ANY, wxEmptyString, at, size, align | wxST_NO_AUTORESIZE);
            // SetLabelText shows an "&" as it is, where SetLabel would take it for a mnemonic
            // mark.
            label->SetLabelText(to_Wx(text));
            window = label;
            break;
        }
        case StatusControl::ProgressBar:
            window = new wxGauge(panel_, wxID_ANY, 100, at, size,
                                 static_cast<long>(wxGA_HORIZONTAL) | wxBORDER_SIMPLE);
            break;
        case StatusControl::ListBox:
            window = new wxListBox(panel_, wxID_ANY, at, size, 0, nullptr,
                                   wxLB_SINGLE | wxLB_HSCROLL | wxLB_ALWAYS_SB | wxBORDER_SIMPLE);
            break;
    }
    window->SetFont(font == StatusFont::Ansi ? ansiFont_ : systemFont_);
    // Set again after the font, so the caller's rectangle prevails over any size the control chose
    // for itself.
    window->SetSize(x, y, width, height);
    // Numbers only count up and are not handed out again, so an outdated one finds nothing instead
    // of a newer control.
    int id = nextControl_++;
    controls_[id].window = window;
    return id;
}

// Null means either an unknown number or a control whose window wx has already destroyed.
wxWindow* CStatusView::find(int control) const {
    auto at = controls_.find(control);
    return at == controls_.end() ? nullptr : at->second.window.get();
}

void CStatusView::destroy_Control(int control) {
    if (wxWindow* window = find(control)) window->Destroy();
    controls_.erase(control);
}

bool CStatusView::has_Control(int control) {
    return find(control) != nullptr;
}

void CStatusView::move_Control(int control, int x, int y) {
    if (wxWindow* window = find(control)) window->Move(x, y);
}

void CStatusView::set_Text(int control, std::u16string_view text) {
    // The cast of a null pointer is null too, so a missing control and one of another kind are
    // both passed over.
    if (auto* label = dynamic_cast<wxStaticText*>(find(control))) label->SetLabelText(to_Wx(text));
}

void CStatusView::set_BarRange(int control, int lower, int upper) {
    auto* gauge = dynamic_cast<wxGauge*>(find(control));
    if (!gauge) return;
    // find has just shown that the entry exists, so the brackets do not create one.
    controls_[control].lower = lower;
    // Bounds 50 and 250 give a gauge of 0 to 200. An empty or reversed range becomes 1, which
    // keeps the gauge's range above zero.
    gauge->SetRange(upper > lower ? upper - lower : 1);
}

void CStatusView::set_BarPosition(int control, int position) {
    auto* gauge = dynamic_cast<wxGauge*>(find(control));
    if (!gauge) return;
    int value = position - controls_[control].lower;
    // With bounds 50 and 250, position 120 shows as 70, 300 is held at 200 and 20 at 0.
    gauge->SetValue(std::clamp(value, 0, gauge->GetRange()));
}

void CStatusView::delete_Line(int control, int index) {
    auto* list = dynamic_cast<wxListBox*>(find(control));
    // An index outside the list is ignored; wx requires a valid one.
    if (list && index >= 0 && static_cast<unsigned>(index) < list->GetCount()) list->Delete(index);
}

void CStatusView::append_Line(int control, std::u16string_view text) {
    if (auto* list = dynamic_cast<wxListBox*>(find(control))) list->Append(to_Wx(text));
}

void CStatusView::select_Line(int control, int index) {
    // The list shows no selection: choosing the line only scrolls it into view.
    auto* list = dynamic_cast<wxListBox*>(find(control));
    if (list && index >= 0 && static_cast<unsigned>(index) < list->GetCount()) list->EnsureVisible(index);
}

void CStatusView::beep() {
    wxBell();
}

}  // namespace ui
