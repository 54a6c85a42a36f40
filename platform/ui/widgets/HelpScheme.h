// The "its:" scheme of the browser: every page, picture and style sheet inside a compiled help file, so that
// the help's pages load with their relative links, and back and forward work through them.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// What the scheme answers for an address: the object's bytes and their type, or a page of ours that tells
// why there is none.
struct HelpSchemeAnswer {
    std::string bytes;
    std::string mimeType;
    bool found = false;
};
HelpSchemeAnswer answer_HelpAddress(std::u16string_view address);

// Registers the scheme with the browser engine once per process, before its first browser loads a page.
void register_HelpScheme();

}  // namespace ui
