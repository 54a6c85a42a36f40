// Info tips by hit test: a window whose parts (list rows, tree items) each have a tip of their own. The
// provider names the part under a point and its text; the window's tool tip follows the mouse from part to
// part and disappears over a part without a text.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>

class wxListCtrl;
class wxMouseEvent;
class wxWindow;

namespace ui {

class ItemTips {
public:
    // The part under a client point (-1: none) and the tip of a part (empty: none).
    using HitTest = std::function<long(const wxPoint& point)>;
    using TipText = std::function<wxString(long part)>;

    // Follows the mouse over the window, which must outlive this object.
    ItemTips(wxWindow* window, HitTest hit, TipText text);
    // The rows of a report list; points are those of the list's inner window (get_Window), which holds the
    // rows.
    ItemTips(wxListCtrl* list, TipText text);
    ~ItemTips();
    ItemTips(const ItemTips&) = delete;
    ItemTips& operator=(const ItemTips&) = delete;

    // Moves the tip to the part under the point; the text shown there (empty: none).
    wxString track(const wxPoint& point);
    long get_Part() const { return part_; }
    wxWindow* get_Window() const { return window_; }
    // The window of a report list that holds its rows (the list itself where it has none apart).
    static wxWindow* rows_Window(wxListCtrl* list);

private:
    void on_Motion(wxMouseEvent& event);
    void on_Leave(wxMouseEvent& event);
    void show(const wxString& text);

    wxWindow* window_;
    HitTest hit_;
    TipText text_;
    long part_ = -1;
};

}  // namespace ui
