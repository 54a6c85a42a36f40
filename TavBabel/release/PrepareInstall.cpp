/*
 * Readies the data a setup needs: the chosen partner's contact file and shortcut are copied to
 * fixed places, then the help project is compiled. The partner index selects a row of a constant
 * table and is checked before that table is read. Copies go through a safe-write object, and the
 * help compiler runs through run_Program, which waits for it.
 */
#include "TavBabel/release/PrepareInstall.h"
#include "TavBabel/release/ReleaseLog.h"

#include <filesystem>
#include <utility>

#include "TavBabel/release/OutsideProgram.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/path.h"
#include "platform/win/process.h"
#include "platform/win/safefile.h"

namespace release {

namespace {

// Relative paths, so they depend on the current folder of the running program.
constexpr const char16_t* kSourceData = u"../Install/SourceData/";
constexpr const char16_t* kGermanShortcut = u"../Install/SourceData/ostrelle_german.url";

// The position in the table is the partner's index, so reordering rows changes what a stored or
// passed index means. Index 7, for example, takes the Danish shortcut.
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

// False for a folder and for a path that cannot be examined, without throwing.
bool is_File(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(win::to_NativePath(path), error);
}

// The source's copy takes the target's place only when it is whole.
bool copy_File(const std::u16string& source, const std::u16string& target) {
    win::CSafeFileWrite write(target);
    std::error_code error;
    // The tests run in order: a temporary path must exist, the copy must succeed, and only then
    // does commit put it in place. Overwriting is allowed because the temporary file may already
    // exist.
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

// The index is not checked here; callers must pass 0 to kPartnerCount - 1.
const DistributionPartner& distribution_Partner(int index) {
    return kPartners[index];
}

bool prepare_Install(const std::u16string& releaseFolder, int partner) {
    // An index outside the table names no partner whose files could be copied.
    if (partner < 0 || partner >= kPartnerCount) {
        TAV_LOG_ERROR(logger, "there is no distribution partner " << partner);
        return false;
    }
    // Each step goes on when one before it failed; the failures are logged, not answered.
    const std::u16string contact = kSourceData + std::u16string(kPartners[partner].contact);
    const std::u16string shortcut = kPartners[partner].shortcut;
    // The contact file is named contact.txt for every partner, whereas the shortcut's target does
    // not depend on the release folder.
    for (const auto& [source, target] : {std::pair{contact, releaseFolder + u"/contact.txt"},
                                         std::pair{shortcut, std::u16string(kShortcut)}}) {
        if (!is_File(source))
            TAV_LOG_ERROR(logger, "cannot copy " << text::to_Utf8(full_Path(source)) << ": it is missing");
        else
            copy_File(source, target);
    }
    compile_Help();
    return true;
}

bool compile_Help() {
    // Made full before the compiler starts, since it runs in the project's folder, where a
    // relative name would point elsewhere.
    const std::u16string project = full_Path(kHelpProject);
    if (!is_File(project)) {
        TAV_LOG_ERROR(logger, "the help project is missing: " << text::to_Utf8(project));
        return false;
    }
    const std::u16string compiler = win::find_Program(kHelpCompiler);
    if (compiler.empty()) {
        TAV_LOG_ERROR(logger, "the help compiler (chmcmd) is not installed; the help is not compiled");
        return false;
    }
    // The compiler writes the help file that the project names, relative to the project's folder.
    const std::u16string folder = project.substr(0, project.find_last_of(u"/\\") + 1);
    const auto status = run_Program(compiler, {project}, folder);
    // A compiler that could not be started gives no status and is logged in the same way as a
    // non-zero exit code.
    if (status && *status == 0) return true;
    TAV_LOG_ERROR(logger, "the help compiler failed on " << text::to_Utf8(project));
    return false;
}

}  // namespace release
