/*
 * Keeps the user toolbars in the profile, two entries for each place: the name, and the buttons as
 * one comma-separated text. Writing goes through format_Buttons and reading through parse_Buttons,
 * so a change to the form must be made in both. The name decides whether a place is taken: without
 * one the buttons entry is not read, and storing an empty name removes both entries.
 */
#include "Quivet/toolbars/UserToolbarSettings.h"

#include <string>

#include "platform/registry/profile.h"

namespace quivet {

namespace {

constexpr const char16_t* kUserToolbarSection = u"Workspace";
constexpr unsigned long kUserLargestCommand = 65535;
// More user images than any strip a user draws.
constexpr unsigned long kUserLargestImage = 4095;

// Adds a single digit, so the index must stay within 0-9: 3 gives "UserToolbar3", but 10 would
// give "UserToolbar:".
std::u16string user_EntryName(const char16_t* stem, int index) {
    std::u16string name = stem;
    name += static_cast<char16_t>(u'0' + index);
    return name;
}

// The user_Decimal number the whole text spells; nullopt for anything else.
std::optional<unsigned long> user_ParseNumber(const std::u16string& text, unsigned long largest) {
    // Five digits are enough for 65535 and keep the value at 99999 or less, so it cannot overflow
    // before the range check. Leading zeros count too: "000001" is refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned long value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - u'0');
    }
    if (value > largest) return std::nullopt;
    return value;
}

std::u16string user_Decimal(unsigned long value) {
    std::u16string text;
    for (char c : std::to_string(value))
        text += static_cast<char16_t>(c);
    return text;
}

}  // namespace

std::u16string format_Buttons(const std::vector<UserButton>& buttons) {
    std::u16string text;
    for (const UserButton& button : buttons) {
        if (!text.empty()) text += u',';
        text += user_Decimal(button.command);
        // A separator never gets an image written, as parse_Buttons would drop an item such as
        // "0:3" altogether.
        if (button.command != 0 && button.image != kCommandImage) {
            text += u':';
            text += user_Decimal(static_cast<unsigned long>(button.image));
        }
    }
    return text;
}

std::vector<UserButton> parse_Buttons(const std::u16string& text) {
    std::vector<UserButton> buttons;
    size_t start = 0;
    // The bound includes size() because substr may start there, which gives an empty item that is
    // then skipped. In "16427,0,57600:3" the items start at 0, 6 and 8; the last ends at 15, so
    // start becomes 16 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(u',', start);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string item = text.substr(start, end - start);
        start = end + 1;
        const size_t colon = item.find(u':');
        // Without a colon the position is npos and substr takes the whole item. A command of 0
        // passes, as it is the separator.
        const auto command = user_ParseNumber(item.substr(0, colon), kUserLargestCommand);
        if (!command) continue;
        UserButton button{static_cast<UINT>(*command), kCommandImage};
        if (colon != std::u16string::npos) {
            const auto image = user_ParseNumber(item.substr(colon + 1), kUserLargestImage);
            // A bad image drops the button with it: "57600:x" leaves no button, not one with its
            // command's image.
            if (!image || *command == 0) continue;
            button.image = static_cast<int>(*image);
        }
        buttons.push_back(button);
    }
    return buttons;
}

UserToolbarSet read_UserToolbars() {
    UserToolbarSet set;
    for (int index = 0; index < kUserToolbarCount; ++index) {
        std::u16string name = registry::GetProfileStringW(kUserToolbarSection,
                                                          user_EntryName(u"UserToolbar", index).c_str(), u"");
        if (name.empty()) continue;
        UserToolbar toolbar{std::move(name),
                            parse_Buttons(registry::GetProfileStringW(
                                kUserToolbarSection, user_EntryName(u"UserButtons", index).c_str(), u""))};
        set[static_cast<size_t>(index)] = std::move(toolbar);
    }
    return set;
}

bool write_UserToolbar(int index, const UserToolbar* toolbar) {
    if (index < 0 || index >= kUserToolbarCount) return false;
    const std::u16string name = user_EntryName(u"UserToolbar", index);
    const std::u16string buttons = user_EntryName(u"UserButtons", index);
    if (!toolbar || toolbar->name.empty()) {
        // Removing what is not there is no failure.
        registry::WriteProfileStringW(kUserToolbarSection, name.c_str(), nullptr);
        registry::WriteProfileStringW(kUserToolbarSection, buttons.c_str(), nullptr);
        return true;
    }
    return registry::WriteProfileStringW(kUserToolbarSection, name.c_str(), toolbar->name.c_str()) &&
           registry::WriteProfileStringW(kUserToolbarSection, buttons.c_str(),
                                         format_Buttons(toolbar->buttons).c_str());
}

int free_Place(const UserToolbarSet& set) {
    for (int index = 0; index < kUserToolbarCount; ++index)
        if (!set[static_cast<size_t>(index)]) return index;
    return -1;
}

}  // namespace quivet
