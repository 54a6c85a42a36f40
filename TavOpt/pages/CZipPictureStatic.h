// A static picture control that shows a picture kept in a ZIP resource of a module, fitted into its size.
#pragma once

#include <wx/statbmp.h>

#include "platform/win/types.h"

namespace opt {

class CZipPictureStatic : public wxStaticBitmap {
public:
    CZipPictureStatic(wxWindow* parent, int id, const wxSize& size);

    // Shows the first "*.jpg" of the ZIP resource (the wait cursor while it loads); false leaves it empty.
    bool load_ZipPicture(HMODULE module, int resource);
};

}  // namespace opt
