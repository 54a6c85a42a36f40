// An embedded sheet of pages: a notebook inside another window (child style, no buttons). Each page is a
// child ui::Dialog built from its template into the book when it is added; the sheet never owns the page
// objects, it only lets the book drop a page's window when the page is removed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

class wxImageList;
class wxNotebook;

namespace ui {

class ChildSheet {
public:
    ChildSheet() = default;
    ~ChildSheet();
    ChildSheet(const ChildSheet&) = delete;
    ChildSheet& operator=(const ChildSheet&) = delete;

    // The notebook as a visible child of the parent; false without a parent.
    bool Create(HWND parent, int id = 0);
    bool IsWindow() const { return book_ != nullptr; }
    HWND hwnd() const;
    wxNotebook* book() const { return book_; }

    // Builds the page's window in the book and appends its tab; false when the page cannot be built.
    bool add_Page(Dialog* page, const std::u16string& title);
    // Takes the tab away and destroys the page's window; the page object stays the caller's.
    bool remove_Page(int index);
    int get_Count() const { return static_cast<int>(pages_.size()); }
    Dialog* get_Page(int index) const;
    int find_Page(const Dialog* page) const;

    // The tab shown; -1 when there is none.
    int get_Active() const;
    // Shows the tab (its page's window is there since add_Page); false for an index out of range.
    bool set_Active(int index);
    // Called after a tab became the shown one, by set_Active or by a click.
    void on_Activated(std::function<void(int)> callback) { activated_ = std::move(callback); }

    // The images of the tabs; the list stays the caller's.
    void set_ImageList(wxImageList* images);
    // The text and the image (-1: none) of a tab in one update.
    bool set_Tab(int index, const std::u16string& text, int image);
    std::u16string get_TabText(int index) const;
    int get_TabImage(int index) const;

private:
    wxNotebook* book_ = nullptr;
    std::vector<Dialog*> pages_;
    std::function<void(int)> activated_;
};

}  // namespace ui
