// A window that shows the pages of a PDF file, scrolled, with zoom, page and print commands. The toolkit's
// document view (evince's) lives in a library of its own (libtavplatform_ui_docview), loaded on the first
// view: linked, its libraries would load in every GUI program.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class wxWindow;

namespace ui {

class DocumentView {
public:
    enum class Command {
        zoom_in,
        zoom_out,
        fit_page,
        fit_width,
        first_page,
        previous_page,
        next_page,
        last_page,
        print
    };

    virtual ~DocumentView() = default;
    // The view's window (owned by its parent); null once it is gone.
    virtual wxWindow* window() const = 0;
    // Shows the PDF file, whole pages fitted into the window. A file that does not load within the time
    // limit, or not at all, leaves the view empty: false, with the reason in *error.
    virtual bool load(const std::u16string& path, std::chrono::milliseconds limit, std::u16string* error) = 0;
    virtual int page_Count() const = 0;
    // The current page, from 0; -1 without a document.
    virtual int page() const = 0;
    // The scale the pages are drawn at (1: the page's own size).
    virtual double scale() const = 0;
    virtual bool can_Execute(Command command) const = 0;
    // False when the command cannot run now.
    virtual bool execute(Command command) = 0;
};

// A view in parent; null when the view library or its document backends are not there.
std::unique_ptr<DocumentView> create_DocumentView(wxWindow* parent, int id);

}  // namespace ui
