// The values start-up and shutdown read and write: the profile's registry root, the profile values of the
// program's section and the product's on/off settings.
#pragma once

#include <string>

#include "platform/com/unknown.h"

namespace quivet {

// The document's class id; its string names the profile root and the mark of a running program.
inline constexpr GUID kDocumentClassId = com::make_guid("6889DFBA-3F51-485E-AAEE-572884E8B0DB");

// "SOFTWARE\<product>\<major>.<minor>\<class id>" with the version read as "%d.%d" (a part that does not
// parse is 0).
std::u16string make_RegistryRoot(const std::u16string& product, const std::u16string& version,
                                 const std::u16string& classId);
// The profile key the framework gets: the root after its first backslash; empty when it has none past its
// first character.
std::u16string profile_Key(const std::u16string& root);

// Product settings: string values under HKCU "Software\Velmor Morav\Ostrelle", "1" on.
// Reads the setting; false when it cannot be read.
bool read_ProductSetting(const char16_t* name, bool* on);
// Inverts a readable setting; an unreadable one becomes "1". The new state.
bool toggle_ProductSetting(const char16_t* name);

// The look kept in the program's profile section (text 4191), value "Skin"; `fallback` when none is stored.
int load_Skin(int fallback);
void store_Skin(int skin);

}  // namespace quivet
