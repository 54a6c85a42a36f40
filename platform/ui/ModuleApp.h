// The application object of a GUI library (one per library; libraries never make a wxApp): InitInstance
// runs on the UI thread at the library's first entry, ExitInstance in the reverse order of the starts when
// the toolkit ends (ui::App::OnExit), before wx shuts down.
#pragma once

namespace ui {

class ModuleApp {
public:
    ModuleApp() = default;
    virtual ~ModuleApp();
    ModuleApp(const ModuleApp&) = delete;
    ModuleApp& operator=(const ModuleApp&) = delete;

    // Each entry of the library calls this first (UI thread); the first call runs InitInstance. False when
    // InitInstance failed (then every later entry fails too).
    bool enter();
    bool is_Started() const { return started_; }

    // Ends every started library, the last started first. Called by the toolkit's end.
    static void exit_All();

protected:
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }

private:
    bool started_ = false;
    bool failed_ = false;
};

}  // namespace ui
