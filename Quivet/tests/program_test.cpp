// The built program as a user starts it: on the test's display with a fresh profile and kennedy.ged, a
// second instance beside it, both closed as a window manager asks; and without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TempFolder.h"

// Last: Xlib defines names (None, Bool, Status) that other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(TAV_BINARY_DIR) + "/bin/Quivet";
const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

// A started program; killed if the test ends before it did.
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
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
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

std::vector<std::string> environment_With(const std::vector<std::string>& changes, bool display = true) {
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
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

std::string title_Of(Display* display, Window window) {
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
std::vector<Window> windows_Titled(Display* display, const std::string& text) {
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

bool wait_For(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// What a window manager sends when the user closes the window.
void ask_ToClose(Display* display, Window window) {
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

std::string read_File(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below the folder, read into one text.
std::string read_Tree(const std::string& folder) {
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) text += read_File(entry.path().string());
    return text;
}

TEST(Program, StartsWithKennedyBesideASecondInstanceAndCloses) {
    tavtest::TempFolder folder("quivet-run");
    fs::create_directories(folder.path("registry"));
    fs::create_directories(folder.path("runtime"));
    const auto environment =
        environment_With({"TAV_REGISTRY_DIR=" + folder.path("registry"),
                          "XDG_RUNTIME_DIR=" + folder.path("runtime"), "TAV_LOG_LEVEL=INFO"});
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    Child first({kProgram, kKennedy}, environment, folder.path("first.err"));
    ASSERT_GT(first.pid(), 0);
    ASSERT_TRUE(wait_For([&] { return windows_Titled(display, "kennedy.ged").size() == 1; },
                         std::chrono::seconds(60)))
        << read_File(folder.path("first.err"));
    // The running mark comes at the end of the start-up, just after the window shows.
    const std::string lock = folder.path("runtime/{6889DFBA-3F51-485E-AAEE-572884E8B0DB}.lock");
    EXPECT_TRUE(wait_For([&] { return fs::exists(lock); }, std::chrono::seconds(30)));

    // A second start is never refused.
    Child second({kProgram, kKennedy}, environment, folder.path("second.err"));
    ASSERT_TRUE(wait_For([&] { return windows_Titled(display, "kennedy.ged").size() == 2; },
                         std::chrono::seconds(60)))
        << read_File(folder.path("second.err"));

    const std::string shots = std::string(TAV_BINARY_DIR) + "/screenshots";
    fs::create_directories(shots);
    const std::string shot = shots + "/quivet_program.png";
    const std::string command = "import -display \"" + std::string(DisplayString(display)) +
                                "\" -window root \"" + shot + "\" 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(shot));

    for (Window window : windows_Titled(display, "kennedy.ged"))
        ask_ToClose(display, window);
    EXPECT_EQ(first.wait(std::chrono::seconds(60)), 0) << read_File(folder.path("first.err"));
    EXPECT_EQ(second.wait(std::chrono::seconds(60)), 0) << read_File(folder.path("second.err"));
    XCloseDisplay(display);

    const std::string stored = read_Tree(folder.path("registry"));
    EXPECT_NE(stored.find("\"Startup-Flag\"=dword:00000000"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Stammbaum\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}"), std::string::npos)
        << stored;
    const std::string log = read_File(folder.path("first.err"));
    EXPECT_NE(log.find("Registry root: Stammbaum\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Background Intelligent Transfer Service: 0"), std::string::npos);
    // Only the first start offers the options (there is no options library: the start goes on).
    EXPECT_NE(log.find("Options not available"), std::string::npos);
    EXPECT_EQ(read_File(folder.path("second.err")).find("Options not available"), std::string::npos);
    const std::string errors = read_File(folder.path("first.err")) + read_File(folder.path("second.err"));
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("ERROR: LeakSanitizer"), std::string::npos) << errors;
}

TEST(Program, WithoutADisplaySaysSoAndEndsWithOne) {
    tavtest::TempFolder folder("quivet-run");
    Child program({kProgram}, environment_With({}, false), folder.path("errors"));
    ASSERT_GT(program.pid(), 0);
    EXPECT_EQ(program.wait(std::chrono::seconds(30)), 1);
    EXPECT_NE(read_File(folder.path("errors")).find("Quivet: cannot open a display"), std::string::npos);
}

}  // namespace
