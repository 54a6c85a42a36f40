// What the address dialog hands to the shell for its mail and home-page buttons. The texts come from the
// family file, so neither may turn into a local file or program, nor into extra mail headers.
#pragma once

#include <string>
#include <string_view>

// "mailto:" and the address, every character outside letters, digits and "@._+-" percent-encoded (so a
// "?attach=..." cannot ride along).
std::u16string mail_Target(std::u16string_view address);
// The home page as a web address: http and https addresses as they are, a text without a scheme as an
// http address; empty for anything else (a file, another scheme), which then is not opened.
std::u16string homepage_Target(std::u16string_view text);
