// A web browser window for pages of local HTML files, with the ready states and page commands the report
// views ask for. The toolkit's browser lives in a library of its own (libtavplatform_ui_web), loaded on the
// first browser: linked, it starts the browser engine's threads in every GUI program.
#pragma once

#include <functional>
#include <memory>
#include <string>

class wxWindow;

namespace ui {

class WebBrowser {
public:
    // The page commands by their OLE command numbers.
    enum Command { print = 6, print_preview = 7, page_setup = 8, copy = 12, select_all = 17, refresh = 22 };
    // Ready states: 0 nothing loaded yet, 1 loading, 4 complete.
    enum State { uninitialized = 0, loading = 1, complete = 4 };

    virtual ~WebBrowser() = default;
    // The browser's window (owned by its parent); null once it is gone.
    virtual wxWindow* window() const = 0;
    virtual void navigate(const std::u16string& url) = 0;
    virtual int ready_State() const = 0;
    virtual bool is_Busy() const = 0;
    // The URL of the page on show or being loaded.
    virtual std::u16string location() const = 0;
    virtual bool is_Supported(int command) const = 0;
    // False for a command the browser does not support or that failed.
    virtual bool execute(int command) = 0;
    // Shows the HTML text as the page (about:blank as its address); false without a page to write into.
    virtual bool write_Page(const std::u16string& /*html*/) { return false; }
    // Goes through the history; false when there is no page that way.
    virtual bool go_Back() { return false; }
    virtual bool go_Forward() { return false; }
    // What the browser reports while pages load: the page's title, and whether going back and going
    // forward are possible (after each page). Replaces the handlers set before.
    struct Events {
        std::function<void(const std::u16string& title)> title;
        std::function<void(bool back, bool forward)> history;
    };
    virtual void set_Events(Events /*events*/) {}
};

// A browser window in parent; null when the browser library or its engine is not there.
std::unique_ptr<WebBrowser> create_WebBrowser(wxWindow* parent, int id);

// Replaces how browsers are made (a test without the engine); an empty factory restores the browser library.
// Returns the factory replaced.
using WebBrowserFactory = std::function<std::unique_ptr<WebBrowser>(wxWindow* parent, int id)>;
WebBrowserFactory set_WebBrowserFactory(WebBrowserFactory factory);

}  // namespace ui
