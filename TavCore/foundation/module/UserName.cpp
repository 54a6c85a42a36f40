/*
 * Reads the login name from the environment and joins name parts into one text.
 */
#include "TavCore/foundation/module/UserName.h"

#include "general/IGeneral.h"

namespace core {

std::u16string login_Name(IGeneral& general) {
    const char16_t* user = general.get_EnvVar(u"USER");
    return user ? std::u16string(user) : std::u16string();
}

std::u16string join_Named(std::initializer_list<std::u16string_view> parts) {
    std::u16string out;
    for (const std::u16string_view part : parts) {
        if (part.empty()) continue;
        // Testing out, not the position, avoids a leading comma: "", "A", "B" gives "A, B".
        if (!out.empty()) out += u", ";
        out += part;
    }
    return out;
}

}  // namespace core
