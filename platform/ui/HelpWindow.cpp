/*
 * Shows compiled help files in a frame with a browser, a search field and a list of hits.
 * show_HelpWindow and search_HelpWindow check the file, get the frame from help_Window and drive
 * it: a topic becomes a browser address, while a search reads the book's storage, fills the list
 * and opens the first hit. helpFile_ holds the current book for the home tool, the hits and
 * searches typed in the field, so both entry points set it before the frame is shown.
 */
#include "platform/ui/HelpWindow.h"

#include <gtk/gtk.h>
#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/srchctrl.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/com/ChmSearch.h"
#include "platform/com/ChmStorage.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HelpAddress.h"
#include "platform/text/text.h"
#include "platform/ui/WxText.h"
#include "platform/ui/widgets/WebBrowser.h"

namespace ui {

namespace {

// Opened when a call names no topic, and by the home tool, which passes an empty one.
constexpr char16_t kStartPage[] = u"index.html";

class CHelpWindow final : public wxFrame {
public:
    CHelpWindow() : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(760, 620)) {
        toolbar_ = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
        toolbar_->AddTool(wxID_HOME, wxString(), wxArtProvider::GetBitmap(wxART_GO_HOME, wxART_TOOLBAR));
        toolbar_->AddTool(wxID_BACKWARD, wxString(), wxArtProvider::GetBitmap(wxART_GO_BACK, wxART_TOOLBAR));
        toolbar_->AddTool(wxID_FORWARD, wxString(),
                          wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_TOOLBAR));
        toolbar_->AddTool(wxID_PRINT, wxString(), wxArtProvider::GetBitmap(wxART_PRINT, wxART_TOOLBAR));
        toolbar_->AddSeparator();
        search_ = new wxSearchCtrl(toolbar_, wxID_FIND, wxString(), wxDefaultPosition, wxSize(220, -1),
                                   wxTE_PROCESS_ENTER);
        search_->SetName("help-search");
        toolbar_->AddControl(search_);
        toolbar_->Realize();
        split_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
        hits_ = new wxListBox(split_, wxID_ANY);
        hits_->SetName("help-hits");
        browser_ = create_WebBrowser(split_, wxID_ANY);
        // Without a browser the constructor stops here, half built: has_Browser then answers
        // false, and help_Window destroys the frame before show or search can use it.
        if (!browser_ || !browser_->window()) {
            browser_.reset();
            return;
        }
        split_->SetMinimumPaneSize(80);
        // The page is the only pane at first; the first search splits the window and puts the hits
        // to its left.
        split_->Initialize(browser_->window());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(split_, 1, wxEXPAND);
        SetSizer(sizer);
        search_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { search(from_Wx(search_->GetValue())); });
        search_->Bind(wxEVT_SEARCHCTRL_SEARCH_BTN,
                      [this](wxCommandEvent&) { search(from_Wx(search_->GetValue())); });
        hits_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { open_Hit(event.GetSelection()); });
        WebBrowser::Events events;
        events.title = [this](const std::u16string& title) { SetTitle(to_Wx(title)); };
        events.history = [this](bool back, bool forward) {
            toolbar_->EnableTool(wxID_BACKWARD, back);
            toolbar_->EnableTool(wxID_FORWARD, forward);
        };
        browser_->set_Events(std::move(events));
        // Both stay off until the browser's history event reports a page to go to.
        toolbar_->EnableTool(wxID_BACKWARD, false);
        toolbar_->EnableTool(wxID_FORWARD, false);
        Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { on_Tool(event.GetId()); });
    }
    ~CHelpWindow() override {
        // The handlers capture this and use the toolbar. browser_ is destroyed only after this
        // body, so they are taken away first to keep it from calling into a frame that is being
        // torn down.
        if (browser_) browser_->set_Events({});
    }

    bool has_Browser() const { return browser_ != nullptr; }

    // Runs the search of the words in the file, lists the hits beside the page and opens the best one.
    void search(std::u16string_view helpFile, std::u16string_view query) {
        helpFile_ = helpFile;
        std::u16string words(query);
        for (char16_t& c : words)
            if (c == u';') c = u' ';
        // ChangeValue, unlike SetValue, sends no text event.
        search_->ChangeValue(to_Wx(words));
        search(words);
    }

    void show(std::u16string_view helpFile, std::u16string_view topic) {
        helpFile_ = helpFile;
        browser_->navigate(chm::browser_Address(
            {helpFile_, topic.empty() ? std::u16string(kStartPage) : std::u16string(topic)}));
    }

private:
    void search(const std::u16string& query) {
        // hits_ and found_ are emptied and filled together, so that a row's number is its hit's
        // index in found_; open_Hit relies on that.
        hits_->Clear();
        found_.clear();
        ComPtr<IStorage> book;
        // A book that cannot be opened leaves found_ empty, and the search ends like one without
        // hits: an empty list, with the page left as it was.
        if (SUCCEEDED(chm::open_Storage(helpFile_.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, &book)))
            found_ = chm::search_Book(book.Get(), query);
        // A hit without a title is listed by its page name.
        for (const chm::SearchHit& hit : found_)
            hits_->Append(to_Wx(hit.topic.title.empty() ? hit.topic.page : hit.topic.title));
        // Splits only when not split yet, so later searches keep the width the user gave the list.
        if (!split_->IsSplit()) split_->SplitVertically(hits_, browser_->window(), 220);
        if (found_.empty()) return;
        hits_->SetSelection(0);
        // SetSelection sends no wxEVT_LISTBOX, so the page has to be opened by a direct call.
        open_Hit(0);
    }

    void open_Hit(int index) {
        // The test for a negative index comes first: wxNOT_FOUND is -1, which the cast would turn
        // into a huge number.
        if (index < 0 || static_cast<std::size_t>(index) >= found_.size()) return;
        browser_->navigate(
            chm::browser_Address({helpFile_, found_[static_cast<std::size_t>(index)].topic.page}));
    }

    void on_Tool(int id) {
        switch (id) {
            case wxID_HOME:
                show(helpFile_, u"");
                break;
            case wxID_BACKWARD:
                browser_->go_Back();
                break;
            case wxID_FORWARD:
                browser_->go_Forward();
                break;
            case wxID_PRINT:
                browser_->execute(WebBrowser::print);
                break;
            default:
                break;
        }
    }

    wxToolBar* toolbar_ = nullptr;
    wxSearchCtrl* search_ = nullptr;
    wxSplitterWindow* split_ = nullptr;
    wxListBox* hits_ = nullptr;
    std::vector<chm::SearchHit> found_;
    std::unique_ptr<WebBrowser> browser_;
    std::u16string helpFile_;
};

// Help asked for in a modal dialog is read beside it: a window group of its own keeps the dialog's grab
// from taking the help window's clicks and keys.
void give_OwnWindowGroup(wxTopLevelWindow& window) {
    GtkWidget* widget = window.GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(widget));
    // The window holds the group.
    g_object_unref(group);
}

bool is_File(std::u16string_view path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes, while a folder or a missing
    // path does not.
    return stat(text::to_Utf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The one help window, made when first needed; null without a browser.
CHelpWindow* help_Window() {
    // The weak reference turns null when the frame is destroyed, as closing it does by default,
    // and the next call then makes a new one.
    static wxWeakRef<CHelpWindow> window;
    if (!window) {
        auto* made = new CHelpWindow;
        if (!made->has_Browser()) {
            // Top-level windows go through Destroy, which puts the deletion off until pending
            // events are handled. The static reference is still unset, so the next call tries
            // again.
            made->Destroy();
            return nullptr;
        }
        window = made;
        give_OwnWindowGroup(*made);
    }
    return window.get();
}

}  // namespace

bool show_HelpWindow(std::u16string_view helpFile, std::u16string_view topic) {
    if (!is_File(helpFile)) return false;
    CHelpWindow* window = help_Window();
    if (!window) return false;
    // A topic given as "<file>::/<page>" names its page after the separator.
    std::u16string_view page = topic;
    // "guide.chm::/intro.html" leaves "/intro.html" here and "intro.html" after the loop. The file
    // name before the separator is dropped, as helpFile alone names the book; if nothing remains,
    // show opens the start page.
    if (const std::size_t separator = page.find(u"::"); separator != std::u16string_view::npos)
        page = page.substr(separator + 2);
    while (!page.empty() && page.front() == u'/')
        page.remove_prefix(1);
    window->show(helpFile, page);
    window->Show();
    window->Raise();
    return true;
}

bool search_HelpWindow(std::u16string_view helpFile, std::u16string_view query) {
    if (!is_File(helpFile)) return false;
    CHelpWindow* window = help_Window();
    if (!window) return false;
    // The search replaces the frame's current book, so the home tool leads to this book's start
    // page afterwards.
    window->search(helpFile, query);
    window->Show();
    window->Raise();
    return true;
}

}  // namespace ui
