// Addresses of pages inside compiled help files: "its:<help file>::<page>" (also "ms-its:" and
// "mk:@MSITStore:"), and the help file of a language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chm {

struct HelpAddress {
    std::u16string file;  // the help file's path
    std::u16string page;  // the object inside it, without a leading "/", "#" part or query
};

// The parts of an address; none when it is not a help address or names no help file. Percent escapes of a
// browser's address are decoded.
std::optional<HelpAddress> parse_HelpAddress(std::u16string_view address);

// The address a browser loads: the help file percent-encoded and the page after "::/", so that the browser
// resolves relative links of a page inside the help file.
std::u16string browser_Address(const HelpAddress& address);

// The file of the language (index 0 German, 1 English, ...): for another language than German the file of the
// same name in the language's folder beside it ("en/tips.txt"), where there is one; else the file itself.
std::u16string language_File(const std::u16string& file, int language);
// The help book of the language: as language_File, but a language without its own book reads the English
// one ("en/Vozizidid.chm") before the German one.
std::u16string language_HelpFile(const std::u16string& file, int language);

// The folder name of a language index ("de", "en", "fr", "da", "sv"); "" outside 0 to 4.
std::u16string_view language_Folder(int language);

}  // namespace chm
