/*
 * Builds the version text and registry paths from the module's string table, the compile date and
 * a fixed GUID. The version text is scanned into major and minor, the compile date becomes a day
 * count, and get_Version joins both for the text and key functions. Results are formatted through
 * the general library's text ring, so a caller that needs one for longer copies it. fire_Message
 * stands apart and relays a message to a source's listeners.
 */
#include "TavCore/foundation/module/ProductTexts.h"

#include <array>
#include <cstring>

#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "model/IMessageEvents.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/guid.h"
#include "platform/resources/resources.h"
#include "platform/text/scan.h"

namespace {

constexpr GUID kAppGuid = com::make_guid("6889DFBA-3F51-485E-AAEE-572884E8B0DB");

// Days since 1 March of year 0 of the proleptic Gregorian calendar, as civil calendars count them.
long days_FromCivil(long year, unsigned month, unsigned day) {
    // January and February count as months 10 and 11 of the previous year, which puts the leap day
    // at the year's end.
    year -= month <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 gives era -1 and year
    // 399 of it.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // With March as month 0 the term yields the days before each month: 0 for March, 31 for April.
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}

}  // namespace

namespace core {

LONG build_NumberOf(const char* buildDate) {
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char month[4] = {};
    int day = 0, year = 0;
    // %3c writes no terminator, so the zeroed fourth element of month ends the string for strcmp.
    if (!buildDate || text::scan(buildDate, "%3c %d %d", month, &day, &year) != 3) return -1;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (std::strcmp(month, kMonths[i]) != 0) continue;
        if (day < 1 || day > 31 || year < 1900) return -1;
        // Day 0 is 30 December 1899, so "Jan  1 1900" gives 2 and "Apr  7 2009" gives 39910.
        return static_cast<LONG>(
            days_FromCivil(year, static_cast<unsigned>(i + 1), static_cast<unsigned>(day)) -
            days_FromCivil(1899, 12, 30));
    }
    return -1;
}

bool scan_VersionNumbers(const char16_t* text, LONG* major, LONG* minor) {
    int first = 0, second = 0;
    if (!text || text::scan(text, u"%d.%d", &first, &second) != 2) return false;
    *major = first;
    *minor = second;
    return true;
}

const char16_t* format_VersionText(LONG major, LONG minor, LONG build) {
    return general().format_String(u"v%d.%d(%d)%s", major, minor, build, u" (UNICODE)");
}

const char16_t* format_VersionKey(const char16_t* title, LONG major, LONG minor) {
    // The GUID text is copied first because the next format call uses the same ring.
    std::u16string guid = get_AppGuidText();
    return general().format_String(u"SOFTWARE\\%s\\%d.%d\\%s", title, major, minor, guid.c_str());
}

}  // namespace core

const char16_t* load_DefaultTitle() {
    return core::load_String(kTextProductTitle);
}

const char16_t* load_DefaultText() {
    return core::load_String(kTextWebAddress);
}

const char16_t* load_VersionNumbers() {
    return core::load_String(kTextVersionNumbers);
}

bool get_Version(LONG* major, LONG* minor, bool* beta, LONG* build) {
    // Kept for the process: the date this library was compiled.
    static const LONG buildNumber = core::build_NumberOf(__DATE__);
    *beta = false;
    // On failure major, minor and build keep the caller's values, so get_VersionText, which starts
    // from zeros, yields "v0.0(0) (UNICODE)".
    if (!core::scan_VersionNumbers(load_VersionNumbers(), major, minor)) return false;
    *build = buildNumber;
    return true;
}

const char16_t* get_VersionText() {
    LONG major = 0, minor = 0, build = 0;
    bool beta = false;
    get_Version(&major, &minor, &beta, &build);
    return core::format_VersionText(major, minor, build);
}

const char16_t* get_AppGuidText() {
    char16_t text[40] = {};
    // The braced GUID text needs 39 characters with its terminator.
    StringFromGUID2(kAppGuid, text, 40);
    return core::general().format_String(u"%s", text);
}

const char16_t* get_VersionKey() {
    LONG major = 0, minor = 0, build = 0;
    bool beta = false;
    get_Version(&major, &minor, &beta, &build);
    return core::format_VersionKey(load_DefaultTitle(), major, minor);
}

const char16_t* get_CommonKey() {
    std::u16string guid = get_AppGuidText();
    return core::general().format_String(u"SOFTWARE\\%s\\%s\\%s", load_DefaultTitle(), u"all", guid.c_str());
}

HRESULT fire_Message(IUnknown* source, LONG kind, const char16_t* text, LONG_PTR a, LONG_PTR b) {
    if (!source) return E_POINTER;
    ComPtr<IConnectionPointContainer> container;
    // A source without connection points has no listeners, which counts as success.
    if (FAILED(source->QueryInterface(container.GetAddressOf())) || !container) return S_OK;
    return com::relay_Event(container.Get(), &IMessageEvents::OnMessage, kind, text, a, b);
}
