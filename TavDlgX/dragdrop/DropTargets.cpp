/*
 * Turns OLE drag events on a dialog's window into highlighting, scrolling and one call to the
 * owner's sink. CWindowDropTarget runs the common sequence and calls the on_ hooks and fill_Item,
 * through which the list, tree and edit kinds add what their control needs. DragEnter resets the
 * remembered item or reads the selection, DragOver follows the mouse in lists and trees, and Drop
 * clears the marks on screen before fill_Item passes the remembered value to drop_Data. Controls
 * are held as window handles and looked up at each use. A target has to be attached before it is
 * registered, which the factories see to.
 */
#include "TavDlgX/dragdrop/DropTargets.h"

#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>

#include "TavDlgX/dragdrop/COleDropSourcePerson.h"
#include "platform/com/hresult.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"

namespace {

// A failed dynamic_cast gives null, so a handle that belongs to another kind of control ends in a
// null that the callers test for.
template <class Control>
Control* control_Of(HWND window) {
    return dynamic_cast<Control*>(ui::window_Of(window));
}

// OLE reports the mouse in screen coordinates, while row rectangles, hit tests and client sizes
// use the control's own.
wxPoint client_Point(wxWindow* window, POINTL point) {
    return window->ScreenToClient(wxPoint(point.x, point.y));
}

// The visible row under the point, in the list's client coordinates as its row rectangles give them; -1
// for none.
long row_At(wxListCtrl* list, const wxPoint& at) {
    const long first = std::max(0L, list->GetTopItem());
    // One row more than a full page, because the bottom row may be only partly visible: with 50
    // rows, 10 to a page and row 20 on top, rows 20 to 30 are tested.
    const long last = std::min<long>(list->GetItemCount(), first + list->GetCountPerPage() + 1);
    for (long row = first; row < last; ++row) {
        wxRect rect;
        if (list->GetItemRect(row, rect) && rect.Contains(at)) return row;
    }
    return -1;
}

// Where the point lies outside the control's rows: above, below, or right of them over the scroll bar.
enum class Edge { none, above, below, right };

// Height is tested first, so a corner counts as above or below. A point left of the control at the
// height of its rows gives none and does not scroll.
Edge edge_Of(wxWindow* control, const wxPoint& at) {
    const wxSize client = control->GetClientSize();
    if (at.y < 0) return Edge::above;
    if (at.y >= client.y) return Edge::below;
    if (at.x >= client.x) return Edge::right;
    return Edge::none;
}

// The scroll position one step on at an edge, or proportional to the point's height beside the rows.
int scrolled_Position(Edge edge, int current, int minimum, int maximum, int y, int height) {
    // From 5, below gives 6 and above gives 4. Beside the rows, y = 50 in a height of 200 with a
    // range of 0 to 40 gives MulDiv(50, 40, 200) = 10.
    int position = current;
    if (edge == Edge::below)
        ++position;
    else if (edge == Edge::above)
        --position;
    else if (height > 0)
        position = MulDiv(y, maximum - minimum, height) + minimum;
    // std::clamp requires its low bound not to exceed the high one; the inner max keeps that true
    // when the content fits and maximum falls below minimum.
    return std::clamp(position, minimum, std::max(minimum, maximum));
}

// The attach step comes in as a callable because the kinds need different handles.
template <class Target, class Attach>
HRESULT create_Target(IDropRegistrar** out, IUnknown* outer, const Attach& attach) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    ComPtr<Target> target = com::make_object<Target>();
    if (!target) return E_OUTOFMEMORY;
    attach(*target);
    // The query takes the caller's reference and the local one ends with the function, so a failed
    // query also frees the object.
    return target->QueryInterface(IID_PPV_ARGS(out));
}

}  // namespace

// Ctrl with Shift has to be tested before Ctrl alone, which would match both. Shift alone links,
// as no key does.
DWORD drop_Effect(DWORD keys) {
    if ((keys & MK_CONTROL) && (keys & MK_SHIFT)) return DROPEFFECT_MOVE;
    if (keys & MK_CONTROL) return DROPEFFECT_COPY;
    return DROPEFFECT_LINK;
}

// ---- the plain kind

CWindowDropTarget::~CWindowDropTarget() {
    revoke_DropTarget();
}

// detach is virtual, so a derived target also clears its control handle and item here;
// attach_Control therefore stores its handle only after this call. The revoke inside still needs
// the old target_, so the new window is set afterwards.
void CWindowDropTarget::attach(HWND target, IDropSink* sink) {
    detach();
    target_ = target;
    sink_ = sink;
}

void CWindowDropTarget::detach() {
    revoke_DropTarget();
    target_ = nullptr;
}

HRESULT CWindowDropTarget::get_DropHelper(IUnknown** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

HRESULT CWindowDropTarget::register_DropTarget() {
    // OLE refuses a second registration for the same window, so an earlier one has to go first.
    revoke_DropTarget();
    HRESULT hr = RegisterDragDrop(target_, static_cast<IDropTarget*>(this));
    registered_ = SUCCEEDED(hr);
    return hr;
}

HRESULT CWindowDropTarget::revoke_DropTarget() {
    if (!registered_) return S_OK;
    // Cleared before the call: RevokeDragDrop releases OLE's reference, and if that was the last
    // one, the destructor comes back here and must find nothing to revoke.
    registered_ = false;
    return RevokeDragDrop(target_);
}

void CWindowDropTarget::highlight(bool on) {
    highlighted_ = on;
    if (wxWindow* window = ui::window_Of(target_)) window->Refresh();
}

HRESULT CWindowDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    if (!effect) return E_POINTER;
    on_Enter();
    data_ = data;
    highlight(true);
    const CLIPFORMAT* formats = nullptr;
    // Stays none without data, without a sink or without a matching format, which tells the source
    // that nothing can be dropped here.
    DWORD offered = DROPEFFECT_NONE;
    if (data && sink_ && SUCCEEDED(sink_->get_DropFormats(&formats)) && formats)
        for (; *formats; ++formats) {
            FORMATETC format{*formats, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            // The first format available as global memory decides and the rest are not asked. The
            // test is for S_OK itself, since S_FALSE would also pass as success.
            if (data->QueryGetData(&format) == S_OK) {
                offered = drop_Effect(keys);
                break;
            }
        }
    *effect = offered;
    (void)point;
    return S_OK;
}

HRESULT CWindowDropTarget::DragOver(DWORD keys, POINTL point, DWORD* effect) {
    if (!effect) return E_POINTER;
    on_Over(keys, point, effect);
    return S_OK;
}

HRESULT CWindowDropTarget::DragLeave() {
    on_Leave();
    data_ = nullptr;
    highlight(false);
    return S_OK;
}

HRESULT CWindowDropTarget::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    if (!effect) return E_POINTER;
    // Takes the marks off the screen but leaves the item or selection bounds, which fill_Item
    // reads below.
    on_Drop();
    // The drag's picture goes before the drop's work opens any question.
    end_DragImage();
    data_ = nullptr;
    highlight(false);
    // The point stays in screen coordinates; item remains -1 unless fill_Item has something to
    // report.
    DropInfo info{keys, point.x, point.y, target_, -1};
    fill_Item(info);
    *effect = DROPEFFECT_NONE;
    if (!sink_) return E_FAIL;
    return sink_->drop_Data(data, &info, effect);
}

// ---- list view

void CListDropTarget::attach_Control(HWND list, HWND target, IDropSink* sink) {
    attach(target, sink);
    list_ = list;
}

void CListDropTarget::detach() {
    CWindowDropTarget::detach();
    item_ = -1;
    list_ = nullptr;
}

void CListDropTarget::set_Highlight(LONG item) {
    auto* list = control_Of<wxListCtrl>(list_);
    if (!list || item == item_) return;
    // Rows may have been removed since the last move, so the old index is checked against the
    // count before it is used.
    if (item_ >= 0 && item_ < list->GetItemCount()) list->SetItemState(item_, 0, wxLIST_STATE_DROPHILITED);
    if (item >= 0) list->SetItemState(item, wxLIST_STATE_DROPHILITED, wxLIST_STATE_DROPHILITED);
    item_ = item;
}

void CListDropTarget::on_Drop() {
    // The row keeps its number for the drop; only its highlight goes.
    const LONG item = item_;
    set_Highlight(-1);
    item_ = item;
}

void CListDropTarget::on_Over(DWORD keys, POINTL point, DWORD* effect) {
    auto* list = control_Of<wxListCtrl>(list_);
    if (!list) return;
    if (list->GetItemCount() == 0) {
        *effect = DROPEFFECT_COPY;
        return;
    }
    const wxPoint at = client_Point(list, point);
    const long hit = row_At(list, at);
    set_Highlight(hit >= 0 ? static_cast<LONG>(hit) : -1);
    *effect = hit >= 0 ? drop_Effect(keys) : DROPEFFECT_COPY;
    const Edge edge = edge_Of(list, at);
    if (edge == Edge::none) return;
    // Positions count rows: the top row runs from the first to the last that still fills a page.
    const int current = static_cast<int>(list->GetTopItem());
    // With 50 rows and 20 to a page the last top row is 30; a list that fits on one page gives 0.
    const int last = std::max(0, list->GetItemCount() - list->GetCountPerPage());
    const int position = scrolled_Position(edge, current, 0, last, at.y, list->GetClientSize().y);
    wxRect row;
    // ScrollList takes pixels in report view, so the step in rows is multiplied by the height of
    // row 0, which stands for every row: two rows of 18 pixels scroll by 36.
    if (position != current && list->GetItemRect(0, row, wxLIST_RECT_LABEL))
        list->ScrollList(0, (position - current) * row.height);
    *effect |= DROPEFFECT_SCROLL;
}

void CListDropTarget::on_Leave() {
    set_Highlight(-1);
}

void CListDropTarget::fill_Item(DropInfo& info) {
    if (item_ >= 0) info.item = item_;
}

// ---- tree view

void CTreeDropTarget::attach_Control(HWND tree, HWND target, IDropSink* sink) {
    attach(target, sink);
    tree_ = tree;
}

void CTreeDropTarget::detach() {
    CWindowDropTarget::detach();
    item_ = 0;
    tree_ = nullptr;
}

// Items are kept as the pointer inside wxTreeItemId, and 0 stands for no item.
void CTreeDropTarget::set_Highlight(LONG_PTR item) {
    auto* tree = control_Of<wxTreeCtrl>(tree_);
    if (!tree || item == item_) return;
    if (item_) tree->SetItemDropHighlight(wxTreeItemId(reinterpret_cast<void*>(item_)), false);
    if (item) tree->SetItemDropHighlight(wxTreeItemId(reinterpret_cast<void*>(item)), true);
    item_ = item;
}

void CTreeDropTarget::on_Over(DWORD keys, POINTL point, DWORD* effect) {
    auto* tree = control_Of<wxTreeCtrl>(tree_);
    if (!tree) return;
    if (tree->GetCount() == 0) {
        *effect = DROPEFFECT_COPY;
        return;
    }
    const wxPoint at = client_Point(tree, point);
    int flags = 0;
    const wxTreeItemId hit = tree->HitTest(at, flags);
    set_Highlight(hit.IsOk() ? reinterpret_cast<LONG_PTR>(hit.GetID()) : 0);
    *effect = hit.IsOk() ? drop_Effect(keys) : DROPEFFECT_COPY;
    const Edge edge = edge_Of(tree, at);
    if (edge != Edge::none) {
        const int current = tree->GetScrollPos(wxVERTICAL);
        // A range of 100 with a thumb of 20 gives 80, the position that shows the last page.
        const int maximum = tree->GetScrollRange(wxVERTICAL) - tree->GetScrollThumb(wxVERTICAL);
        const int position = scrolled_Position(edge, current, 0, maximum, at.y, tree->GetClientSize().y);
        if (position != current) tree->ScrollLines(position - current);
        *effect |= DROPEFFECT_SCROLL;
    }
    // A collapsed item opens while the mouse is on its button; nothing is dropped there.
    if (hit.IsOk() && (flags & wxTREE_HITTEST_ONITEMBUTTON) && !tree->IsExpanded(hit)) {
        // This comes last so that none replaces the effect chosen above, the scroll flag included.
        tree->Expand(hit);
        *effect = DROPEFFECT_NONE;
    }
}

void CTreeDropTarget::on_Leave() {
    set_Highlight(0);
}

void CTreeDropTarget::on_Drop() {
    // set_Highlight resets item_ to 0, so the value is put back for fill_Item; the next on_Enter
    // clears it.
    const LONG_PTR item = item_;
    set_Highlight(0);
    item_ = item;
}

void CTreeDropTarget::fill_Item(DropInfo& info) {
    // A 0 is not passed on, so the sink sees -1 for no item, as it does with a list.
    if (item_) info.item = item_;
}

// ---- edit field

void CEditDropTarget::attach_Control(HWND edit, HWND target, IDropSink* sink) {
    attach(target, sink);
    edit_ = edit;
}

void CEditDropTarget::detach() {
    CWindowDropTarget::detach();
    start_ = end_ = 0;
    edit_ = nullptr;
}

void CEditDropTarget::on_Enter() {
    if (auto* edit = control_Of<wxTextCtrl>(edit_)) edit->GetSelection(&start_, &end_);
}

// Serves leaving and dropping alike, since the inherited on_Drop calls on_Leave. start_ and end_
// are only read, so fill_Item can still use them.
void CEditDropTarget::restore_Selection() {
    auto* edit = control_Of<wxTextCtrl>(edit_);
    if (!edit) return;
    // The caret first: moving it to the end would collapse the selection.
    edit->ShowPosition(end_);
    edit->SetSelection(start_, end_);
}

void CEditDropTarget::fill_Item(DropInfo& info) {
    // Each position keeps its low 16 bits: a selection from 3 to 7 gives 0x00070003, a bare caret
    // at 5 gives 0x00050005.
    info.item = static_cast<LONG_PTR>((start_ & 0xFFFF) | ((end_ & 0xFFFF) << 16));
}

// ---- factories

HRESULT create_WindowDropTarget(IDropRegistrar** out, HWND target, IDropSink* sink, IUnknown* outer) {
    return create_Target<CWindowDropTarget>(out, outer,
                                            [&](CWindowDropTarget& t) { t.attach(target, sink); });
}

HRESULT create_SubclassDropTarget(IDropRegistrar** out, HWND target, HWND hooked, IDropSink* sink,
                                  IUnknown* outer) {
    // No painting hook is needed without drag images: the hooked window is the target's own business.
    (void)hooked;
    return create_Target<CWindowDropTarget>(out, outer,
                                            [&](CWindowDropTarget& t) { t.attach(target, sink); });
}

HRESULT create_ListDropTarget(IDropRegistrar** out, HWND target, HWND list, IDropSink* sink,
                              IUnknown* outer) {
    // attach_Control takes the control first and the window second, the reverse of this factory's
    // parameters. Both are HWND, so the compiler would not notice a swap.
    return create_Target<CListDropTarget>(out, outer,
                                          [&](CListDropTarget& t) { t.attach_Control(list, target, sink); });
}

HRESULT create_TreeDropTarget(IDropRegistrar** out, HWND target, HWND tree, IDropSink* sink,
                              IUnknown* outer) {
    return create_Target<CTreeDropTarget>(out, outer,
                                          [&](CTreeDropTarget& t) { t.attach_Control(tree, target, sink); });
}

HRESULT create_EditDropTarget(IDropRegistrar** out, HWND target, HWND edit, IDropSink* sink,
                              IUnknown* outer) {
    return create_Target<CEditDropTarget>(out, outer,
                                          [&](CEditDropTarget& t) { t.attach_Control(edit, target, sink); });
}
