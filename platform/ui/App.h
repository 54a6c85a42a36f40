// The toolkit, started once per process.
//
// A program with a GUI creates its wxApp in its own main (the UI thread is then its main thread); everything
// else gets the toolkit on first need in a UI thread of the layer, which runs the event loop until the
// process ends. Libraries never create a wxApp of their own.
#pragma once

#include <wx/app.h>

#include <functional>

namespace ui {

class App : public wxApp {
public:
    bool OnInit() override;
    // Ends the libraries' application objects before wx shuts down.
    int OnExit() override;
};

// True when an X11 or Wayland display is named in the environment.
bool has_Display();
// For a program's main, before any thread starts: settings of the toolkit's engines that only the
// environment carries. A setting the user made there stays.
void prepare_Environment();
// For the same main, once the toolkit has started: takes back the settings only its start reads, so that
// the programs this one starts do not inherit them.
void toolkit_Started();
// Starts the toolkit when the program has not; false without a display.
bool start();
// True on the thread that runs the toolkit.
bool is_UiThread();
// True when the toolkit runs (the program's or the layer's).
bool is_Started();
// On the UI thread, also before its event loop runs: while `busy` answers true, the shown windows are laid
// out and drawn, the window manager's requests are answered and the idle pass runs as the loop runs it; the
// user's keys and clicks wait for the event loop. `busy` may block a few milliseconds while nothing else is
// due.
void draw_While(const std::function<bool()>& busy);

}  // namespace ui
