// The REGEDIT4 text form of a hive, as UTF-8:
//
//     REGEDIT4
//
//     [HKEY_CURRENT_USER\Software\Velmor Morav]
//     @="default value"
//     "Name"="C:\\path with \"quotes\""
//     "Count"=dword:00000005
//     "Data"=hex:01,02,03
//     "Path"=hex(2):25,00,48,00,00,00
//
// Strings are written as quoted text when they are one terminated UTF-16 string without line breaks; every
// other value is written as hexadecimal bytes (hex: for REG_BINARY, hex(n): with the type number otherwise;
// text types as their UTF-16LE bytes). Every key gets a section, so empty keys survive.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/KeyTree.h"

namespace registry {

std::string format_Hive(const CKey& root, std::u16string_view hiveName);

// Reads a hive file's text into an empty root. False with a reason ("line 7: ...") when the text is not a
// well-formed hive of that name.
bool parse_Hive(std::string_view text, std::u16string_view hiveName, ULONGLONG time, CKey& root,
                std::string& error);

}  // namespace registry
