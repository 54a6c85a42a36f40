// The picture that follows the pointer during a drag, as an image list's drag image: one at a time in the
// process. A drag begun while it is set carries it as the toolkit's drag icon, its hot spot on the pointer;
// hiding it takes it off the screen until it is shown again. On the UI thread.
//
//     ui::begin_DragImage(list, 0, {0, 0});
//     ui::show_DragImage(true);
//     ... the drag ...
//     ui::end_DragImage();
#pragma once

#include <optional>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxImageList;
class wxDropSource;

namespace ui {

// What the drag image is now.
struct DragImageState {
    wxBitmap image;
    // The point of the picture that sits on the pointer.
    wxPoint hotspot;
    // The last point it was moved to (screen).
    wxPoint at;
    bool shown = false;
};

// Takes the list's image as the drag image (hidden until shown); false when the list has no such image, and
// then there is no drag image.
bool begin_DragImage(const wxImageList& list, int index, wxPoint hotspot);
bool begin_DragImage(const wxBitmap& image, wxPoint hotspot);
// Keeps the point the pointer is at (the toolkit moves the picture with the pointer itself).
void move_DragImage(wxPoint screen);
// Shows or hides the picture; nothing without a drag image.
void show_DragImage(bool show);
// Forgets the drag image; the drag goes on without a picture.
void end_DragImage();
// The drag image now; nullopt when none was begun.
std::optional<DragImageState> drag_Image();

// For the toolkit's drop source: the icon a drag begun now carries (invalid without a drag image); the
// picture put on the drag as its icon once the toolkit has begun it (shown and hidden with the drag image);
// and the drag given up when it has ended.
wxBitmap drag_Icon();
void watch_DragIcon(wxDropSource& drag);
void end_DragIcon();

}  // namespace ui
