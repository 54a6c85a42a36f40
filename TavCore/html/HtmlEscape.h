// How text reaches an HTML file: markup characters and the accented letters that have entity names are
// written as entities. Web pages are UTF-8; in the Windows-1252 files (the help project) characters the code
// page lacks become numeric references, so that no character turns into "?".
#pragma once

#include <string>
#include <string_view>

namespace core::html {

// The entity of a text character (a line feed becomes "<br/>" and a line feed), or null when the character
// stands for itself.
const char16_t* text_Entity(char16_t c);

// Appends text escaped as page text.
void append_Text(std::u16string& out, std::u16string_view text);
// Appends an attribute value: only & < > and the double quote are replaced.
void append_Attribute(std::u16string& out, std::u16string_view value);
// Appends text for a Windows-1252 file: characters the code page lacks become "&#N;" with the whole code
// point (a surrogate pair gives one reference, a lone surrogate U+FFFD), a line feed becomes CR LF.
void append_Encoded(std::u16string& out, std::u16string_view text);
// The same, as the file's Windows-1252 bytes.
void append_Encoded(std::string& out, std::u16string_view text);
// append_Text and append_Attribute straight to the file's bytes, as append_Encoded writes their results.
void append_EncodedText(std::string& out, std::u16string_view text);
void append_EncodedAttribute(std::string& out, std::u16string_view value);

// The same three for a UTF-8 file (the web pages): characters without an entity are written as their UTF-8
// bytes (a lone surrogate as U+FFFD), a line feed becomes CR LF.
void append_Utf8(std::string& out, std::u16string_view text);
void append_Utf8Text(std::string& out, std::u16string_view text);
void append_Utf8Attribute(std::string& out, std::u16string_view value);

// True when Windows-1252 has the character.
bool in_Windows1252(char16_t c);

}  // namespace core::html
