/*
 * Derives the version details from the module's texts and the compile date. get_VersionInfo scans
 * the version text and adds the build number, and the display text and registry path are formatted
 * from its results. Formatted texts live in the general library's ring, so a caller that keeps one
 * must copy it.
 */
#include "TavCore/app/version/ProductVersion.h"

#include <cmath>
#include <iterator>
#include <string>

#include "TavCore/foundation/module/LinkedModule.h"
#include "general/IGeneral.h"
#include "platform/com/variant.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"

namespace version {

namespace {

constexpr UINT kTextProductName = 4096;
constexpr UINT kTextVersion = 4097;
constexpr UINT kTextSecondary = 4099;
// English, for the compiler's month abbreviations.
constexpr LCID kEnglish = 9;
// A build setting; the delivered build is no beta.
constexpr bool kBeta = false;
constexpr GUID kAppGuid = {0x6889DFBA, 0x3F51, 0x485E, {0xAA, 0xEE, 0x57, 0x28, 0x84, 0xE8, 0xB0, 0xDB}};

}  // namespace

const char16_t* get_ProductName() {
    return linked::load_String(kTextProductName);
}

const char16_t* get_VersionNumberText() {
    return linked::load_String(kTextVersion);
}

const char16_t* get_SecondaryText() {
    return linked::load_String(kTextSecondary);
}

// "Apr  7 2009" gives 39910.
LONG day_Number(const char16_t* buildDate) {
    DATE date = 0;
    if (!buildDate || FAILED(VarDateFromStr(buildDate, kEnglish, VAR_DATEVALUEONLY, &date))) return -1;
    return static_cast<LONG>(std::floor(date));
}

LONG get_BuildNumber() {
    // __DATE__ is the day this source was compiled, so the number changes only when this source is
    // compiled again.
    static const LONG build = [] {
        char16_t text[16] = {};
        const char* date = __DATE__;
        // A compile date has 11 characters and fits; the zeroed array supplies the terminator.
        for (std::size_t i = 0; date[i] && i + 1 < std::size(text); ++i)
            text[i] = static_cast<char16_t>(date[i]);
        return day_Number(text);
    }();
    return build;
}

bool get_VersionInfo(int* major, int* minor, int* build, bool* beta) {
    int ignoredMajor = 0, ignoredMinor = 0;
    bool ignoredBeta = false;
    // Null outputs are pointed at locals so that the code below can write without checks. build is
    // left out because it must stay untouched on failure.
    if (!major) major = &ignoredMajor;
    if (!minor) minor = &ignoredMinor;
    if (!beta) beta = &ignoredBeta;
    *beta = false;
    *major = *minor = 0;
    // After a failure major may already be set: the text "2" leaves major 2 and minor 0.
    if (text::scan(get_VersionNumberText(), u"%d.%d", major, minor) != 2) return false;
    if (build) *build = get_BuildNumber();
    *beta = kBeta;
    return true;
}

const char16_t* get_VersionText() {
    int major = 0, minor = 0, build = 0;
    bool beta = false;
    // The result is not needed: for a text without numbers the zeros remain and the version reads
    // "v0.0(0) (UNICODE)".
    get_VersionInfo(&major, &minor, &build, &beta);
    return linked::general().format_String(beta ? u"v%d.%d(%d)-BETA-%s" : u"v%d.%d(%d)%s", major, minor,
                                           build, u" (UNICODE)");
}

GUID* get_AppGuid(GUID* out) {
    if (out) *out = kAppGuid;
    return out;
}

const char16_t* get_AppGuidString() {
    // The registry form takes 38 characters and a terminator. The buffer ends with this call,
    // hence the formatting into the ring.
    char16_t text[40] = {};
    StringFromGUID2(kAppGuid, text, static_cast<int>(std::size(text)));
    return linked::general().format_String(u"%s", text);
}

const char16_t* get_RegistryPath() {
    int major = 0, minor = 0, build = 0;
    bool beta = false;
    get_VersionInfo(&major, &minor, &build, &beta);
    // The product name and the identifier are copied first: the ring entries they live in may be reused.
    std::u16string product = get_ProductName();
    std::u16string guid = get_AppGuidString();
    IGeneral& general = linked::general();
    // A beta's path includes the build number, as in 2.6.39910, so betas built on different days
    // keep separate settings. Releases with the same major and minor share theirs.
    if (beta)
        return general.format_String(u"SOFTWARE\\%s\\%d.%d.%d\\%s", product.c_str(), major, minor, build,
                                     guid.c_str());
    return general.format_String(u"SOFTWARE\\%s\\%d.%d\\%s", product.c_str(), major, minor, guid.c_str());
}

const char16_t* get_SharedRegistryPath() {
    std::u16string product = get_ProductName();
    std::u16string guid = get_AppGuidString();
    return linked::general().format_String(u"SOFTWARE\\%s\\%s\\%s", product.c_str(), u"all", guid.c_str());
}

}  // namespace version
