/*
 * Follows the mouse over a tree, remembers the item under it in hot_ and feeds the events to the
 * tip window. The tip answers by sending a message back to this window, where WindowProc passes it
 * to need_Item, which builds the information from the object attached to hot_. So hot_ has to be
 * current before an event is relayed to the tip.
 */
#include "TavDlgX/tooltips/CTipTreeCtrl.h"

#include <wx/dcbuffer.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/tooltips/TipItems.h"
#include "platform/com/IObjectInfo.h"

CTipTreeCtrl::CTipTreeCtrl() = default;

CTipTreeCtrl::~CTipTreeCtrl() = default;

void CTipTreeCtrl::attach_Tree(wxTreeCtrl* tree) {
    attach(tree);
    // Painted in one piece off screen: no separate erase, no flicker.
    tree->SetBackgroundStyle(wxBG_STYLE_PAINT);
    tree->SetDoubleBuffered(true);
    for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEAVE_WINDOW}) {
        Bind(wxEventTypeTag<wxMouseEvent>(type), [this](wxMouseEvent& event) {
            on_Mouse(event.GetEventType(), event.GetPosition());
            // Skipping lets the tree go on to handle the event itself; without it, selecting and
            // expanding by mouse would stop.
            event.Skip();
        });
    }
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        hide_Tip();
        event.Skip();
    });
}

wxTreeCtrl* CTipTreeCtrl::tree() const {
    return static_cast<wxTreeCtrl*>(wx());
}

int CTipTreeCtrl::hide_Tip() {
    tip_.hide();
    return 0;
}

void CTipTreeCtrl::set_Up() {
    // The tip window is made at the first mouse event that finds a tree. Without a tree the flag
    // stays false, so a later event tries again.
    if (setUp_ || !tree()) return;
    setUp_ = true;
    tip_.create_Window(tree());
    tip_.add_Tool(tree(), ui::kCallbackText);
    tip_.set_Font(tree()->GetFont());
}

void CTipTreeCtrl::on_Mouse(wxEventType type, wxPoint client) {
    set_Up();
    if (!tree()) return;
    int flags = 0;
    const wxTreeItemId item = tree()->HitTest(client, flags);
    // The old tip is hidden before the event is relayed. Hiding releases its picture, so the next
    // showing asks need_Item about the new item; moving within one item keeps the tip.
    if (item != hot_) {
        hot_ = item;
        hide_Tip();
    }
    tip_.relay_Event(type, tree()->ClientToScreen(client));
}

HRESULT CTipTreeCtrl::need_Item(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!hot_.IsOk() || !tree()) return E_FAIL;
    auto* data = dynamic_cast<ObjectData*>(tree()->GetItemData(hot_));
    if (!data || !data->object) return E_FAIL;
    // This interface does not go straight to the object, because make_TipItem prefers its own
    // person and family items to what the object offers itself.
    if (iid == com::iid_of<IObjectInfo>)
        return tavdlgx::make_TipItem(data->object.Get(), reinterpret_cast<IObjectInfo**>(out));
    return data->object->QueryInterface(iid, out);
}

bool CTipTreeCtrl::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    if (message == tavdlgx::registered().toolTipNeedItem) {
        const IID* iid = reinterpret_cast<const IID*>(w);
        void** out = reinterpret_cast<void**>(l);
        // Returning true marks the message as handled; the HRESULT travels in result. The WPARAM
        // is the address of the interface id and the LPARAM the address of the caller's pointer.
        result = iid && out ? need_Item(*iid, out) : E_POINTER;
        return true;
    }
    if (message == WM_NOTIFY) {
        // Every tool-tip text request gets the same text.
        auto* header = reinterpret_cast<NMHDR*>(l);
        if (header && header->code == ui::TTN_NEEDTEXTW) {
            auto* request = reinterpret_cast<ui::ToolTextRequest*>(header);
            request->text = u"ToolTip text";
            result = 0;
            return true;
        }
    }
    return Window::WindowProc(message, w, l, result);
}
