/*
 * Gives callers a browser at once, as an empty panel, and makes the real engine inside it at the
 * panel's first idle event or at the first command, whichever comes sooner. Until then the last
 * page asked for is remembered and the state queries answer from it; afterwards calls go to the
 * engine. A shared count of live scopes tells callers whether to defer, but making a deferred
 * browser does not consult it.
 */
#include "platform/ui/widgets/DeferredBrowser.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <optional>
#include <string>
#include <utility>

namespace ui {

namespace {

// A count rather than a flag, so that scopes can nest: with two alive it is 2, and ending one
// leaves 1, still deferring.
int& deferring() {
    static int scopes = 0;
    return scopes;
}

class DeferredBrowser final : public WebBrowser {
public:
    DeferredBrowser(wxWindow* parent, int id, WebBrowserFactory factory)
        : panel_(new wxPanel(parent, id)), factory_(std::move(factory)) {
        panel_->SetSizer(new wxBoxSizer(wxVERTICAL));
        panel_->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            // Skipping lets other idle handlers run too; after the first start engine() returns at
            // once.
            event.Skip();
            engine();
        });
    }

    wxWindow* window() const override { return panel_.get(); }

    void navigate(const std::u16string& url) override {
        if (started_) {
            if (engine_) engine_->navigate(url);
            return;
        }
        // A later request replaces the earlier one, so only the last page is shown once the engine
        // starts.
        page_ = Page{url, false};
    }
    bool write_Page(const std::u16string& html) override {
        if (started_) return engine_ && engine_->write_Page(html);
        page_ = Page{html, true};
        return panel_ != nullptr;
    }

    // Until the engine starts, a page asked for counts as loading.
    int ready_State() const override {
        if (started_) return engine_ ? engine_->ready_State() : uninitialized;
        return page_ && panel_ ? loading : uninitialized;
    }
    bool is_Busy() const override { return started_ ? engine_ && engine_->is_Busy() : page_ && panel_; }
    std::u16string location() const override {
        if (started_) return engine_ ? engine_->location() : std::u16string();
        return page_ && !page_->html ? page_->text : std::u16string();
    }

    // A command needs the engine: it starts now.
    bool is_Supported(int command) const override {
        WebBrowser* started = engine();
        return started && started->is_Supported(command);
    }
    bool execute(int command) override {
        WebBrowser* started = engine();
        return started && started->execute(command);
    }
    bool go_Back() override {
        WebBrowser* started = engine();
        return started && started->go_Back();
    }
    bool go_Forward() override {
        WebBrowser* started = engine();
        return started && started->go_Forward();
    }
    void set_Events(Events events) override {
        // Kept as well as passed on, since the engine may not exist yet; engine() hands it this
        // copy.
        events_ = std::move(events);
        if (engine_) engine_->set_Events(events_);
    }

private:
    struct Page {
        std::u16string text;  // an address, or the HTML text of a written page
        bool html = false;
    };

    // The engine, started on first need; null when it cannot start or the panel is gone.
    WebBrowser* engine() const {
        if (started_ || !panel_) return engine_.get();
        // Set before the factory runs, so a call arriving while it works gets null instead of
        // making a second engine. A failed start is not tried again either.
        started_ = true;
        engine_ = factory_(panel_.get(), wxID_ANY);
        if (!engine_ || !engine_->window()) {
            engine_.reset();
            return nullptr;
        }
        panel_->GetSizer()->Add(engine_->window(), 1, wxEXPAND);
        panel_->Layout();
        // The handlers go in before the page, or events of its loading could be missed.
        engine_->set_Events(events_);
        if (page_) {
            if (page_->html)
                engine_->write_Page(page_->text);
            else
                engine_->navigate(page_->text);
            page_.reset();
        }
        return engine_.get();
    }

    wxWeakRef<wxPanel> panel_;
    WebBrowserFactory factory_;
    Events events_;
    // The engine starts once, on the UI thread, also from the queries.
    mutable bool started_ = false;
    mutable std::unique_ptr<WebBrowser> engine_;
    mutable std::optional<Page> page_;
};

}  // namespace

DeferredBrowserEngines::DeferredBrowserEngines() {
    ++deferring();
}

DeferredBrowserEngines::~DeferredBrowserEngines() {
    --deferring();
}

bool defers_BrowserEngines() {
    return deferring() > 0;
}

std::unique_ptr<WebBrowser> make_DeferredBrowser(wxWindow* parent, int id, WebBrowserFactory factory) {
    if (!parent || !factory) return nullptr;
    return std::make_unique<DeferredBrowser>(parent, id, std::move(factory));
}

}  // namespace ui
