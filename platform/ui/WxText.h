// Texts between the layer (UTF-16) and wx.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace ui {

inline wxString to_Wx(std::u16string_view text) {
    return wxString::FromUTF8(text::to_Utf8(text));
}

inline std::u16string from_Wx(const wxString& text) {
    return text::from_Utf8(text.utf8_string());
}

}  // namespace ui
