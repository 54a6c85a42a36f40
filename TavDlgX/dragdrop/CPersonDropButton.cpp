/*
 * Makes a button a drop target for a person and tells its listeners of the drop. The part passes
 * each drag call to an inner CPersonDropTarget, which judges the data, and draws the button's
 * frame from the result. An accepted drop comes back through the callback given to that target and
 * goes out through notify_.
 */
#include "TavDlgX/dragdrop/CPersonDropButton.h"

#include "TavDlgX/edit/PersonData.h"
#include "platform/com/dragdrop.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dragdrop/DropTargetAdapter.h"

CPersonDropButton::CPart::CPart(CPersonDropButton* button, IFamilyTree* tree) : button_(button) {
    target_ = com::make_object<CPersonDropTarget>(
        tree, [this](IPerson*, IDataObject* data) { return notify_.OnPersonDropped(data); });
}

void* CPersonDropButton::CPart::query_Face(REFIID iid) {
    return iid == com::iid_of<IObjectNotify> ? static_cast<IObjectNotify*>(&notify_) : nullptr;
}

HRESULT CPersonDropButton::CPart::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    const HRESULT hr = target_->DragEnter(data, keys, point, effect);
    // Read after the target's DragEnter, which has just judged this data.
    button_->show_DropFrame(target_->is_Highlighted());
    return hr;
}

HRESULT CPersonDropButton::CPart::DragOver(DWORD keys, POINTL point, DWORD* effect) {
    return target_->DragOver(keys, point, effect);
}

HRESULT CPersonDropButton::CPart::DragLeave() {
    const HRESULT hr = target_->DragLeave();
    button_->show_DropFrame(false);
    return hr;
}

HRESULT CPersonDropButton::CPart::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    // The frame goes first because the listeners are called from within the target's Drop.
    button_->show_DropFrame(false);
    return target_->Drop(data, keys, point, effect);
}

CPersonDropButton::CPersonDropButton(wxWindow* parent, int id, const wxString& caption, IFamilyTree* tree)
    : CHoverButton(parent, id, caption), part_(this, tree) {
    const HWND window = ui::hwnd_Of(this);
    RegisterDragDrop(window, static_cast<IDropTarget*>(&part_));
    ui::accept_Drops(window, {person_ClipFormat()});
}

CPersonDropButton::~CPersonDropButton() {
    // Nothing counts references to the part, so the registration must end before part_ is
    // destroyed after this body.
    RevokeDragDrop(ui::hwnd_Of(this));
}
