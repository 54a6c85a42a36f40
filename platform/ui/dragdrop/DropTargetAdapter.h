// Joins the drop target registered for a window (RegisterDragDrop) to the toolkit's drags. The drag reaches
// the target as an IDataObject that offers the formats the drag offers, matched by their registered names;
// the effect the target answers becomes the toolkit's drag result.
#pragma once

#include <wx/dnd.h>

#include <memory>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/dragdrop.h"
#include "platform/win/types.h"

namespace ui {

class DropTargetAdapter : public wxDropTarget {
public:
    // formats: the clipboard formats the window's target asks for.
    DropTargetAdapter(HWND window, const std::vector<CLIPFORMAT>& formats);

    // The steps of a drag as the toolkit reports them (screen points, MK_ key flags); each answers the
    // target's effect, DROPEFFECT_NONE when the window has no target.
    DWORD enter(IDataObject* data, DWORD keys, POINTL point);
    DWORD over(DWORD keys, POINTL point);
    void leave();
    DWORD drop(IDataObject* data, DWORD keys, POINTL point, HRESULT* result = nullptr);

    // The toolkit's drag as data: the formats carried by the toolkit format it matched, with the bytes that
    // the drop delivered into the adapter's data object when `received`.
    ComPtr<IDataObject> offered_Data(const wxDataFormat& matched, bool received);

    // The window that holds the adapter and gets the drag's points: the control, or the inner window that
    // a composite control passes it to. Null when the control is gone.
    wxWindow* holder() const;

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    ComPtr<IDropTarget> target() const;
    POINTL screen_Point(wxCoord x, wxCoord y) const;

    HWND window_;
    std::vector<CLIPFORMAT> formats_;
    // The drop target's data object (owned by the toolkit's drop target), filled when a drop delivers.
    wxDataObjectComposite* composite_ = nullptr;
    DWORD effect_ = DROPEFFECT_NONE;
    // The toolkit reported leaving; the target is told when no drop follows.
    bool leaving_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The toolkit's format of a registered clipboard format (its registered name); invalid for others.
wxDataFormat toolkit_Format(CLIPFORMAT format);

// Installs an adapter on the window; false for a window that is gone. For a narrower list of formats than
// registration gives.
bool accept_Drops(HWND window, const std::vector<CLIPFORMAT>& formats);
// What a window registered with RegisterDragDrop accepts: file lists, text and every registered format.
std::vector<CLIPFORMAT> droppable_Formats();
// From the toolkit's start to its end, registering a drop target gives the window an adapter with the
// droppable formats (unless it has one), and revoking it takes the adapter away; drags run on the toolkit's
// drag source (DragSource.h).
void install_DropTargets();
void remove_DropTargets();
// The MK_ flags of the keyboard and mouse now.
DWORD drag_Keys();
// The toolkit's drag result of an effect.
wxDragResult drag_Result(DWORD effect);

}  // namespace ui
