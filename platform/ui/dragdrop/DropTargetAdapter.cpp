/*
 * Carries the toolkit's drags to the OLE drop targets registered for windows. Toolkit events
 * become calls on the registered IDropTarget, and the effect it answers goes back as a toolkit
 * result. A drag begun in this process hands over its own data object through own_Drag; one from
 * outside gets a CToolkitData, which names its formats on entry and has bytes only after the drop.
 * effect_ carries the target's last answer between events, and leaving_ holds a leave back until
 * it is known whether a drop follows.
 */
#include "platform/ui/dragdrop/DropTargetAdapter.h"

#include <wx/dataobj.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/DataSource.h"
#include "platform/text/text.h"
#include "platform/ui/App.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/dragdrop/ClipboardAdapter.h"
#include "platform/ui/dragdrop/DragSource.h"
#include "platform/win/registered_names.h"

namespace ui {

namespace {

// The key state bits OLE passes to drop targets; they are or-ed together, so the left button with
// Control gives 0x0009.
constexpr DWORD kMkLeft = 0x0001, kMkRight = 0x0002, kMkShift = 0x0004, kMkControl = 0x0008,
                kMkMiddle = 0x0010;

// A drag of the toolkit as data: it offers the formats that the drag matched and, once dropped, answers
// them in global memory from the bytes the drag delivered.
class CToolkitData final : public com::DataSource<> {
public:
    CToolkitData(std::vector<CLIPFORMAT> offered, std::map<CLIPFORMAT, std::string> received)
        : offered_(std::move(offered)), received_(std::move(received)) {}
    HRESULT QueryGetData(FORMATETC* format) override {
        if (!format) return E_POINTER;
        // The format is matched before the medium: a known format asked for in another medium
        // gives DV_E_TYMED, an unknown one DV_E_FORMATETC.
        for (CLIPFORMAT offered : offered_)
            if (offered == format->cfFormat) return format->tymed & TYMED_HGLOBAL ? S_OK : DV_E_TYMED;
        return DV_E_FORMATETC;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        const HRESULT offered = QueryGetData(format);
        if (offered != S_OK) return offered;
        // Before the drop received_ is empty, so a format that QueryGetData accepts still fails
        // here. A null block also comes from bytes that do not convert, such as CF_TEXT with a
        // character outside Windows-1252.
        auto bytes = received_.find(format->cfFormat);
        HGLOBAL block = bytes == received_.end() ? nullptr : global_FromToolkit(bytes->first, bytes->second);
        if (!block) return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        // With no releasing object, the receiver owns the block and frees it itself.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }

private:
    std::vector<CLIPFORMAT> offered_;
    std::map<CLIPFORMAT, std::string> received_;
};

// The bytes a toolkit object of the composite holds (UTF-8 for text).
std::string toolkit_Bytes(wxDataObjectComposite& all, const wxDataFormat& format) {
    wxDataObjectSimple* object = all.GetObject(format);
    if (auto* text = dynamic_cast<wxTextDataObject*>(object)) return text->GetText().utf8_string();
    if (auto* custom = dynamic_cast<wxCustomDataObject*>(object))
        return std::string(static_cast<const char*>(custom->GetData()), custom->GetSize());
    // Also reached when the composite has no object for the format, since a cast of null gives
    // null.
    return {};
}

// What the toolkit is told of the target's effect. A drag of ours offers the toolkit copy and move only (the
// toolkit's drag source has no link): a link shows as a copy, and the drag still ends with the link.
wxDragResult toolkit_Result(DWORD effect) {
    // Only a pure link is changed: link with copy goes on to drag_Result, which answers copy
    // anyway.
    if (own_Drag() && (effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK)) == DROPEFFECT_LINK)
        return wxDragCopy;
    return drag_Result(effect);
}

// Gives the window an adapter while a target is registered for it, and none after. On the UI thread.
void sync_DropTarget(HWND window) {
    wxWindow* control = window_Of(window);
    // A posted call may run after the window has gone; then there is nothing to adapt.
    if (!control) return;
    ComPtr<IDropTarget> registered;
    const bool wanted = GetDropTarget(window, &registered) == S_OK;
    const bool adapted = dynamic_cast<DropTargetAdapter*>(control->GetDropTarget()) != nullptr;
    if (wanted && !adapted) control->SetDropTarget(new DropTargetAdapter(window, droppable_Formats()));
    // The toolkit deletes the adapter it held, which is why a leave still posted by OnLeave checks
    // that the adapter is alive.
    if (!wanted && adapted) control->SetDropTarget(nullptr);
}

// Registration may come from any thread; the window is looked at when the UI thread gets to it.
void registration_Changed(HWND window) {
    if (is_UiThread())
        sync_DropTarget(window);
    else
        UiDispatcher::instance().post([window] { sync_DropTarget(window); });
}

}  // namespace

wxDataFormat toolkit_Format(CLIPFORMAT format) {
    char16_t name[256] = {};
    // A format without a registered name gives the invalid format, which toolkit_Formats turns
    // into an empty list.
    if (GetClipboardFormatNameW(format, name, 256) <= 0) return wxDataFormat();
    return wxDataFormat(wxString::FromUTF8(text::to_Utf8(name)));
}

DWORD drag_Keys() {
    const wxMouseState state = wxGetMouseState();
    DWORD keys = 0;
    if (state.LeftIsDown()) keys |= kMkLeft;
    if (state.RightIsDown()) keys |= kMkRight;
    if (state.MiddleIsDown()) keys |= kMkMiddle;
    if (state.ShiftDown()) keys |= kMkShift;
    if (state.ControlDown()) keys |= kMkControl;
    return keys;
}

wxDragResult drag_Result(DWORD effect) {
    // The toolkit takes a single result, so the order decides when several bits are set: move with
    // copy (2 | 1 = 3) gives move.
    if (effect & DROPEFFECT_MOVE) return wxDragMove;
    if (effect & DROPEFFECT_COPY) return wxDragCopy;
    if (effect & DROPEFFECT_LINK) return wxDragLink;
    return wxDragNone;
}

DropTargetAdapter::DropTargetAdapter(HWND window, const std::vector<CLIPFORMAT>& formats)
    : window_(window), formats_(formats) {
    auto* all = new wxDataObjectComposite;
    for (CLIPFORMAT format : formats_)
        for (const wxDataFormat& toolkit : toolkit_Formats(format)) {
            // Several clipboard formats can share one toolkit format: CF_UNICODETEXT and CF_TEXT
            // both map to the toolkit's text, and the second finds the object already there.
            if (all->GetObject(toolkit)) continue;
            if (toolkit == wxDataFormat(wxDF_UNICODETEXT))
                all->Add(new wxTextDataObject);
            else
                all->Add(new wxCustomDataObject(toolkit));
        }
    // SetDataObject gives the composite to the base class, which deletes it; composite_ is only a
    // typed pointer for reading it.
    composite_ = all;
    SetDataObject(all);
}

// Looked up anew for each event, so a target revoked in the middle of a drag is not called again.
ComPtr<IDropTarget> DropTargetAdapter::target() const {
    ComPtr<IDropTarget> target;
    if (GetDropTarget(window_, &target) != S_OK) return nullptr;
    return target;
}

wxWindow* DropTargetAdapter::holder() const {
    // A composite control (a list under its header) passes the adapter on to an inner window, which gets
    // the drag's points.
    std::function<wxWindow*(wxWindow*)> find = [&](wxWindow* window) -> wxWindow* {
        // Searches depth first, children before the window itself, for the one window that holds
        // this very adapter.
        for (wxWindow* child : window->GetChildren())
            if (wxWindow* found = find(child)) return found;
        return window->GetDropTarget() == this ? window : nullptr;
    };
    wxWindow* window = window_Of(window_);
    if (!window) return nullptr;
    wxWindow* inner = find(window);
    return inner ? inner : window;
}

POINTL DropTargetAdapter::screen_Point(wxCoord x, wxCoord y) const {
    wxWindow* window = holder();
    // The toolkit's points are relative to the window holding the adapter, while OLE targets
    // expect screen coordinates.
    const wxPoint at = window ? window->ClientToScreen(wxPoint(x, y)) : wxPoint(x, y);
    return POINTL{at.x, at.y};
}

ComPtr<IDataObject> DropTargetAdapter::offered_Data(const wxDataFormat& matched, bool received) {
    std::vector<CLIPFORMAT> offered;
    std::map<CLIPFORMAT, std::string> bytes;
    for (CLIPFORMAT format : formats_) {
        const std::vector<wxDataFormat> toolkit = toolkit_Formats(format);
        // One match can offer several formats: a drag matched as text offers both CF_UNICODETEXT
        // and CF_TEXT, but not CF_HDROP. An invalid match offers nothing.
        if (matched.GetType() == wxDF_INVALID || toolkit.empty() || toolkit.front() != matched) continue;
        offered.push_back(format);
        if (received) bytes[format] = toolkit_Bytes(*composite_, matched);
    }
    return com::make_object<CToolkitData>(std::move(offered), std::move(bytes));
}

DWORD DropTargetAdapter::enter(IDataObject* data, DWORD keys, POINTL point) {
    const OwnDrag* own = own_Drag();
    // The target gets the permitted effects here and overwrites them with its choice. A drag of
    // ours is limited to what its source allowed; for one from outside all three are offered.
    effect_ = own ? own->allowed : DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    ComPtr<IDropTarget> drop = target();
    if (!drop || FAILED(drop->DragEnter(data, keys, point, &effect_))) effect_ = DROPEFFECT_NONE;
    return effect_;
}

DWORD DropTargetAdapter::over(DWORD keys, POINTL point) {
    ComPtr<IDropTarget> drop = target();
    if (!drop || FAILED(drop->DragOver(keys, point, &effect_))) effect_ = DROPEFFECT_NONE;
    return effect_;
}

void DropTargetAdapter::leave() {
    if (ComPtr<IDropTarget> drop = target()) drop->DragLeave();
    effect_ = DROPEFFECT_NONE;
}

DWORD DropTargetAdapter::drop(IDataObject* data, DWORD keys, POINTL point, HRESULT* result) {
    // Works on a copy, because effect_ is reset for the next drag while the target's answer is
    // still to be returned.
    DWORD effect = effect_;
    ComPtr<IDropTarget> drop = target();
    // The target may have been revoked since the drag entered; the caller then gets an error and
    // no effect.
    HRESULT hr = drop ? drop->Drop(data, keys, point, &effect) : DRAGDROP_E_NOTREGISTERED;
    if (FAILED(hr)) effect = DROPEFFECT_NONE;
    if (result) *result = hr;
    effect_ = DROPEFFECT_NONE;
    return effect;
}

wxDragResult DropTargetAdapter::OnEnter(wxCoord x, wxCoord y, wxDragResult) {
    // A leave still waiting is delivered first, so the target gets DragLeave before the next
    // DragEnter; the posted call then finds the flag cleared and does nothing.
    if (leaving_) {
        leaving_ = false;
        leave();
    }
    // A drag of ours brings its data object itself.
    const OwnDrag* own = own_Drag();
    const ComPtr<IDataObject> data =
        own ? ComPtr<IDataObject>(own->data) : offered_Data(GetMatchingPair(), false);
    return toolkit_Result(enter(data.Get(), drag_Keys(), screen_Point(x, y)));
}

wxDragResult DropTargetAdapter::OnDragOver(wxCoord x, wxCoord y, wxDragResult) {
    return toolkit_Result(over(drag_Keys(), screen_Point(x, y)));
}

void DropTargetAdapter::OnLeave() {
    // The toolkit reports leaving also right before a drop: the target hears of it only when no drop
    // follows.
    leaving_ = true;
    UiDispatcher::instance().post([this, alive = std::weak_ptr<bool>(alive_)] {
        // The expiry test must come first, since leaving_ may be read only while the adapter
        // exists. A cleared flag means that OnEnter or OnDrop has dealt with the leave.
        if (alive.expired() || !leaving_) return;
        leaving_ = false;
        leave();
    });
}

bool DropTargetAdapter::OnDrop(wxCoord, wxCoord) {
    // Cancels the leave posted just before the drop.
    leaving_ = false;
    // True makes the toolkit go on to OnData. A target that refused the drag gets DragLeave
    // instead of Drop.
    if (effect_ != DROPEFFECT_NONE) return true;
    leave();
    return false;
}

wxDragResult DropTargetAdapter::OnData(wxCoord x, wxCoord y, wxDragResult) {
    if (OwnDrag* own = own_Drag()) {
        // The target's answer is the drag's effect.
        own->effect = drop(own->data, drag_Keys(), screen_Point(x, y));
        // Makes DoDragDrop take own->effect over the toolkit's result: for a link the toolkit is
        // told copy, yet the drag ends with DROPEFFECT_LINK.
        own->dropped = true;
        return toolkit_Result(own->effect);
    }
    // Fills the composite with the dropped bytes, so it must come before offered_Data reads them.
    // On failure the target hears a leave, which closes its DragEnter.
    if (!GetData()) {
        leave();
        return wxDragNone;
    }
    return drag_Result(drop(offered_Data(GetMatchingPair(), true).Get(), drag_Keys(), screen_Point(x, y)));
}

bool accept_Drops(HWND window, const std::vector<CLIPFORMAT>& formats) {
    wxWindow* target = window_Of(window);
    if (!target) return false;
    // The window owns the adapter and drops the one it had. No target need be registered yet:
    // until one is, enter answers no effect.
    target->SetDropTarget(new DropTargetAdapter(window, formats));
    return true;
}

std::vector<CLIPFORMAT> droppable_Formats() {
    std::vector<CLIPFORMAT> formats{CF_HDROP, CF_UNICODETEXT, CF_TEXT};
    for (CLIPFORMAT format : registered_Formats())
        formats.push_back(format);
    return formats;
}

void install_DropTargets() {
    set_DropRegistrationHook(&registration_Changed);
    set_DragSourceHook(&ui::DoDragDrop);
}

// Clears only the hooks; adapters already on windows stay there.
void remove_DropTargets() {
    set_DragSourceHook(nullptr);
    set_DropRegistrationHook(nullptr);
}

}  // namespace ui
