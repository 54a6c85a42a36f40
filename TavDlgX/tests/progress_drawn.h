// Pictures of the progress pane: the toolkit lays out changed windows at its next frame, and a picture
// taken before that is empty.
#pragma once

#include <wx/image.h>
#include <wx/window.h>

#include <cstddef>
#include <string>

#include "platform/ui/testing/testing.h"

// Takes the window's picture until one shows something (an empty one is white all over); false when none
// did within the limit.
inline bool take_Picture(wxWindow* window, const std::string& name) {
    return ui::testing::pump_Until([&] {
        const std::string path = ui::testing::screenshot(window, name);
        wxImage picture;
        if (path.empty() || !picture.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) return false;
        const unsigned char* bytes = picture.GetData();
        const std::size_t size = static_cast<std::size_t>(picture.GetWidth()) * picture.GetHeight() * 3;
        for (std::size_t i = 0; i < size; ++i)
            if (bytes[i] != 255) return true;
        return false;
    });
}
