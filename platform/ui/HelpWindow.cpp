#include "platform/ui/HelpWindow.h"

#include <gtk/gtk.h>
#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/com/HelpAddress.h"
#include "platform/text/text.h"
#include "platform/ui/WxText.h"
#include "platform/ui/widgets/WebBrowser.h"

namespace ui {

namespace {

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
        toolbar_->Realize();
        browser_ = create_WebBrowser(this, wxID_ANY);
        if (!browser_ || !browser_->window()) {
            browser_.reset();
            return;
        }
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(browser_->window(), 1, wxEXPAND);
        SetSizer(sizer);
        WebBrowser::Events events;
        events.title = [this](const std::u16string& title) { SetTitle(to_Wx(title)); };
        events.history = [this](bool back, bool forward) {
            toolbar_->EnableTool(wxID_BACKWARD, back);
            toolbar_->EnableTool(wxID_FORWARD, forward);
        };
        browser_->set_Events(std::move(events));
        toolbar_->EnableTool(wxID_BACKWARD, false);
        toolbar_->EnableTool(wxID_FORWARD, false);
        Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { on_Tool(event.GetId()); });
    }
    ~CHelpWindow() override {
        if (browser_) browser_->set_Events({});
    }

    bool has_Browser() const { return browser_ != nullptr; }

    void show(std::u16string_view helpFile, std::u16string_view topic) {
        helpFile_ = helpFile;
        browser_->navigate(chm::browser_Address(
            {helpFile_, topic.empty() ? std::u16string(kStartPage) : std::u16string(topic)}));
    }

private:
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
    return stat(text::to_Utf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool show_HelpWindow(std::u16string_view helpFile, std::u16string_view topic) {
    if (!is_File(helpFile)) return false;
    static wxWeakRef<CHelpWindow> window;
    if (!window) {
        auto* made = new CHelpWindow;
        if (!made->has_Browser()) {
            made->Destroy();
            return false;
        }
        window = made;
        give_OwnWindowGroup(*made);
    }
    // A topic given as "<file>::/<page>" names its page after the separator.
    std::u16string_view page = topic;
    if (const std::size_t separator = page.find(u"::"); separator != std::u16string_view::npos)
        page = page.substr(separator + 2);
    while (!page.empty() && page.front() == u'/')
        page.remove_prefix(1);
    window->show(helpFile, page);
    window->Show();
    window->Raise();
    return true;
}

}  // namespace ui
