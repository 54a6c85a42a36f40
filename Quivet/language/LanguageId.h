// The Windows language identifier of the user-interface language, for the parts of the platform that want
// one instead of the language object's index.
#pragma once

#include <cstdint>

struct IBabel;

namespace quivet {

// 0 German 0x0407, 1 English 0x0409, 2 French 0x040C, 3 Danish 0x0406, 4 Swedish 0x041D; any other index
// the neutral 0x0400.
std::uint16_t to_LanguageId(std::uint32_t index);
// The identifier of the language the object reports; 0x0400 for no object.
std::uint16_t get_ObjectLanguageId(IBabel* language);
// The identifier of the program's own language object; 0x0400 when the context has none.
std::uint16_t get_LanguageId();

}  // namespace quivet
