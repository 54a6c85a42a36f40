// Drags out of the program's windows on the toolkit's drag source. The dragged data object is rendered when
// the drag starts in the formats drop sides know: text, file lists and the registered formats by name, so
// other programs get text and files. A drop on a window of this process that registered a drop target gets
// the data object itself, as OLE hands it within a process, and its answer is the drag's effect; a drop in
// another program gives the effect the toolkit reports. A drag image begun before the drag (DragImage.h)
// is the drag's icon.
#pragma once

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include <functional>

#include "platform/com/ComPtr.h"
#include "platform/com/dragdrop.h"

namespace ui {

// The data object's formats as the toolkit offers them to drop sides.
class DataObjectAdapter : public wxDataObjectComposite {
public:
    explicit DataObjectAdapter(IDataObject* data);
    // The data object gave none of the formats: nothing to drag.
    bool empty() const { return empty_; }

private:
    bool empty_ = true;
};

// Runs the toolkit's drag of the data (wxDrag_ flags) to its end. The default is the toolkit's drag source;
// tests put in a drop of their own, since a drag through the display needs a person's hand.
using DragRunner = std::function<wxDragResult(wxDataObject& data, int flags, IDropSource* source)>;
// Replaces the runner (empty: the toolkit's) and answers the one before.
DragRunner set_DragRunner(DragRunner runner);

// The drag this process runs now, as its drop targets see it: they hand the data object itself to the
// registered target and note the effect of the drop here.
struct OwnDrag {
    IDataObject* data;
    DWORD allowed;
    bool dropped = false;
    DWORD effect = DROPEFFECT_NONE;
};
// Null when no drag of ours runs.
OwnDrag* own_Drag();

// The platform's DoDragDrop on the toolkit (on the UI thread; elsewhere the drag is cancelled).
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);
// The toolkit's flags for the allowed effects, and the effect of the toolkit's result.
int drag_Flags(DWORD allowed);
DWORD drag_Effect(wxDragResult result);

}  // namespace ui
