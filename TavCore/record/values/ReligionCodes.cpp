#include "TavCore/record/values/ReligionCodes.h"

#include <array>
#include <string_view>

#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "platform/resources/resources.h"

namespace {

constexpr std::array<const char16_t*, 35> kCodes = {
    u"?",  u"AK", u"AN", u"AR", u"BA", u"BD", u"BU", u"CA", u"EV", u"FR", u"GO", u"HT",
    u"IS", u"JD", u"KA", u"LT", u"LU", u"ME", u"MH", u"MT", u"MU", u"MW", u"NA", u"OB",
    u"OX", u"PR", u"RF", u"RK", u"RO", u"SO", u"UN", u"WR", u"WT", u"ZJ", u"?"};

struct Alias {
    const char16_t* code;
    LONG index;
};
constexpr Alias kAliases[] = {{u"GK", 10}, {u"JU", 13}, {u"OR", 24}};

constexpr UINT kFirstName = 4257;

char16_t upper_Ascii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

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

const char16_t* get_ReligionCode(LONG index) {
    return index >= 0 && index < static_cast<LONG>(kCodes.size()) ? kCodes[index] : kCodes[0];
}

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
    if (!text || !*text) return 0;
    const std::u16string_view given(text);
    if (given == u"?") return 0;
    const char16_t key[] = {upper_Ascii(given[0]), given.size() > 1 ? upper_Ascii(given[1]) : u'\0', 0};
    for (LONG i = 1; i < static_cast<LONG>(kCodes.size()) - 1; ++i)
        if (std::u16string_view(kCodes[i]) == key) return i;
    for (const auto& alias : kAliases)
        if (std::u16string_view(alias.code) == key) return alias.index;
    // Other tools of the system may use standard output: the diagnostic goes to the log.
    LOG4CXX_DEBUG(core::get_Logger(), "religion=? " << tavlog::to_Utf8(given));
    return 0;
}
