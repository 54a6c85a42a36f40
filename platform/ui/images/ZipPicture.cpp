#include "platform/ui/images/ZipPicture.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <memory>

#include "platform/resources/resources.h"
#include "platform/ui/WxText.h"

namespace ui {

wxImage load_ZipPicture(HMODULE module, int resource, std::u16string_view pattern) {
    const std::vector<const res::ResourceEntry*> found =
        res::find_Variants(module, MAKEINTRESOURCEW(resource), u"ZIP");
    if (found.empty()) return {};
    const res::ResourceEntry& entry = *found.front();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // A broken archive or picture is the caller's miss, not a message box.
    wxLogNull quiet;
    wxMemoryInputStream bytes(entry.begin, static_cast<std::size_t>(entry.end - entry.begin));
    wxZipInputStream zip(bytes);
    const wxString wanted = to_Wx(std::u16string(pattern)).Lower();
    for (std::unique_ptr<wxZipEntry> item(zip.GetNextEntry()); item; item.reset(zip.GetNextEntry())) {
        if (item->IsDir()) continue;
        if (!wxMatchWild(wanted, item->GetName(wxPATH_UNIX).Lower())) continue;
        // The archive's stream does not seek: the picture is read whole before it is decoded.
        wxMemoryOutputStream copy;
        zip.Read(copy);
        wxMemoryInputStream picture(copy);
        wxImage image;
        if (!image.LoadFile(picture, wxBITMAP_TYPE_ANY)) return {};
        return image;
    }
    return {};
}

}  // namespace ui
