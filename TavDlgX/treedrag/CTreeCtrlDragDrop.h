// A tree control whose items, with their whole subtrees, move or copy by OLE drag and drop inside the tree
// or between two such trees. The items travel as drag data (TreeDragData.h) in the library's registered
// format "CTreeCtrlDragDrop::clipFormat". The parent hears every step as WM_NOTIFY with an NMTREEVIEWW and
// may refuse a drag (kBeginDrag) or a drop (kBeforeDrop) by answering a negative value. The top level is
// the children of a hidden root. A drag shows the item's picture at the pointer
// (its icon and its text in grey).
#pragma once

#include <string>
#include <vector>

#include <wx/treectrl.h>

#include "TavDlgX/treedrag/TreeDragData.h"
#include "platform/com/ComPtr.h"
#include "platform/com/dragdrop.h"
#include "platform/ui/treeview.h"
#include "platform/win/types.h"

class CTreeCtrlDragDrop : public wxTreeCtrl {
public:
    // The notification codes; the action carries the drop effect.
    static constexpr UINT kBeforeDrop = 0x2000, kDropped = 0x2001, kBeginDrag = 0x2002, kDragEnded = 0x2003,
                          kDragDone = 0x2004;

    CTreeCtrlDragDrop(wxWindow* parent, int id, long style = 0);
    ~CTreeCtrlDragDrop() override;

    // Whether a drag that ended as a move deletes the source item (by default it does).
    void set_MoveOnDrop(bool move) { moveOnDrop_ = move; }
    bool move_OnDrop() const { return moveOnDrop_; }

    // An item with its text, image (also as selected image) and item data, at the end of the parent's
    // children (an invalid parent: the top level).
    wxTreeItemId append_Item(const wxTreeItemId& parent, const wxString& text, int image, LPARAM data);
    LPARAM item_Data(const wxTreeItemId& item) const;
    // The children of the item in tree order (an invalid item: the top level).
    std::vector<wxTreeItemId> children_Of(const wxTreeItemId& item) const;
    void delete_Items() { DeleteChildren(GetRootItem()); }

    // A drag of the item, as the start of a drag with the mouse runs it; the effect it ended with.
    DWORD begin_Drag(const wxTreeItemId& item);
    // The item and its subtree as drag data, and that data rebuilt before the target (an invalid target:
    // at the end of the top level); the first item inserted, invalid when the data held none.
    std::string drag_Data(const wxTreeItemId& item) const;
    wxTreeItemId insert_Data(std::string_view bytes, const wxTreeItemId& target);
    // The drag data of the item as a data object in the tree's format.
    ComPtr<IDataObject> data_Object(const wxTreeItemId& item) const;

    // The drop target registered for the control.
    IDropTarget* drop_Target() const;
    wxTreeItemId highlighted() const { return highlighted_; }
    bool is_Dragging() const { return dragging_; }
    // The item at a screen point; invalid over empty space.
    wxTreeItemId item_At(POINTL screen) const;

private:
    class CDropTarget;
    class CDropSource;

    HRESULT drag_Enter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect);
    HRESULT drag_Over(DWORD keys, POINTL point, DWORD* effect);
    HRESULT drag_Leave();
    HRESULT drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect);

    DWORD effect_For(DWORD keys, const wxTreeItemId& target) const;
    void set_Highlight(const wxTreeItemId& item);
    // The picture of the item a drag shows: its icon (when the tree has images) and its text in grey on a
    // green mask; invalid when there is neither.
    wxBitmap drag_Image(const wxTreeItemId& item) const;
    void reset_Drag();
    TVITEMW item_Info(const wxTreeItemId& item) const;
    LRESULT notify(UINT code, DWORD action, const TVITEMW& oldItem, const TVITEMW& newItem);
    void write_Subtree(std::string& out, const wxTreeItemId& item) const;
    wxTreeItemId insert_Record(const treedrag::Record& record, const wxTreeItemId& parent, long position);
    bool is_InsideDragged(const wxTreeItemId& item) const;
    void on_BeginDrag(wxTreeEvent& event);

    bool moveOnDrop_ = true;
    ComPtr<CDropTarget> target_;
    bool registered_ = false;
    bool dragging_ = false;
    bool droppedHere_ = false;
    // The data entering holds the tree's format; the effects its source allows.
    bool acceptable_ = false;
    DWORD allowed_ = DROPEFFECT_NONE;
    wxTreeItemId dragged_;
    wxTreeItemId highlighted_;
};
