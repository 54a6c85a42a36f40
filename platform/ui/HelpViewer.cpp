/*
 * Opens and searches help books in one of two ways, chosen by the file's extension: a .chm file
 * goes to the help window, any other book to one wxHtmlHelpController shared by the process. For
 * the latter both functions get the controller from open, which adds the book if needed, and then
 * ask it for a page or a search.
 */
#include "platform/ui/HelpViewer.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>

#include <memory>
#include <string>

#include "platform/text/text.h"
#include "platform/ui/HelpWindow.h"

namespace ui {

namespace {

wxString wx_Text(std::u16string_view text) {
    return wxString::FromUTF8(text::to_Utf8(text));
}

// One controller for the process; it opens each book once.
class CHelpViewer {
public:
    static CHelpViewer& get() {
        static CHelpViewer viewer;
        return viewer;
    }

    wxHtmlHelpController* open(std::u16string_view book) {
        const wxString path = wx_Text(book);
        if (!wxFileName::FileExists(path)) return nullptr;
        if (!controller_) controller_ = std::make_unique<wxHtmlHelpController>();
        // A book asked for twice in a row is added once. book_ changes only after AddBook
        // succeeds, so a book that failed is tried again at the next call.
        if (path != book_) {
            if (!controller_->AddBook(wxFileName(path), false)) return nullptr;
            book_ = path;
        }
        return controller_.get();
    }

private:
    std::unique_ptr<wxHtmlHelpController> controller_;
    wxString book_;
};

}  // namespace

bool is_CompiledHelp(std::u16string_view book) {
    // Lowercased first, so that "Guide.CHM" counts as well.
    return text::to_Lower(book).ends_with(u".chm");
}

bool show_HelpBook(std::u16string_view book, std::u16string_view topic) {
    // Compiled help files have a window of their own over the browser.
    if (is_CompiledHelp(book)) return show_HelpWindow(book, topic);
    wxHtmlHelpController* controller = CHelpViewer::get().open(book);
    if (!controller) return false;
    return topic.empty() ? controller->DisplayContents() : controller->Display(wx_Text(topic));
}

bool search_HelpBook(std::u16string_view book, std::u16string_view query) {
    if (is_CompiledHelp(book)) return search_HelpWindow(book, query);
    wxHtmlHelpController* controller = CHelpViewer::get().open(book);
    if (!controller) return false;
    // The viewer's keyword search takes words separated by blanks.
    std::u16string words(query);
    // "print;margin" is searched as "print margin".
    for (char16_t& c : words)
        if (c == u';') c = u' ';
    return controller->KeywordSearch(wx_Text(words));
}

}  // namespace ui
