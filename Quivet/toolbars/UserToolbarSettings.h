// The toolbars the user makes: up to ten, each with a name and its buttons, kept per user in the
// "Workspace" section of the program's profile. Toolbar k has the window id 59432 + k and is shown and
// hidden by command 16651 + k.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace quivet {

inline constexpr int kUserToolbarCount = 10;
inline constexpr UINT kFirstUserToolbarId = 59432;
inline constexpr UINT kFirstUserToolbarToggle = 16651;
inline constexpr UINT kLastUserToolbarToggle = kFirstUserToolbarToggle + kUserToolbarCount - 1;
// A button without a user image draws its command's image.
inline constexpr int kCommandImage = -1;

struct UserButton {
    UINT command = 0;           // 0: a separator
    int image = kCommandImage;  // index into the user images
    bool operator==(const UserButton&) const = default;
};

struct UserToolbar {
    std::u16string name;
    std::vector<UserButton> buttons;
    bool operator==(const UserToolbar&) const = default;
};

// The ten places; an empty place has no toolbar.
using UserToolbarSet = std::array<std::optional<UserToolbar>, kUserToolbarCount>;

// The buttons as the profile keeps them: "16427,0,57600:3" (command, separator 0, command with user image).
std::u16string format_Buttons(const std::vector<UserButton>& buttons);
// Reads that form back; what is no command id (empty, not a number, out of 1-65535) or no image index is
// left out.
std::vector<UserButton> parse_Buttons(const std::u16string& text);

// Every user toolbar of the profile; a place without a name has none.
UserToolbarSet read_UserToolbars();
// Stores the place's toolbar, or removes it for null. False when the profile cannot be written.
bool write_UserToolbar(int index, const UserToolbar* toolbar);

// The first free place, or -1 when all ten hold a toolbar.
int free_Place(const UserToolbarSet& set);

}  // namespace quivet
