// The drop source of a person's (or family's, picture's, selection's) drag out of a dialog: it goes on while
// the left button is down, ends with a drop when it comes up and with nothing on Esc, and carries a drag
// image of the dragged object, its card, at the pointer. The shell's drag-image service is tried first, once
// per process; without it the card goes into an image list of its size, which the platform's drag shows.
// One drop source at a time is the active drag while its image is shown; drop targets show, hide and end it
// through show_DragImage and end_DragImage.
#pragma once

#include <memory>

#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/dragdrop.h"

class COleDropSourcePerson final : public com::ComObject<IDropSource> {
public:
    explicit COleDropSourcePerson(CObjectDataSource* data);
    ~COleDropSourcePerson() override;

    // Makes the drag image; false only when there is nothing to drag.
    bool OnBeginDrag();

    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override;
    // Moves the drag image to the pointer; the desktop's cursors show.
    HRESULT GiveFeedback(DWORD effect) override;

    // The drag image list (null when the drag has none).
    const CTavImageList* image_List() const { return images_.get(); }

private:
    bool begin_ShellImage();
    void begin_ListImage();

    ComPtr<CObjectDataSource> data_;
    std::unique_ptr<CTavImageList> images_;
};

// While a drag of ours is active, shows or hides its image-list drag image; ends it and forgets the active
// drag. Both do nothing without an active drag.
void show_DragImage(bool show);
void end_DragImage();
// The active drag, null when none.
COleDropSourcePerson* active_DragSource();
