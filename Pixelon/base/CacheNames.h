// Names, extensions, times and caller buffers as the image file map and cache use them.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

namespace pixelon {

// The extension after the last dot of the last path component, without the dot; empty when there is none.
std::u16string_view extension_Of(std::u16string_view name);
bool same_NoCase(std::u16string_view a, std::u16string_view b);

// Orders texts without regard to case.
struct NoCaseLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const;
};

// Writes name and a terminator into buffer, which holds *length characters, and its length into *length.
// A buffer too small takes nothing.
HRESULT copy_Name(char16_t* buffer, int* length, std::u16string_view name);

bool is_Earlier(const FILETIME& a, const FILETIME& b);

}  // namespace pixelon
