// What both report views do with their browser: load a page and wait for it while window messages go on,
// and run a page command. A view without a browser (no browser library) loads nothing and prints nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/com/hresult.h"
#include "platform/ui/widgets/WebBrowser.h"

class wxWindow;

namespace tavdlgx {

class ReportBrowser {
public:
    // Called with true before a wait and with false after it: the views count themselves busy.
    explicit ReportBrowser(std::function<void(bool)> busy) : busy_(std::move(busy)) {}

    // Makes the browser window in parent; a plain panel stands in its place when there is no browser.
    wxWindow* create(wxWindow* parent, int id);
    ui::WebBrowser* browser() const { return browser_.get(); }

    // Waits for the browser, then loads the URL and waits until it is loaded.
    HRESULT navigate_To(const std::u16string& url);
    // Polls the ready state every 100 ms, dispatching window messages, until it is loaded or complete.
    HRESULT wait_Ready();
    // Whether the browser supports the command; then runs it.
    bool is_Supported(int command) const;
    HRESULT execute(int command);

private:
    template <class Done>
    void wait_Until(Done done);

    std::function<void(bool)> busy_;
    std::unique_ptr<ui::WebBrowser> browser_;
};

// The file URL of a local path.
std::u16string file_Url(const std::u16string& path);

}  // namespace tavdlgx
