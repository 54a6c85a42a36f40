/*
 * Keeps a list of dialogs in step with the tabs of a notebook, so one index names both a page and
 * its tab. Create has to succeed before pages can be added. A click reaches the activation
 * callback through the notebook's event, while set_Active calls it directly. When the notebook is
 * destroyed, the pointer and the list are cleared together, so later calls find nothing to act on.
 */
#include "platform/ui/dialogs/ChildSheet.h"

#include <wx/notebook.h>

#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"

namespace ui {

ChildSheet::~ChildSheet() {
    // The book's handlers point here: it goes with the sheet (a child window is destroyed at once).
    activated_ = nullptr;
    // Goes from the last page down, so no remaining index shifts. If the book went first, its
    // destroy handler has emptied the list and the loop does not run.
    while (get_Count() > 0)
        remove_Page(get_Count() - 1);
    if (book_) book_->Destroy();
}

bool ChildSheet::Create(HWND parent, int id) {
    wxWindow* owner = window_Of(parent);
    if (!owner || book_) return false;
    book_ = new wxNotebook(owner, id ? id : wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
    book_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        // Page-change events climb from child windows, so a notebook inside a page would otherwise
        // report its own index here.
        if (event.GetEventObject() != book_) return;
        if (activated_) activated_(event.GetSelection());
    });
    book_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == book_) {
            book_ = nullptr;
            pages_.clear();
        }
    });
    return true;
}

HWND ChildSheet::hwnd() const {
    return book_ ? hwnd_Of(book_) : nullptr;
}

bool ChildSheet::add_Page(Dialog* page, const std::u16string& title) {
    if (!book_ || !page) return false;
    if (!page->IsWindow() && !page->Create(page->template_Id(), hwnd_Of(book_))) return false;
    pages_.push_back(page);
    book_->AddPage(page->wx(), to_Wx(title), false);
    return true;
}

bool ChildSheet::remove_Page(int index) {
    if (!book_ || index < 0 || index >= get_Count()) return false;
    Dialog* page = pages_[static_cast<std::size_t>(index)];
    pages_.erase(pages_.begin() + index);
    // RemovePage only detaches the page's window; the dialog's DestroyWindow ends it. Removing
    // index 1 of three moves the third page to index 1 in both list and book.
    book_->RemovePage(static_cast<size_t>(index));
    if (page->IsWindow()) page->DestroyWindow();
    return true;
}

Dialog* ChildSheet::get_Page(int index) const {
    return index >= 0 && index < get_Count() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int ChildSheet::find_Page(const Dialog* page) const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) return static_cast<int>(i);
    return -1;
}

int ChildSheet::get_Active() const {
    return book_ ? book_->GetSelection() : -1;
}

bool ChildSheet::set_Active(int index) {
    if (!book_ || index < 0 || index >= get_Count()) return false;
    // ChangeSelection sends no page-changed event, so the callback is called by hand below, even
    // when the tab was already shown.
    if (book_->GetSelection() != index) book_->ChangeSelection(static_cast<size_t>(index));
    if (activated_) activated_(index);
    return true;
}

void ChildSheet::set_ImageList(wxImageList* images) {
    if (book_) book_->SetImageList(images);
}

bool ChildSheet::set_Tab(int index, const std::u16string& text, int image) {
    if (!book_ || index < 0 || index >= get_Count()) return false;
    book_->SetPageText(static_cast<size_t>(index), to_Wx(text));
    book_->SetPageImage(static_cast<size_t>(index), image);
    return true;
}

std::u16string ChildSheet::get_TabText(int index) const {
    if (!book_ || index < 0 || index >= get_Count()) return {};
    return from_Wx(book_->GetPageText(static_cast<size_t>(index)));
}

int ChildSheet::get_TabImage(int index) const {
    if (!book_ || index < 0 || index >= get_Count()) return -1;
    return book_->GetPageImage(static_cast<size_t>(index));
}

}  // namespace ui
