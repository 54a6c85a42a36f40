// The compact sources mode of the library: one flag for the whole process, on at start and never stored.
// While it is on, an object's sources open in the simple source frame on the object's first source; while
// it is off, in the citations frame with the list of all its sources.
#pragma once

namespace tavdlgx {

bool is_CompactSources();
void set_CompactSources(bool on);

}  // namespace tavdlgx
