/*
 * Finds a feature kind's caption in the string resources; a kind outside the table gives an empty
 * text, not null.
 */
#include "TavCore/record/features/FeatureTexts.h"

#include <array>

#include "TavCore/foundation/module/CoreModule.h"
#include "platform/resources/resources.h"

namespace core {

namespace {
// Indexed by kind, so the order matters: kind 2 loads string 4128.
constexpr std::array<UINT, kFeatureKinds> kCaptions = {4123, 4125, 4128, 4126, 4127, 4165, 4130,
                                                       4383, 4132, 4153, 4156, 4371, 4372};
}  // namespace

const char16_t* feature_Caption(LONG kind) {
    return kind >= 0 && kind < kFeatureKinds ? load_String(kCaptions[static_cast<std::size_t>(kind)]) : u"";
}

}  // namespace core
