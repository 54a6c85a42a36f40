// The program's entry: without a display it says so and ends with status 1; otherwise the application
// object starts, runs its message loop and shuts down.
#include <wx/init.h>
#include <wx/window.h>

#include <cstdio>
#include <new>

#include "Quivet/app/CQuivetApp.h"
#include "platform/ui/App.h"

namespace {

int no_Display() {
    std::fputs("Quivet: cannot open a display\n", stderr);
    return 1;
}

int out_OfMemory() {
    std::fputs("Quivet: not enough memory\n", stderr);
    return 1;
}

int run(int argc, char** argv) {
    if (!ui::has_Display()) return no_Display();
    ui::prepare_Environment();
    wxApp::SetInstance(new quivet::CQuivetApp);
    if (!wxEntryStart(argc, argv)) return no_Display();
    ui::toolkit_Started();
    auto& app = *static_cast<quivet::CQuivetApp*>(wxTheApp);
    int code = 1;
    if (app.CallOnInit()) {
        code = wxTheApp->OnRun();
    } else if (wxWindow* frame = wxTheApp->GetTopWindow()) {
        // The start-up ended early: its frame goes before the shutdown.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        code = app.early_Status();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return code;
}

}  // namespace

// Memory that runs out anywhere ends the program with a message and status 1, not an abort.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return out_OfMemory();
    }
}
