#include "TavCore/record/features/FeatureTexts.h"

#include <array>

#include "TavCore/foundation/module/CoreModule.h"
#include "platform/resources/resources.h"

RES_STRINGTABLE({4123, u"Vornamen"}, {4125, u"Familiennamen"}, {4126, u"Namensvorsätze"},
                {4127, u"Namenszusätze"}, {4128, u"Titel"}, {4130, u"Orte"}, {4132, u"Todesursachen"},
                {4153, u"Eigenschaften"}, {4156, u"Publikationstitel"}, {4165, u"Berufe"},
                {4220, u"Merkmalliste"}, {4371, u"Ausgaben"}, {4372, u"Fundstellen"}, {4383, u"Länder"})

namespace core {

namespace {
constexpr std::array<UINT, kFeatureKinds> kCaptions = {4123, 4125, 4128, 4126, 4127, 4165, 4130,
                                                       4383, 4132, 4153, 4156, 4371, 4372};
}  // namespace

const char16_t* feature_Caption(LONG kind) {
    return kind >= 0 && kind < kFeatureKinds ? load_String(kCaptions[static_cast<std::size_t>(kind)]) : u"";
}

}  // namespace core
