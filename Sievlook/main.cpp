// The filter viewer's entry: without a display it says so and ends with status 1; otherwise the application
// object's start-up runs the main dialog, and the program ends when it is closed.
#include <wx/init.h>

#include <cstdio>
#include <new>

#include "Sievlook/CSievlookApp.h"
#include "platform/ui/App.h"

namespace {

int no_Display() {
    std::fputs("Sievlook: cannot open a display\n", stderr);
    return 1;
}

int out_OfMemory() {
    std::fputs("Sievlook: not enough memory\n", stderr);
    return 1;
}

int run(int argc, char** argv) {
    if (!ui::has_Display()) return no_Display();
    wxApp::SetInstance(new sievlook::CSievlookApp);
    if (!wxEntryStart(argc, argv)) return no_Display();
    // The start-up runs the dialog and answers false: there is no message loop after it.
    wxTheApp->CallOnInit();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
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
