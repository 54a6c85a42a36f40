#include "platform/ui/App.h"

#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/thread.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/ui/ModuleApp.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/dragdrop/DropTargetAdapter.h"
#include "platform/ui/paint/SystemTheme.h"

namespace ui {

bool App::OnInit() {
    // The layer's windows come and go; the loop runs until the process ends.
    SetExitOnFrameDelete(false);
    install_SystemTheme();
    install_DropTargets();
    return true;
}

int App::OnExit() {
    remove_DropTargets();
    ModuleApp::exit_All();
    remove_SystemTheme();
    return wxApp::OnExit();
}

void draw_While(const std::function<bool()>& busy) {
    // Before the program's loop runs there is no active one: a loop of its own does the passes, active so
    // that the toolkit's queued events of the user wait as well.
    wxEventLoopGuarantor active;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // The idle pass runs as the loop would run it: after events were handled, and while it asks for more.
    bool more = true;
    while (busy()) {
        const bool events = loop->Pending();
        loop->YieldFor(wxEVT_CATEGORY_UI);
        if (events || more) more = loop->ProcessIdle();
    }
}

bool has_Display() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

namespace {

// Whether prepare_Environment set GDK_GL, which only the toolkit's start reads.
bool g_gdkGlSet = false;

}  // namespace

void prepare_Environment() {
    // The web views show the program's own pages, which need no composited layers. Drawn without them, an
    // engine process sets up no GL, which without a graphics card takes a core in software while the
    // window starts. The engine reads this only from the environment.
    ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    // Drawn that way they need no graphics buffers either, so the engine's window side need not open a GL
    // display to look for a render device and buffer formats; without a graphics card that display loads a
    // software renderer and its compiler, about 50 MiB, while the window starts.
    ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    ::setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", 0);
    // Scroll bars stand beside the contents, as on the classic desktop, in the toolkit's scrolled windows and
    // on the web views' pages alike. Bars over a page fade in and out for seconds after it loads, and the
    // window around the view is drawn again at every step; the engine's processes read this only from the
    // environment.
    ::setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    // Nothing else in the window draws through GL, but GDK opens a GL display with the X display, to choose
    // its visuals, and loads the same renderer. A user who turns the compositing back on ("0", as the engine
    // reads it) keeps GDK's GL.
    const char* compositing = std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
    if (compositing && std::string_view(compositing) != "0" && !std::getenv("GDK_GL")) {
        ::setenv("GDK_GL", "disable", 1);
        g_gdkGlSet = true;
    }
}

void toolkit_Started() {
    // GDK reads it as it starts.
    if (g_gdkGlSet) ::unsetenv("GDK_GL");
    g_gdkGlSet = false;
}

namespace {

// The layer's own UI thread, for processes whose main does not run the toolkit.
class CToolkitThread {
public:
    ~CToolkitThread() { stop(); }

    bool start() {
        std::unique_lock lock(mutex_);
        if (state_ == State::Running) return true;
        if (state_ == State::Failed) return false;
        state_ = State::Starting;
        thread_ = std::thread([this] { run(); });
        ready_.wait(lock, [this] { return state_ != State::Starting; });
        if (state_ == State::Failed && thread_.joinable()) thread_.join();
        return state_ == State::Running;
    }

private:
    enum class State { Idle, Starting, Running, Failed };

    void run() {
        int argc = 1;
        char name[] = "ostrelle";
        char* argv[] = {name, nullptr};
        wxApp::SetInstance(new App);
        bool ok = wxEntryStart(argc, argv);
        if (ok && !wxTheApp->CallOnInit()) {
            wxEntryCleanup();
            ok = false;
        }
        {
            std::lock_guard lock(mutex_);
            state_ = ok ? State::Running : State::Failed;
        }
        ready_.notify_all();
        if (!ok) return;
        wxTheApp->OnRun();
        UiDispatcher::instance().stop();
        wxTheApp->OnExit();
        wxEntryCleanup();
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            if (state_ != State::Running) return;
        }
        wxTheApp->CallAfter([] { wxTheApp->ExitMainLoop(); });
        if (thread_.joinable()) thread_.join();
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    State state_ = State::Idle;
    std::thread thread_;
};

CToolkitThread& toolkit() {
    static CToolkitThread thread;
    return thread;
}

std::mutex g_startMutex;

}  // namespace

bool start() {
    std::lock_guard lock(g_startMutex);
    if (wxTheApp) return true;
    if (!has_Display()) return false;
    return toolkit().start();
}

bool is_Started() {
    return wxTheApp != nullptr;
}

bool is_UiThread() {
    return wxTheApp && wxThread::IsMain();
}

}  // namespace ui
