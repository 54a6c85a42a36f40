#include "TavBabel/release/PrepareInstall.h"
#include "TavBabel/release/ReleaseLog.h"

#include <filesystem>

#include "TavBabel/release/OutsideProgram.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/path.h"
#include "platform/win/safefile.h"

namespace release {

namespace {

constexpr const char16_t* kSourceData = u"../Install/SourceData/";
constexpr const char16_t* kGermanShortcut = u"../Install/SourceData/ostrelle_german.url";

const DistributionPartner kPartners[kPartnerCount] = {
    {u"contact.txt", kGermanShortcut},
    {u"contact_partner1.txt", kGermanShortcut},
    {u"contact_partner2.txt", kGermanShortcut},
    {u"contact_partner3.txt", kGermanShortcut},
    {u"contact_partner4.txt", kGermanShortcut},
    {u"contact_partner5.txt", kGermanShortcut},
    {u"contact_partner6.txt", kGermanShortcut},
    {u"contact_nordic.txt", u"../Install/SourceData/ostrelle_danish.url"},
};

bool is_File(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(win::to_NativePath(path), error);
}

// The source's copy takes the target's place only when it is whole.
bool copy_File(const std::u16string& source, const std::u16string& target) {
    win::CSafeFileWrite write(target);
    std::error_code error;
    if (write.temp_Path().empty() ||
        !std::filesystem::copy_file(win::to_NativePath(source), win::to_NativePath(write.temp_Path()),
                                    std::filesystem::copy_options::overwrite_existing, error) ||
        !write.commit()) {
        TAV_LOG_ERROR(logger, "cannot copy " << text::to_Utf8(source) << " to " << text::to_Utf8(target));
        return false;
    }
    return true;
}

}  // namespace

const DistributionPartner& distribution_Partner(int index) {
    return kPartners[index];
}

bool prepare_Install(const std::u16string& releaseFolder, int partner) {
    if (partner < 0 || partner >= kPartnerCount) {
        TAV_LOG_ERROR(logger, "there is no distribution partner " << partner);
        return false;
    }
    const std::u16string contact = kSourceData + std::u16string(kPartners[partner].contact);
    const std::u16string shortcut = kPartners[partner].shortcut;
    for (const std::u16string& input : {contact, shortcut, std::u16string(kHelpProject)}) {
        if (!is_File(input)) {
            TAV_LOG_ERROR(logger, "the release cannot be prepared: " << text::to_Utf8(full_Path(input))
                                                                     << " is missing");
            return false;
        }
    }
    if (!copy_File(contact, releaseFolder + u"/contact.txt") || !copy_File(shortcut, kShortcut)) return false;

    // The help compiler's exit code tells nothing: the HTML Help Workshop's answers 1 for success.
    const std::u16string compiler = full_Path(kHelpCompiler);
    if (!run_Program(compiler, {full_Path(kHelpProject)})) {
        TAV_LOG_ERROR(logger, "the HTML Help compiler cannot be run: " << text::to_Utf8(compiler));
        return false;
    }
    return true;
}

}  // namespace release
