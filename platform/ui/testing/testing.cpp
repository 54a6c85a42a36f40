#include "platform/ui/testing/testing.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/toplevel.h>

#include <thread>

#include "platform/ui/UiDispatcher.h"

namespace ui::testing {

void pump(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    do {
        UiDispatcher::instance().drain();
        wxTheApp->ProcessPendingEvents();
        bool busy = wxTheApp->Pending();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        if (!busy && !wxTheApp->HasPendingEvents()) return;
    } while (std::chrono::steady_clock::now() < end);
}

bool pump_Until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        pump(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

ModalScript::ModalScript(std::function<int(wxDialog*)> script) : script_(std::move(script)) {
    Register();
}

ModalScript::~ModalScript() {
    Unregister();
}

int ModalScript::Enter(wxDialog* dialog) {
    ++count_;
    // Let the dialog finish what the toolkit does after building it, as showing it would.
    pump(std::chrono::milliseconds(200));
    return script_(dialog);
}

bool choose_Path(wxDialog* dialog, const wxString& path) {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    auto* folders = dynamic_cast<wxDirDialog*>(dialog);
    if (!files && !folders) return false;
    auto set_Path = [&] { files ? files->SetPath(path) : folders->SetPath(path); };
    set_Path();
    // The toolkit's chooser takes the path over in its own time, later on a busy machine, and now and then
    // drops it while it is still reading the folder: wait until the dialog reports it, giving it again every
    // two seconds (at most ten seconds in all).
    pump(std::chrono::milliseconds(500));
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(10);
    auto again = start + std::chrono::seconds(2);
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
        if (top && top->IsShown() && top->GetTitle() == title && !top->IsBeingDeleted()) return top;
    }
    return nullptr;
}

}  // namespace ui::testing
