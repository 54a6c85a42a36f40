/*
 * Lets an item with its whole subtree be dragged out of a tree and dropped into this or another
 * one. begin_Drag turns the subtree into a byte string of records, runs the OLE drag to its end
 * and deletes the original after a move. On the receiving side the drop target forwards to
 * drag_Enter, drag_Over, drag_Leave and drop, and drop rebuilds the items from the records. Both
 * sides can be the same control: dragging_ and dragged_ then have to survive the drop until
 * begin_Drag has finished. The parent hears of the steps by notifications and can refuse the start
 * and the drop.
 */
#include "TavDlgX/treedrag/CTreeCtrlDragDrop.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/dragdrop/DropTargets.h"
#include "platform/com/ComObject.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Notify.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dragdrop/DragImage.h"
#include "platform/ui/treeview.h"

namespace {

constexpr DWORD kLeftButton = 0x0001;  // MK_LBUTTON
// The drag image's point on the pointer, and the room between an item's icon and its text in it.
constexpr int kHotSpot = 8;
constexpr int kIconGap = 2;

class CItemParam final : public wxTreeItemData {
public:
    explicit CItemParam(LPARAM value) : value(value) {}
    LPARAM value;
};

CLIPFORMAT drag_Format() {
    return static_cast<CLIPFORMAT>(tavdlgx::registered().treeDragFormat);
}

}  // namespace

// The control's drop target; it outlives the control only as long as OLE holds it, and then answers nothing.
class CTreeCtrlDragDrop::CDropTarget final : public com::ComObject<IDropTarget> {
public:
    explicit CDropTarget(CTreeCtrlDragDrop* tree) : tree_(tree) {}
    void detach() { tree_ = nullptr; }
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        // Tested before the tree, because refuse writes through the pointer.
        if (!effect) return E_INVALIDARG;
        if (!tree_) return refuse(effect);
        return tree_->drag_Enter(data, keys, point, effect);
    }
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        if (!tree_) return refuse(effect);
        return tree_->drag_Over(keys, point, effect);
    }
    HRESULT DragLeave() override { return tree_ ? tree_->drag_Leave() : S_OK; }
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        if (!tree_) return refuse(effect);
        return tree_->drop(data, keys, point, effect);
    }

private:
    static HRESULT refuse(DWORD* effect) {
        *effect = DROPEFFECT_NONE;
        // Success with no effect tells OLE that nothing can be dropped here, without reporting an
        // error for the drag.
        return S_OK;
    }
    // Held without a reference: the control owns the target, and detach clears this pointer when
    // the control goes.
    CTreeCtrlDragDrop* tree_;
};

// The drag goes on while the left button is down; Esc cancels it. The standard cursors show, and the drag
// image follows the pointer while a drop would do something.
class CTreeCtrlDragDrop::CDropSource final : public com::ComObject<IDropSource> {
public:
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        // Escape comes first, so it cancels even while the button is still down. Otherwise keys
        // 0x0001 continues the drag, and keys 0, the button released, drops.
        if (escape) return DRAGDROP_S_CANCEL;
        return keys & kLeftButton ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD effect) override {
        ui::move_DragImage(wxGetMousePosition());
        ui::show_DragImage(effect != DROPEFFECT_NONE);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
};

CTreeCtrlDragDrop::CTreeCtrlDragDrop(wxWindow* parent, int id, long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 style | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT) {
    // The root is hidden but has to exist from the start, since items without a parent of their
    // own are put under it.
    AddRoot(wxString());
    target_ = com::make_object<CDropTarget>(this);
    // The result is kept so that the destructor revokes only a registration that was made.
    registered_ = SUCCEEDED(RegisterDragDrop(ui::hwnd_Of(this), target_.Get()));
    Bind(wxEVT_TREE_BEGIN_DRAG, &CTreeCtrlDragDrop::on_BeginDrag, this);
}

CTreeCtrlDragDrop::~CTreeCtrlDragDrop() {
    if (registered_) RevokeDragDrop(ui::hwnd_Of(this));
    // Others may still hold the target after the revoking, so it is cut off from the control
    // before the control's memory goes.
    target_->detach();
}

IDropTarget* CTreeCtrlDragDrop::drop_Target() const {
    return target_.Get();
}

wxTreeItemId CTreeCtrlDragDrop::append_Item(const wxTreeItemId& parent, const wxString& text, int image,
                                            LPARAM data) {
    // An invalid parent means the top level. The tree owns the CItemParam and deletes it together
    // with the item.
    return AppendItem(parent.IsOk() ? parent : GetRootItem(), text, image, image, new CItemParam(data));
}

LPARAM CTreeCtrlDragDrop::item_Data(const wxTreeItemId& item) const {
    // An item without data, or with data of another class, gives a null pointer and so 0, which
    // cannot be told from a stored 0.
    const auto* param = item.IsOk() ? dynamic_cast<const CItemParam*>(GetItemData(item)) : nullptr;
    return param ? param->value : 0;
}

std::vector<wxTreeItemId> CTreeCtrlDragDrop::children_Of(const wxTreeItemId& item) const {
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    // The cookie carries the place in the enumeration from call to call and must go back
    // unchanged. The result is a copy of the ids in display order.
    for (wxTreeItemId child = GetFirstChild(item.IsOk() ? item : GetRootItem(), cookie); child.IsOk();
         child = GetNextChild(item.IsOk() ? item : GetRootItem(), cookie))
        children.push_back(child);
    return children;
}

wxTreeItemId CTreeCtrlDragDrop::item_At(POINTL screen) const {
    int flags = 0;
    const wxTreeItemId item = HitTest(ScreenToClient(wxPoint(screen.x, screen.y)), flags);
    // A point beside or below the items counts as no item, so a drop there goes to the end of the
    // top level instead of before a nearby item.
    if (!item.IsOk() || item == GetRootItem() ||
        (flags & (wxTREE_HITTEST_NOWHERE | wxTREE_HITTEST_ABOVE | wxTREE_HITTEST_BELOW |
                  wxTREE_HITTEST_TOLEFT | wxTREE_HITTEST_TORIGHT)))
        return {};
    return item;
}

// ---- notifications

TVITEMW CTreeCtrlDragDrop::item_Info(const wxTreeItemId& item) const {
    TVITEMW info{};
    // The zero mask of the empty structure tells the receiver that no field is valid.
    if (!item.IsOk()) return info;
    info.mask = TVIF_HANDLE | TVIF_PARAM;
    info.hItem = static_cast<HTREEITEM>(item.GetID());
    info.lParam = item_Data(item);
    return info;
}

LRESULT CTreeCtrlDragDrop::notify(UINT code, DWORD action, const TVITEMW& oldItem, const TVITEMW& newItem) {
    NMTREEVIEWW info{};
    info.hdr.code = code;
    info.action = action;
    info.itemOld = oldItem;
    info.itemNew = newItem;
    // The parent's answer counts only for kBeginDrag and kBeforeDrop, where a negative value
    // refuses; for the other codes it is ignored.
    return ui::send_Notify(ui::hwnd_Of(this), info.hdr);
}

// ---- the drag out

void CTreeCtrlDragDrop::on_BeginDrag(wxTreeEvent& event) {
    // Not allowed: the toolkit's own drag of the item stays off; ours runs to its end here.
    event.Veto();
    if (event.GetItem().IsOk()) begin_Drag(event.GetItem());
}

DWORD CTreeCtrlDragDrop::begin_Drag(const wxTreeItemId& item) {
    // DoDragDrop handles messages while it runs, so a second drag could start inside the first;
    // dragging_ keeps it out.
    if (!item.IsOk() || item == GetRootItem() || dragging_) return DROPEFFECT_NONE;
    dragged_ = item;
    set_Highlight({});
    dragging_ = true;
    droppedHere_ = false;
    // Filled now, because after a move the item may be gone and its data can no longer be read for
    // the closing notifications.
    const TVITEMW draggedInfo = item_Info(item);
    if (notify(kBeginDrag, 0, draggedInfo, {}) < 0) {
        reset_Drag();
        return DROPEFFECT_NONE;
    }
    // Without an image nothing is dragged.
    const wxBitmap image = drag_Image(item);
    if (!image.IsOk() || !ui::begin_DragImage(image, wxPoint(kHotSpot, kHotSpot))) {
        reset_Drag();
        return DROPEFFECT_NONE;
    }
    ui::move_DragImage(wxGetMousePosition());
    ui::show_DragImage(true);
    // The subtree is written out before the drag begins. A copy dropped inside the dragged item
    // therefore does not contain itself.
    const ComPtr<IDataObject> data = data_Object(item);
    auto source = com::make_object<CDropSource>();
    DWORD effect = DROPEFFECT_NONE;
    // A cancelled or failed drag counts as no effect, whatever the target last wrote, so the
    // original is not deleted and the parent is told of no effect.
    if (DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect) != DRAGDROP_S_DROP)
        effect = DROPEFFECT_NONE;
    // A drop here may have rebuilt the tree around the item; it is still ours to delete.
    if (effect == DROPEFFECT_MOVE && moveOnDrop_ && dragged_.IsOk()) Delete(dragged_);
    // Has to follow the deletion, which still needs dragged_.
    reset_Drag();
    Refresh();
    // The parent hears of the item as it was when the drag started, deleted or not.
    notify(kDragEnded, effect, draggedInfo, {});
    notify(kDragDone, effect, draggedInfo, {});
    ui::end_DragImage();
    return effect;
}

wxBitmap CTreeCtrlDragDrop::drag_Image(const wxTreeItemId& item) const {
    // The item's icon where the tree has images, then its text in grey; the rest is the mask's green.
    const wxImageList* images = GetImageList();
    const int index = GetItemImage(item, wxTreeItemIcon_Normal);
    // An item without an image has the index -1, and an index may also lie beyond the list; both
    // leave the icon out.
    const bool icon = images && index >= 0 && index < images->GetImageCount();
    const wxString text = GetItemText(item);
    wxMemoryDC measure;
    measure.SetFont(GetFont());
    const wxSize extent = text.empty() ? wxSize(0, 0) : measure.GetTextExtent(text);
    const wxSize iconSize = icon ? images->GetSize() : wxSize(0, 0);
    const int gap = icon && extent.x > 0 ? kIconGap : 0;
    // A 16 by 16 icon with a text of 40 by 13 gives 16 + 2 + 40 = 58 by 16 pixels; the text is
    // then drawn at x 18, y (16 - 13) / 2 = 1.
    const int width = iconSize.x + gap + extent.x, height = std::max(iconSize.y, extent.y);
    // With neither icon nor text there is no picture, and begin_Drag gives up on the invalid
    // bitmap.
    if (width <= 0 || height <= 0) return wxBitmap();
    const wxColour green(0, 255, 0);
    wxBitmap bitmap(width, height, 24);
    {
        // The inner block ends the drawing context, and so releases the bitmap, before the mask is
        // made from it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(green));
        dc.Clear();
        if (icon) dc.DrawBitmap(images->GetBitmap(index), 0, (height - iconSize.y) / 2, true);
        if (extent.x > 0) {
            dc.SetFont(GetFont());
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
            dc.DrawText(text, iconSize.x + gap, (height - extent.y) / 2);
        }
    }
    // Pixels of exactly this green become transparent. The bitmap takes over the mask and deletes
    // it.
    bitmap.SetMask(new wxMask(bitmap, green));
    return bitmap;
}

void CTreeCtrlDragDrop::reset_Drag() {
    dragging_ = false;
    droppedHere_ = false;
    dragged_ = wxTreeItemId();
}

std::string CTreeCtrlDragDrop::drag_Data(const wxTreeItemId& item) const {
    std::string bytes;
    // Grown in pages, as a shared memory file grows.
    bytes.reserve(4096);
    if (item.IsOk() && item != GetRootItem()) write_Subtree(bytes, item);
    return bytes;
}

void CTreeCtrlDragDrop::write_Subtree(std::string& out, const wxTreeItemId& item) const {
    // Pre-order without recursion: deep trees do not end the stack.
    std::vector<wxTreeItemId> pending{item};
    while (!pending.empty()) {
        // The last entry is the next item in pre-order. Its children go on top of what waits, so a
        // subtree is finished before the following sibling starts.
        const wxTreeItemId at = pending.back();
        pending.pop_back();
        const std::vector<wxTreeItemId> children = children_Of(at);
        treedrag::Record record;
        // Cut to 32 bits. insert_Record does not read it, so the rebuilt items do not depend on
        // it.
        record.handle = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(at.GetID()));
        // The mask names the bits this record speaks for: a bold bit of 0 then means "not bold"
        // and not "unknown".
        record.stateMask = TVIS_BOLD | TVIS_EXPANDED | TVIS_SELECTED;
        if (IsBold(at)) record.state |= TVIS_BOLD;
        if (!children.empty() && IsExpanded(at)) record.state |= TVIS_EXPANDED;
        if (IsSelected(at)) record.state |= TVIS_SELECTED;
        record.image = GetItemImage(at, wxTreeItemIcon_Normal);
        record.selectedImage = GetItemImage(at, wxTreeItemIcon_Selected);
        // The records lie flat one after the other; with their pre-order, this count is what lets
        // insert_Data find the nesting again.
        record.children = static_cast<int>(children.size());
        record.data = item_Data(at);
        record.text = ui::from_Wx(GetItemText(at));
        treedrag::write_Record(out, record);
        // Put on in reverse, so the first child is taken first. For A with the children B and C,
        // and D under B, the records come as A, B, D, C with the counts 2, 1, 0, 0.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

ComPtr<IDataObject> CTreeCtrlDragDrop::data_Object(const wxTreeItemId& item) const {
    return treedrag::make_DragData(drag_Format(), drag_Data(item));
}

// ---- the drop

wxTreeItemId CTreeCtrlDragDrop::insert_Record(const treedrag::Record& record, const wxTreeItemId& parent,
                                              long position) {
    const wxString text = ui::to_Wx(record.text);
    auto* param = new CItemParam(record.data);
    // A negative position appends; otherwise the item goes before the child that now has this
    // index.
    const wxTreeItemId item = position < 0
                                  ? AppendItem(parent, text, record.image, record.selectedImage, param)
                                  : InsertItem(parent, static_cast<size_t>(position), text, record.image,
                                               record.selectedImage, param);
    // Only bold is restored here. The expanded state has to wait until the children exist, and the
    // selected state is not applied.
    if (item.IsOk() && (record.stateMask & TVIS_BOLD) && (record.state & TVIS_BOLD)) SetItemBold(item);
    return item;
}

wxTreeItemId CTreeCtrlDragDrop::insert_Data(std::string_view bytes, const wxTreeItemId& target) {
    treedrag::RecordReader reader(bytes);
    std::optional<treedrag::Record> first = reader.next();
    if (!first) return {};
    // Before the target among its siblings; without one at the end of the top level.
    wxTreeItemId parent = GetRootItem();
    long position = -1;
    if (target.IsOk() && target != GetRootItem()) {
        parent = GetItemParent(target);
        // The index of the target becomes the new item's position: among A, B, C with the target B
        // it is 1, so the item lands between A and B. If the target is not found, -1 appends.
        const std::vector<wxTreeItemId> siblings = children_Of(parent);
        for (std::size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == target) position = static_cast<long>(i);
    }
    const wxTreeItemId top = insert_Record(*first, parent, position);
    // Each item takes as many child records as its count says, without recursion.
    struct Open {
        wxTreeItemId item;
        // Child records still to be read for this item.
        int remaining;
        bool expand;
    };
    std::vector<Open> open{{top, first->children, (first->state & TVIS_EXPANDED) != 0}};
    while (!open.empty()) {
        if (open.back().remaining <= 0) {
            // Expanding waits until the item's children are in, because an item without children
            // has nothing to expand. Inner items are thus expanded before outer ones.
            if (open.back().expand && ItemHasChildren(open.back().item)) Expand(open.back().item);
            open.pop_back();
            continue;
        }
        // Counted before the child is put on the stack, where it becomes the new last entry. With
        // the counts A 2, B 1, D 0, C 0, A falls to 1 and B opens, B falls to 0 and D opens; both
        // close, then A falls to 0 and takes C.
        --open.back().remaining;
        std::optional<treedrag::Record> record = reader.next();
        if (!record) {
            // Cut data: what arrived stays.
            open.resize(1);
            // Only the top item is left, with nothing more to read, so the next pass expands it if
            // needed and ends the loop. Items open further inside are not expanded.
            open.back().remaining = 0;
            continue;
        }
        const wxTreeItemId item = insert_Record(*record, open.back().item, -1);
        open.push_back({item, record->children, (record->state & TVIS_EXPANDED) != 0});
    }
    return top;
}

void CTreeCtrlDragDrop::set_Highlight(const wxTreeItemId& item) {
    // Repeated drag-over calls on the same item leave the highlight alone instead of switching it
    // off and on.
    if (highlighted_ == item) return;
    if (highlighted_.IsOk()) SetItemDropHighlight(highlighted_, false);
    highlighted_ = item;
    if (highlighted_.IsOk()) SetItemDropHighlight(highlighted_, true);
}

bool CTreeCtrlDragDrop::is_InsideDragged(const wxTreeItemId& item) const {
    if (!dragging_ || !dragged_.IsOk() || !item.IsOk()) return false;
    // The walk starts at the parent, so the dragged item itself does not count as inside. Dropped
    // onto itself it is inserted before itself, and a move that deletes the original leaves it in
    // the same place.
    for (wxTreeItemId up = GetItemParent(item); up.IsOk(); up = GetItemParent(up))
        if (up == dragged_) return true;
    return false;
}

DWORD CTreeCtrlDragDrop::effect_For(DWORD keys, const wxTreeItemId& target) const {
    DWORD effect = keys & MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    // A subtree moved into itself would be deleted with its source.
    if (effect == DROPEFFECT_MOVE && is_InsideDragged(target)) effect = DROPEFFECT_NONE;
    // allowed_ holds what the source permits. If that is only copy (1), a move (2) gives 2 & 1 =
    // 0, which is DROPEFFECT_NONE.
    return effect & allowed_;
}

HRESULT CTreeCtrlDragDrop::drag_Enter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    acceptable_ = treedrag::offers_Format(data, drag_Format());
    // On entry the value holds the effects the source permits; it is saved before the answer
    // overwrites it, and later calls are measured against it.
    allowed_ = *effect;
    if (!acceptable_) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    return drag_Over(keys, point, effect);
}

HRESULT CTreeCtrlDragDrop::drag_Over(DWORD keys, POINTL point, DWORD* effect) {
    if (!acceptable_) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    const wxTreeItemId item = item_At(point);
    // Over empty space the item is invalid and the highlight goes off, yet the drop stays possible
    // and means the end of the top level.
    set_Highlight(item);
    *effect = effect_For(keys, item);
    return S_OK;
}

HRESULT CTreeCtrlDragDrop::drag_Leave() {
    set_Highlight({});
    acceptable_ = false;
    return S_OK;
}

HRESULT CTreeCtrlDragDrop::drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    const bool acceptable = acceptable_ || treedrag::offers_Format(data, drag_Format());
    // Cleared before the first return, so the next drag has to prove its format again.
    acceptable_ = false;
    if (!acceptable) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Done before items are inserted or a source is deleted, while the highlighted id is still
    // valid.
    set_Highlight({});
    droppedHere_ = true;
    const wxTreeItemId target = item_At(point);
    *effect = effect_For(keys, target);
    // The parent is asked before the data is read, so a refusal leaves the tree unchanged.
    if (*effect == DROPEFFECT_NONE || notify(kBeforeDrop, *effect, {}, item_Info(target)) < 0) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    const std::optional<std::string> bytes = treedrag::read_Format(data, drag_Format());
    // Reporting no effect matters for a move: the source deletes its item on DROPEFFECT_MOVE, so a
    // failed insertion must not report one.
    if (!bytes || !insert_Data(*bytes, target).IsOk()) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // A drag of this very control cleans up when it ends.
    if (!dragging_) reset_Drag();
    Refresh();
    // The item told is the target the drop was aimed at, not the new one. In a drag within this
    // control the original still exists at this point.
    notify(kDropped, *effect, {}, item_Info(target));
    return S_OK;
}
