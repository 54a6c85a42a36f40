#include "TavCore/record/values/ReligionCodes.h"

#include <array>
#include <string>
#include <string_view>

#include "TavCore/foundation/module/LinkedModule.h"

namespace {

constexpr UINT kFirstName = 4257;
constexpr LONG kNames = 34;

}  // namespace

const char16_t* get_ReligionName(LONG index) {
    // The names are looked up once and kept as copies: the module's texts may go with its context. Until the
    // module has texts at all, each call looks again.
    static std::array<std::u16string, kNames> names;
    static bool loaded = false;
    if (!loaded) {
        for (LONG i = 0; i < kNames; ++i) {
            const char16_t* text = linked::load_String(kFirstName + static_cast<UINT>(i));
            names[static_cast<std::size_t>(i)] = text ? text : u"";
            loaded = loaded || !names[static_cast<std::size_t>(i)].empty();
        }
    }
    // The last entry (34) and indexes outside the table show the name of "unknown".
    return names[index > 0 && index < kNames ? static_cast<std::size_t>(index) : 0].c_str();
}

LONG find_ReligionCode(const char16_t* text) {
    const LONG index = find_ReligionIndex(text);
    if (index == 0 && text && *text && std::u16string_view(text) != u"?")
        // Other tools of the system may use standard output: the diagnostic goes to the module's log.
        TAV_LOG_DEBUG(linked::get_Logger(), "religion=? " << tavlog::to_Utf8(std::u16string_view(text)));
    return index;
}
