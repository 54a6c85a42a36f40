/*
 * Hosts a browser control, loads pages into it and runs page commands on it. Loading first waits
 * for the control to be ready, then navigates and waits again; both waits poll while pending
 * events are dispatched, bracketed by the busy callback. Without a browser, loading and commands
 * return E_FAIL.
 */
#include "TavDlgX/reportview/ReportBrowser.h"

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace tavdlgx {

namespace {

// A page that never loads must not hold the program: the wait gives up after this.
constexpr long kLongestWaitMs = 30000;

}  // namespace

wxWindow* ReportBrowser::create(wxWindow* parent, int id) {
    browser_ = ui::create_WebBrowser(parent, id);
    if (browser_ && browser_->window()) return browser_->window();
    // Dropping the browser makes the null checks in the other methods hold for the panel.
    browser_.reset();
    return new wxPanel(parent, id);
}

template <class Done>
void ReportBrowser::wait_Until(Done done) {
    wxStopWatch watch;
    while (!done() && watch.Time() < kLongestWaitMs) {
        wxMilliSleep(100);
        // Handlers can run in here, so the conditions test the window afresh each round; true
        // tolerates a nested yield.
        if (wxTheApp) wxTheApp->Yield(true);
    }
}

HRESULT ReportBrowser::wait_Ready() {
    if (!browser_) return E_FAIL;
    busy_(true);
    wait_Until([this] {
        const int state = browser_->ready_State();
        return !browser_->window() || state == 2 || state == ui::WebBrowser::complete;
    });
    busy_(false);
    // Also returned after a timeout or a vanished window.
    return S_OK;
}

HRESULT ReportBrowser::navigate_To(const std::u16string& url) {
    if (!browser_ || FAILED(wait_Ready())) return E_FAIL;
    busy_(true);
    browser_->navigate(url);
    wait_Until([this] { return !browser_->window() || !browser_->is_Busy(); });
    busy_(false);
    return S_OK;
}

bool ReportBrowser::is_Supported(int command) const {
    return browser_ && browser_->is_Supported(command);
}

HRESULT ReportBrowser::execute(int command) {
    if (!is_Supported(command)) return E_FAIL;
    return browser_->execute(command) ? S_OK : E_FAIL;
}

std::u16string file_Url(const std::u16string& path) {
    if (path.rfind(u"about:", 0) == 0 || path.rfind(u"file:", 0) == 0) return path;
    std::u16string url = u"file://";
    for (char16_t c : path) {
        if (c == u'\\')
            url += u'/';
        else if (c == u' ')
            url += u"%20";
        else if (c == u'#')
            url += u"%23";
        else if (c == u'%')
            url += u"%25";
        else
            url += c;
    }
    return url;
}

}  // namespace tavdlgx
