/*
 * Gives each index kind its name as a resource string: report_Text checks the kind, then reads the
 * table that kind_Names fills on its first call.
 */
#include <array>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/search/index/CIndex.h"
#include "platform/resources/resources.h"

namespace core {

namespace {

// The position is the kind: kind 0 takes text 4128 and kind 22 takes 4223, so a new kind needs its
// number at its own place.
constexpr std::array<UINT, kIndexKinds> kKindTexts = {4128, 4123, 4124, 4125, 4150, 4126, 4127, 4131,
                                                      4252, 4168, 4166, 4226, 4227, 4154, 4253, 4224,
                                                      4225, 4158, 4347, 4471, 4472, 4222, 4223};

// Looked up once, so that every call hands out the same pointers.
const std::array<const char16_t*, kIndexKinds>& kind_Names() {
    static const std::array<const char16_t*, kIndexKinds> names = [] {
        std::array<const char16_t*, kIndexKinds> table{};
        for (LONG kind = 0; kind < kIndexKinds; ++kind)
            table[kind] = load_String(kKindTexts[kind]);
        return table;
    }();
    return names;
}

}  // namespace

const char16_t* report_Text(LONG kind) {
    if (kind < 0 || kind >= kIndexKinds) return nullptr;
    return kind_Names()[kind];
}

}  // namespace core
