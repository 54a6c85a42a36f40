/*
 * Loads a picture from a module's zipped resource and shows it scaled to the control's size; a
 * failed load clears whatever was shown before.
 */
#include "TavOpt/pages/CZipPictureStatic.h"

#include <wx/utils.h>

#include <algorithm>

#include "platform/ui/images/ZipPicture.h"

namespace opt {

CZipPictureStatic::CZipPictureStatic(wxWindow* parent, int id, const wxSize& size)
    : wxStaticBitmap(parent, id, wxNullBitmap, wxDefaultPosition, size) {}

bool CZipPictureStatic::load_ZipPicture(HMODULE module, int resource) {
    wxImage picture;
    {
        wxBusyCursor wait;
        picture = ui::load_ZipPicture(module, resource, u"*.jpg");
    }
    if (!picture.IsOk()) {
        SetBitmap(wxNullBitmap);
        return false;
    }
    // Fitted into the control, keeping its proportions.
    const wxSize room = GetSize();
    if (room.x > 0 && room.y > 0) {
        // The smaller ratio lets both sides fit: 400x300 in a 200x200 control gives min(0.5, 0.67)
        // = 0.5, so 200x150. The lower bound of 1 keeps a very thin picture from losing a side.
        const double scale = std::min(static_cast<double>(room.x) / picture.GetWidth(),
                                      static_cast<double>(room.y) / picture.GetHeight());
        picture.Rescale(std::max(1, static_cast<int>(picture.GetWidth() * scale)),
                        std::max(1, static_cast<int>(picture.GetHeight() * scale)), wxIMAGE_QUALITY_HIGH);
    }
    SetBitmap(wxBitmap(picture));
    return true;
}

}  // namespace opt
