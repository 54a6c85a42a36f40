/*
 * Drives live wx windows from a test and reads back what they show. Waiting is built on pump,
 * which runs the dispatcher's tasks, wx events and idle work on the calling thread, so wxTheApp
 * must exist first. click, type and choose look a control up with find_Control, change its value
 * and let the control's handlers run before they return. The picture is drawn by GTK into a
 * surface in memory, the text dump walks the wx tree, and a simulated drop calls the target's
 * methods directly in the order of a real drag.
 */
#include "platform/ui/testing/testing.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/toplevel.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/dragdrop/DropTargetAdapter.h"

namespace ui::testing {

// Runs at least one round, even with a limit of zero. The limit is looked at only between rounds,
// so a slow handler or a long run of native events is finished before the time counts.
void pump(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    do {
        UiDispatcher::instance().drain();
        wxTheApp->ProcessPendingEvents();
        // Noted before the events are dispatched: a round that handled some is followed by another
        // while time remains, which picks up what their handlers queued. Only a round that found
        // none and left no pending wx events ends the pump early.
        bool busy = wxTheApp->Pending();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        if (!busy && !wxTheApp->HasPendingEvents()) return;
    } while (std::chrono::steady_clock::now() < end);
}

// The condition is tested before the first pump and again after the last one, so one that already
// holds costs nothing and one met just at the limit still counts.
bool pump_Until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // Short rounds, so that the condition is tested again soon even when events never stop
        // coming. The sleep leaves the processor to other threads when nothing is pending.
        pump(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// True means that the dialog is a file or folder dialog; it is also the answer when the deadline
// passes before the dialog reports the path.
bool choose_Path(wxDialog* dialog, const wxString& path) {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    auto* folders = dynamic_cast<wxDirDialog*>(dialog);
    if (!files && !folders) return false;
    auto set_Path = [&] { files ? files->SetPath(path) : folders->SetPath(path); };
    set_Path();
    // The toolkit's chooser takes the path over in its own time, later on a busy machine, and now and then
    // drops it while it is still reading the folder: wait until the dialog reports it, giving it again every
    // two seconds (at most thirty seconds in all).
    pump(std::chrono::milliseconds(500));
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(30);
    auto again = start + std::chrono::seconds(2);
    // The texts must match exactly: a path that the dialog reports in another spelling keeps this
    // loop running until the deadline.
    while ((files ? files->GetPath() : folders->GetPath()) != path) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        if (now >= again) {
            set_Path();
            again = now + std::chrono::seconds(2);
        }
        pump(std::chrono::milliseconds(50));
    }
    return true;
}

// Copies the single pixel into a bitmap and reads it there. Red 0x12, green 0x34 and blue 0x56
// give 0x123456.
std::uint32_t screen_Colour(const wxPoint& at) {
    wxScreenDC screen;
    wxBitmap one(1, 1, 24);
    wxMemoryDC memory(one);
    memory.Blit(0, 0, 1, 1, &screen, at.x, at.y);
    wxColour c;
    memory.GetPixel(0, 0, &c);
    return (std::uint32_t(c.Red()) << 16) | (std::uint32_t(c.Green()) << 8) | c.Blue();
}

wxTopLevelWindow* find_TopLevel(const wxString& title) {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        // Destroy() on a top-level window only schedules its deletion, so a closed window can stay
        // in the list for a while and must not be found again.
        if (top && top->IsShown() && top->GetTitle() == title && !top->IsBeingDeleted()) return top;
    }
    return nullptr;
}

// Tests the direct children before it goes into any of them, so a near control wins over a deeper
// one with the same id. The parent itself is not tested. Child dialogs and frames are left out
// with all they contain.
wxWindow* find_Control(wxWindow* parent, int id) {
    if (!parent) return nullptr;
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || child->IsBeingDeleted()) continue;
        if (get_WindowInfo(hwnd_Of(child)).id == id) return child;
    }
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || child->IsBeingDeleted()) continue;
        if (wxWindow* found = find_Control(child, id)) return found;
    }
    return nullptr;
}

namespace {

// Sends the command event a user's action on the control makes.
void notify(wxWindow* control, wxEventType type, int selection = -1, const wxString& text = {}) {
    // Handlers bound by id are matched against the wx id, so the event carries GetId(), while
    // find_Control compares the id from the window record.
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    // One number serves two readers: IsChecked() takes it as the state of a box, GetSelection() as
    // the index in a list.
    event.SetInt(selection);
    event.SetString(text);
    // Runs the handlers before it returns; a command event that nobody handles at the control goes
    // on to its parents.
    control->ProcessWindowEvent(event);
}

}  // namespace

bool click(wxWindow* parent, int id) {
    wxWindow* control = find_Control(parent, id);
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        // SetValue on a check box sends no event. The value is changed first, so that a handler
        // asking the control sees the new state.
        check->SetValue(!check->GetValue());
        notify(check, wxEVT_CHECKBOX, check->GetValue() ? 1 : 0);
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        notify(radio, wxEVT_RADIOBUTTON, 1);
    } else if (dynamic_cast<wxButton*>(control)) {
        notify(control, wxEVT_BUTTON);
    } else {
        return false;
    }
    return true;
}

bool type(wxWindow* parent, int id, const wxString& text) {
    // wxTextEntry is no window class but a second base of text fields and combo boxes, hence the
    // cast across from wxWindow. A null from the search stays null in the cast.
    auto* entry = dynamic_cast<wxTextEntry*>(find_Control(parent, id));
    if (!entry) return false;
    entry->SetValue(text);  // one wxEVT_TEXT, as typing ends with one change
    return true;
}

bool choose(wxWindow* parent, int id, int index) {
    wxWindow* control = find_Control(parent, id);
    // Must come before wxChoice: under GTK wxComboBox derives from it and would otherwise send
    // wxEVT_CHOICE.
    if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
        // With three entries 0 to 2 are accepted; -1 and 3 return false before anything is changed
        // or sent.
        if (index < 0 || index >= static_cast<int>(combo->GetCount())) return false;
        combo->SetSelection(index);
        notify(combo, wxEVT_COMBOBOX, index, combo->GetString(index));
    } else if (auto* list = dynamic_cast<wxChoice*>(control)) {
        if (index < 0 || index >= static_cast<int>(list->GetCount())) return false;
        list->SetSelection(index);
        notify(list, wxEVT_CHOICE, index, list->GetString(index));
    } else if (auto* box = dynamic_cast<wxListBox*>(control)) {
        if (index < 0 || index >= static_cast<int>(box->GetCount())) return false;
        box->SetSelection(index);
        notify(box, wxEVT_LISTBOX, index, box->GetString(index));
    } else {
        return false;
    }
    return true;
}

bool focus(wxWindow* parent, int id) {
    wxWindow* control = find_Control(parent, id);
    if (!control) return false;
    control->SetFocus();
    return true;
}

std::string screenshot(wxWindow* window, const std::string& name) {
    if (!window || !window->IsShown()) return {};
    // The toolkit draws the window into our own surface: the X server's screen may still show an
    // earlier window where this one has not been drawn yet.
    GtkWidget* widget = window->GetHandle();
    if (!widget || !gtk_widget_get_realized(widget)) return {};
    // Sizes set since the last pass are allocated first: a widget still waiting for its allocation draws
    // nothing.
    pump(std::chrono::milliseconds(500));
    if (GtkWidget* top = gtk_widget_get_toplevel(widget); top && GTK_IS_CONTAINER(top))
        gtk_container_check_resize(GTK_CONTAINER(top));
    // Read after the pump and the resize check, since both can change the allocation.
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width <= 0 || height <= 0) return {};
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    {
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(surface.get()), &cairo_destroy);
        // A new image surface is all zero, which is black in this format; white shows where the
        // widget paints nothing.
        cairo_set_source_rgb(cairo.get(), 1, 1, 1);
        cairo_paint(cairo.get());
        gtk_widget_draw(widget, cairo.get());
    }
    cairo_surface_flush(surface.get());
    const std::filesystem::path folder = std::filesystem::path(TAV_BINARY_DIR) / "screenshots";
    std::error_code ignored;
    // An error here needs no handling: without the folder the PNG cannot be written, and the
    // result is empty.
    std::filesystem::create_directories(folder, ignored);
    std::string file = name;
    // Names of parameterised tests contain slashes, which would point into subfolders:
    // "failed-All/Menu.Opens/0" becomes "failed-All_Menu.Opens_0.png".
    for (char& c : file) {
        if (c == '/' || c == '\\' || c == ' ') c = '_';
    }
    const std::string path = (folder / (file + ".png")).string();
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS ? path
                                                                                           : std::string();
}

namespace {

// Writes a window before its children, two spaces deeper per level. Unlike find_Control it also
// follows top-level children. "hidden" tells the window's own flag, so a child of a hidden panel
// can appear without it.
void dump_Tree(wxWindow* window, int depth, std::ostringstream& out) {
    const WindowInfo info = get_WindowInfo(hwnd_Of(window));
    const wxRect rect = window->GetRect();
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ')
        << wxString(window->GetClassInfo()->GetClassName()).utf8_string() << " id=" << info.id;
    if (!info.className.empty()) out << " class=" << text::to_Utf8(info.className);
    out << " \"" << window->GetLabel().utf8_string() << "\" (" << rect.x << "," << rect.y << " " << rect.width
        << "x" << rect.height << ")" << (window->IsShown() ? "" : " hidden")
        << (window->IsEnabled() ? "" : " disabled") << (window->HasFocus() ? " focused" : "") << "\n";
    for (wxWindow* child : window->GetChildren())
        dump_Tree(child, depth + 1, out);
}

}  // namespace

std::string dump(HWND handle) {
    wxWindow* window = window_Of(handle);
    if (!window) return "(no window)\n";
    std::ostringstream out;
    dump_Tree(window, 0, out);
    return out.str();
}

ui::DragRunner drop_At(wxWindow* window, const wxPoint& screen) {
    // The drop target is looked up when the runner is called, not when it is made, so the window
    // must still exist then.
    return [window, screen](wxDataObject&, int, IDropSource*) -> wxDragResult {
        auto* target = dynamic_cast<DropTargetAdapter*>(window->GetDropTarget());
        wxWindow* holder = target ? target->holder() : nullptr;
        if (!holder) return wxDragNone;
        const wxPoint at = holder->ScreenToClient(screen);
        // Each answer feeds the next step: what OnEnter returns is offered to OnDragOver, and what
        // that returns goes to OnData.
        wxDragResult result = target->OnEnter(at.x, at.y, wxDragCopy);
        result = target->OnDragOver(at.x, at.y, result);
        // GTK tells the target that the drag leaves before it drops.
        target->OnLeave();
        if (!target->OnDrop(at.x, at.y)) return wxDragNone;
        return target->OnData(at.x, at.y, result);
    };
}

}  // namespace ui::testing
