// The browser over the toolkit's web view (WebKitGTK).
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <type_traits>

#include <wx/webview.h>
// After the view: the reference needs the complete class.
#include <wx/weakref.h>

#include "platform/com/HelpAddress.h"
#include "platform/log/log.h"
#include "platform/ui/WxText.h"
#include "platform/ui/print/PreviewFrame.h"
#include "platform/ui/widgets/HelpScheme.h"
#include "platform/ui/widgets/WebBrowser.h"
#include "platform/ui/widgets/WebPrint.h"
#include "platform/win/export.h"

namespace {

// A file of its own in the temporary folder for each printed preview.
std::string preview_PdfPath() {
    // The process id keeps programs running side by side apart, the counter the previews within
    // one: process 4200 makes tav-preview-4200-1.pdf, then tav-preview-4200-2.pdf. Being atomic,
    // the counter gives no number twice.
    static std::atomic<unsigned> counter{0};
    std::error_code ignored;
    return (std::filesystem::temp_directory_path(ignored) /
            ("tav-preview-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".pdf"))
        .string();
}

// Passes calls on to the toolkit's view and keeps the ready state from its events. The view
// belongs to its parent window and can go first; from then on the methods answer as for a browser
// without a page, and commands return false.
class WebView final : public ui::WebBrowser {
public:
    explicit WebView(wxWebView* view) : view_(view) {
        // Covers loads that do not come through navigate, such as a link clicked in the page.
        view->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& event) {
            state_ = loading;
            event.Skip();
        });
        // Serves loaded and failed pages alike: a failed load is over too, and without this
        // is_Busy would stay true after it. Skipping the event lets other handlers see it as well.
        const auto done = [this](wxWebViewEvent& event) {
            state_ = complete;
            if (events_.history && view_) events_.history(view_->CanGoBack(), view_->CanGoForward());
            event.Skip();
        };
        view->Bind(wxEVT_WEBVIEW_LOADED, done);
        view->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, [this](wxWebViewEvent& event) {
            if (events_.title) events_.title(ui::from_Wx(event.GetString()));
            event.Skip();
        });
        view->Bind(wxEVT_WEBVIEW_ERROR, done);
        // The pages are the program's own: no context menu of the engine.
        view->EnableContextMenu(false);
    }

    // The weak reference turns null by itself when the toolkit destroys the window.
    wxWindow* window() const override { return view_.get(); }

    void navigate(const std::u16string& url) override {
        if (!view_) return;
        // Loading starts at once; the engine reports navigating only later.
        state_ = loading;
        // Pages of help files in the form whose relative links stay inside the help file.
        if (const auto help = chm::parse_HelpAddress(url))
            view_->LoadURL(ui::to_Wx(chm::browser_Address(*help)));
        else
            view_->LoadURL(ui::to_Wx(url));
    }

    int ready_State() const override { return view_ ? state_ : uninitialized; }
    bool is_Busy() const override { return view_ && state_ == loading; }
    std::u16string location() const override {
        return view_ ? ui::from_Wx(view_->GetCurrentURL()) : std::u16string();
    }

    // Page setup is not among the supported commands, so execute refuses it. The others depend
    // only on the window being there, not on a page being loaded.
    bool is_Supported(int command) const override {
        switch (command) {
            case print:
            case print_preview:
            case copy:
            case select_all:
            case refresh:
                return view_ != nullptr;
            default:
                return false;
        }
    }

    bool execute(int command) override {
        // Also guarantees a live view_ for the cases below, which use it unchecked.
        if (!is_Supported(command)) return false;
        switch (command) {
            case print:
                // The view's Print returns nothing, so true means that the command was passed on,
                // not that a page was printed.
                view_->Print();
                return true;
            case print_preview:
                return show_Preview();
            case copy:
                view_->Copy();
                return true;
            case select_all:
                view_->SelectAll();
                return true;
            case refresh:
                // Set before the reload, as in navigate, so that a caller asking right afterwards
                // does not take the old page for the new one.
                state_ = loading;
                view_->Reload();
                return true;
            default:
                return false;
        }
    }

    bool write_Page(const std::u16string& html) override {
        if (!view_) return false;
        state_ = loading;
        // The text is handed over directly; the second argument is only the base address of the
        // page.
        view_->SetPage(ui::to_Wx(html), wxWebViewDefaultURLStr);
        return true;
    }

    bool go_Back() override {
        // The view is asked first, so that false reliably means that there is no earlier page.
        if (!view_ || !view_->CanGoBack()) return false;
        view_->GoBack();
        return true;
    }
    bool go_Forward() override {
        if (!view_ || !view_->CanGoForward()) return false;
        view_->GoForward();
        return true;
    }
    // Both handlers are replaced together. One left empty switches its report off, since each is
    // tested before it is called.
    void set_Events(Events events) override { events_ = std::move(events); }

private:
    // The page as the printer would get it: printed by the engine into a PDF file, whose pages the
    // program's print preview shows.
    bool show_Preview() {
        static const auto logger = tavlog::get_Logger("com.morav.platform.ui");
        CLogMethod method(logger);
        const std::string path = preview_PdfPath();
        std::string error;
        std::unique_ptr<ui::PreviewPages> pages;
        // The file is opened only after a successful print. If opening fails, error is still
        // empty, and the log says "no pages" instead.
        if (ui::web::print_ToPdf(view_.get(), path, error)) pages = ui::web::open_PrintedPages(path);
        if (!pages) {
            std::error_code ignored;
            // A failed print can leave a partial file behind. After a failed opening the file is
            // already gone, and removing it again does no harm.
            std::filesystem::remove(path, ignored);
            tavlog::log_Failure(logger, method.get_Context(), E_FAIL, error.empty() ? "no pages" : error);
            return false;
        }
        // The frame takes over the pages, and with them the PDF file, which is removed when they
        // go.
        auto* preview = new ui::PreviewFrame(wxGetTopLevelParent(view_.get()), std::move(pages));
        preview->Show();
        return true;
    }

    wxWeakRef<wxWebView> view_;
    // Set to loading by the calls that start a page and by the navigating event, and to complete
    // only by the loaded and error events.
    int state_ = uninitialized;
    Events events_;
};

}  // namespace

// The C linkage keeps the name unmangled, so that the loader finds it with dlsym. The caller owns
// the returned object, but not the window inside it.
extern "C" TAV_EXPORT ui::WebBrowser* TavCreateWebBrowser(wxWindow* parent, int id) {
    // Without an engine the result is null, which reaches the caller of create_WebBrowser as a
    // null browser.
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return nullptr;
    ui::register_HelpScheme();
    wxWebView* view = wxWebView::New(parent, id, wxWebViewDefaultURLStr);
    return view ? new WebView(view) : nullptr;
}
