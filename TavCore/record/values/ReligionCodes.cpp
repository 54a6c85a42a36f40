#include "TavCore/record/values/ReligionCodes.h"

#include <array>
#include <string_view>

#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "platform/resources/resources.h"

namespace {

constexpr UINT kFirstName = 4257;

}  // namespace

RES_STRINGTABLE({4257, u"unbekannt"}, {4258, u"altkatholisch"}, {4259, u"anglikanisch"},
                {4260, u"armenisch-apostolisch"}, {4261, u"baptistisch"}, {4262, u"Brüdergemeine"},
                {4263, u"buddhistisch"}, {4264, u"calvinistisch"}, {4265, u"evangelisch"},
                {4266, u"freireligiös"}, {4267, u"griechisch-orthodox"}, {4268, u"Herrnhuter"},
                {4269, u"islamisch"}, {4270, u"jüdisch"}, {4271, u"katholisch"}, {4272, u"altlutherisch"},
                {4273, u"lutherisch"}, {4274, u"methodistisch"}, {4275, u"mohammedanisch"},
                {4276, u"mennonitisch"}, {4277, u"mormonisch"}, {4278, u"Mährische Brüder"},
                {4279, u"neuapostolisch"}, {4280, u"ohne Bekenntnis"}, {4281, u"orthodox"},
                {4282, u"protestantisch"}, {4283, u"reformiert"}, {4284, u"römisch-katholisch"},
                {4285, u"russisch-orthodox"}, {4286, u"sonstige"}, {4287, u"uniert"},
                {4288, u"wallonisch-reformiert"}, {4289, u"Wiedertäufer"}, {4290, u"Zeugen Jehovas"})

const char16_t* get_ReligionName(LONG index) {
    // The names are looked up once and kept; the last entry shows the name of "unknown".
    static const std::array<const char16_t*, 34> names = [] {
        std::array<const char16_t*, 34> loaded{};
        for (UINT i = 0; i < loaded.size(); ++i)
            loaded[i] = core::load_String(kFirstName + i);
        return loaded;
    }();
    return index > 0 && index < static_cast<LONG>(names.size()) ? names[index] : names[0];
}

LONG find_ReligionCode(const char16_t* text) {
    const LONG index = find_ReligionIndex(text);
    if (index == 0 && text && *text && std::u16string_view(text) != u"?")
        // Other tools of the system may use standard output: the diagnostic goes to the log.
        LOG4CXX_DEBUG(core::get_Logger(), "religion=? " << tavlog::to_Utf8(std::u16string_view(text)));
    return index;
}
