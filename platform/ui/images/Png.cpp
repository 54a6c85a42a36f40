#include "platform/ui/images/Png.h"

#include <wx/log.h>
#include <wx/mstream.h>

namespace ui::detail {

wxImage decode_Png(const res::ResourceEntry& entry) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(entry.begin, static_cast<std::size_t>(entry.end - entry.begin));
    // A broken resource is the caller's miss (an invalid image), not a message box.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return {};
    return image;
}

}  // namespace ui::detail
