// Starting the built program as its own process and finding, watching and closing its windows on an X
// display: what the program's tests and the start-up benchmark share.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines names (None, Bool, Status) that other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace quivet::testing {

// A started program, looked up along the search path unless named by a path; killed if the test ends
// before it did.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::string& errors) {
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // The exit status, or -1 when the program did not end in time.
    int wait(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

inline std::vector<std::string> environment_With(const std::vector<std::string>& changes,
                                                 bool display = true) {
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& change : changes)
            replaced |= change.substr(0, change.find('=')) == name;
        if (!display && (name == "DISPLAY" || name == "WAYLAND_DISPLAY")) replaced = true;
        if (!replaced) result.push_back(entry);
    }
    // A change without "=" only removes the variable.
    for (const std::string& change : changes)
        if (change.find('=') != std::string::npos) result.push_back(change);
    return result;
}

inline std::string title_Of(Display* display, Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &left,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// The shown top-level windows whose title holds the text.
inline std::vector<Window> windows_Titled(Display* display, const std::string& text) {
    std::vector<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            title_Of(display, children[i]).find(text) != std::string::npos)
            found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
}

inline bool wait_For(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// The windows of a root property the window manager keeps (_NET_CLIENT_LIST_STACKING: bottom first).
inline std::vector<Window> root_Windows(Display* display, const char* property) {
    std::vector<Window> windows;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), 0,
                           4096, False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        data) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
        XFree(data);
    }
    return windows;
}

inline Window owner_Of(Display* display, Window window) {
    Window owner = 0;
    return XGetTransientForHint(display, window, &owner) ? owner : 0;
}

// Whether the window manager shows the window maximised both ways (_NET_WM_STATE).
inline bool is_Maximized(Display* display, Window window) {
    const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    int found = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &left, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found |= (atoms[i] == vertical ? 1 : 0) | (atoms[i] == horizontal ? 2 : 0);
        XFree(data);
    }
    return found == 3;
}

// What a window manager does when the user maximises the window or makes it normal again.
inline void ask_ToMaximize(Display* display, Window window, bool maximize) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximize ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;  // asked by the user's application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

// What a window manager sends when the user closes the window.
inline void ask_ToClose(Display* display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The program's main window (the top-level window whose title holds `title`) and the window it owns that the
// window manager stacks highest (the first start's options wizard, a message box); 0 for what is not shown.
struct ProgramWindows {
    Window frame = 0;
    Window owned = 0;
};
inline ProgramWindows program_Windows(Display* display, const std::string& title) {
    ProgramWindows found;
    for (Window window : root_Windows(display, "_NET_CLIENT_LIST_STACKING")) {
        if (title_Of(display, window).find(title) != std::string::npos) found.frame = window;
        if (found.frame && owner_Of(display, window) == found.frame) found.owned = window;
    }
    return found;
}

// Asks the window to close until `closed` holds: a window ignores the request while it is disabled (the file
// still loading), so it is asked again every few seconds. False when `closed` still fails after the limit.
inline bool close_Until(Display* display, Window window, const std::function<bool()>& closed,
                        std::chrono::seconds limit) {
    // A repeated request may reach a window that has just gone.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        ask_ToClose(display, window);
        if (wait_For(closed, std::chrono::seconds(3))) return true;
    }
    return closed();
}

}  // namespace quivet::testing
