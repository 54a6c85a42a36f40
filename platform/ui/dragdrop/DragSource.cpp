#include "platform/ui/dragdrop/DragSource.h"

#include <wx/app.h>
#include <wx/icon.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/ui/App.h"
#include "platform/ui/dragdrop/ClipboardAdapter.h"
#include "platform/ui/dragdrop/DragImage.h"

namespace ui {

namespace {

// The drag image as the toolkit's drag icon, one for every effect; the toolkit's own without one.
wxIcon drag_Icon_Of(const wxBitmap& image) {
    wxIcon icon;
    if (image.IsOk()) icon.CopyFromBitmap(image);
    return icon;
}

// The toolkit's drag source; the data object's source chooses the cursors when it says so. A drag image
// becomes the drag's icon.
class ToolkitDropSource final : public wxDropSource {
public:
    ToolkitDropSource(wxDataObject& data, wxWindow* window, IDropSource* source, const wxIcon& icon)
        : wxDropSource(data, window, icon, icon, icon), source_(source) {
        if (icon.IsOk()) watch_DragIcon(*this);
    }
    ~ToolkitDropSource() override { end_DragIcon(); }
    bool GiveFeedback(wxDragResult effect) override {
        return source_->GiveFeedback(drag_Effect(effect)) == S_OK;
    }

private:
    IDropSource* source_;
};

// The window the drag starts from: the one holding the mouse, else the focused one, else the one under the
// pointer; the toolkit's drag needs one.
wxWindow* drag_Window() {
    if (wxWindow* captured = wxWindow::GetCapture()) return captured;
    if (wxWindow* focused = wxWindow::FindFocus()) return focused;
    wxPoint pointer;
    if (wxWindow* under = wxFindWindowAtPointer(pointer)) return under;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

wxDragResult toolkit_Drag(wxDataObject& data, int flags, IDropSource* source) {
    wxWindow* window = drag_Window();
    if (!window) return wxDragCancel;
    ToolkitDropSource drag(data, window, source, drag_Icon_Of(drag_Icon()));
    return drag.DoDragDrop(flags);
}

DragRunner& runner() {
    static DragRunner installed;
    return installed;
}

OwnDrag* running = nullptr;

}  // namespace

DataObjectAdapter::DataObjectAdapter(IDataObject* data) {
    empty_ = !data || !render_Formats(data, *this);
}

DragRunner set_DragRunner(DragRunner next) {
    DragRunner previous = std::move(runner());
    runner() = std::move(next);
    return previous;
}

OwnDrag* own_Drag() {
    return running;
}

int drag_Flags(DWORD allowed) {
    if (!(allowed & DROPEFFECT_MOVE)) return wxDrag_CopyOnly;
    return allowed & DROPEFFECT_COPY ? wxDrag_AllowMove : wxDrag_DefaultMove;
}

DWORD drag_Effect(wxDragResult result) {
    switch (result) {
        case wxDragCopy:
            return DROPEFFECT_COPY;
        case wxDragMove:
            return DROPEFFECT_MOVE;
        case wxDragLink:
            return DROPEFFECT_LINK;
        default:
            return DROPEFFECT_NONE;
    }
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
    if (!data || !source || !effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    // One drag at a time, on the UI thread, of something the toolkit can carry.
    allowed &= DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    if (!is_UiThread() || running || !allowed) return DRAGDROP_S_CANCEL;
    DataObjectAdapter rendered(data);
    if (rendered.empty()) return DRAGDROP_S_CANCEL;

    OwnDrag drag{data, allowed};
    running = &drag;
    struct Ended {
        ~Ended() { running = nullptr; }
    } ended;
    const DragRunner& run = runner();
    const wxDragResult result = run ? run(rendered, drag_Flags(allowed), source)
                                    : toolkit_Drag(rendered, drag_Flags(allowed), source);
    // A target of ours answered for itself; another program's answer is what the toolkit tells.
    const DWORD answered = (drag.dropped ? drag.effect : drag_Effect(result)) & allowed;
    *effect = answered;
    return drag.dropped || answered != DROPEFFECT_NONE ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}

}  // namespace ui
