/*
 * Entry points through which the build tooling prepares, builds, copies and publishes a release.
 * They turn null arguments away, make their own IBabel object where a package name or script needs
 * one, and hand the work to prepare_Install, CInnoInstall or remote_Install. MakeInstallW moves
 * the whole process into a release folder, and package paths are relative, so CopyInstallW finds
 * the package only while the release folder is the current one. Without an IBabel object the
 * result is false, or an empty text from GetPackageNameW.
 */
#include "TavBabel/release/ReleaseExports.h"
#include "TavBabel/release/ReleaseLog.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "TavBabel/BabelModule.h"
#include "TavBabel/release/CInnoInstall.h"
#include "TavBabel/release/PrepareInstall.h"
#include "TavBabel/release/ReleaseTables.h"
#include "TavBabel/release/RemoteInstall.h"
#include "general/GuiBridge.h"
#include "model/IBabel.h"
#include "platform/com/ComPtr.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/module.h"
#include "platform/win/path.h"

namespace fs = std::filesystem;

namespace {

fs::path module_Folder() {
    char16_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit is cut and reported with the full buffer length, so that length
    // counts as failure and gives an empty folder instead of a wrong one.
    return fs::path(text::to_Utf8(std::u16string_view(path, length < MAX_PATH ? length : 0))).parent_path();
}

ComPtr<IBabel> language_Object() {
    ComPtr<IBabel> babel;
    if (FAILED(CreateBabelW(&babel))) return nullptr;
    return babel;
}

std::u16string package_File(IBabel& babel) {
    return u".\\distribute\\" + release::CInnoInstall::make_PackageName(babel, 0) + u".exe";
}

// On a POSIX system fs::path splits at slashes only, so ".\distribute\x.exe" has to become
// "./distribute/x.exe" first.
fs::path to_Path(std::u16string name) {
    for (char16_t& c : name)
        if (c == u'\\') c = u'/';
    return fs::path(text::to_Utf8(name));
}

// A failed publication step in a message box, where there is a display; the log has it too.
void show_Failure(const std::string& reason) {
    if (ui::IGuiServices* gui = general::get_Gui())
        gui->show_Information(text::from_Utf8(reason), u"RemoteInstall", nullptr);
}

}  // namespace

extern "C" TAV_EXPORT bool PrepareInstallW(LPCWSTR releaseFolder, int partner) {
    // The null test comes first because the call builds a std::u16string from the pointer.
    return releaseFolder && release::prepare_Install(releaseFolder, partner);
}

extern "C" TAV_EXPORT LPCWSTR GetPackageNameW(unsigned) {
    thread_local std::array<std::u16string, 8> ring;
    thread_local std::size_t next = 0;
    // The eight slots are reused in turn: a returned text is overwritten by the eighth later call
    // on the same thread.
    std::u16string& slot = ring[next++ % ring.size()];
    ComPtr<IBabel> babel = language_Object();
    slot = babel ? package_File(*babel) : std::u16string();
    return slot.c_str();
}

extern "C" TAV_EXPORT bool MakeInstallW(unsigned languageMask, unsigned flags) {
    ComPtr<IBabel> babel = language_Object();
    if (!babel) return false;
    // Taken from the module and not from the current folder, which the loop changes on its way.
    const fs::path base = module_Folder();
    for (const std::uint32_t characterSet : {release::kAnsi, release::kUnicode}) {
        if (!(flags & characterSet)) continue;
        const fs::path folder = base / ".." / (characterSet == release::kAnsi ? "release" : "releaseU");
        std::error_code error;
        fs::current_path(folder, error);
        if (error) {
            TAV_LOG_ERROR(release::logger,
                          "cannot enter the release folder " << folder.string() << ": " << error.message());
            continue;
        }
        std::vector<std::uint32_t> editions;
        // Only the exact edition value 0x20 means all editions. 0x23 builds four editions for both
        // character sets; 0x1E has the edition bits 0x1C and builds Full for Unicode alone.
        if ((flags & release::kEditionMask) == release::kAllEditions)
            editions.assign(release::kEditions.begin(), release::kEditions.end());
        else
            editions.push_back(flags & ~0x03u);
        for (const std::uint32_t edition : editions) {
            const std::uint32_t editionFlags = edition | (flags & release::kCdEdition) | characterSet;
            release::CInnoInstall install(*babel, languageMask, editionFlags, base);
            if (!install.prepare(editionFlags)) continue;
            std::printf("cwd: %s\n", fs::current_path(error).string().c_str());
            // Resolved against the release folder just entered. The editions share this one file,
            // so a script must be compiled before the next edition overwrites it.
            const fs::path script = fs::absolute("../Stemvale/Install/quivet.iss").lexically_normal();
            std::printf("Creating setup file: %s\n", script.string().c_str());
            if (install.save_Script(script)) install.compile(script);
        }
    }
    return true;
}

extern "C" TAV_EXPORT bool CopyInstallW(LPCWSTR releaseFolder, int language) {
    static const char* const kFolders[] = {"german", "english", "french", "danish", "german"};
    // The range test also guards the index into kFolders.
    if (!releaseFolder || language < 0 || language >= release::kLanguageEditionCount) return false;
    ComPtr<IBabel> babel = language_Object();
    if (!babel) return false;
    std::error_code error;
    const fs::path source = fs::absolute(to_Path(package_File(*babel)), error).lexically_normal();
    const fs::path target = to_Path(releaseFolder) / "setup" / kFolders[language] / "kestrum.exe";
    fs::create_directories(target.parent_path(), error);
    if (error) return false;
    return fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) && !error;
}

extern "C" TAV_EXPORT bool RemoteInstallW(LPCWSTR remoteFolder, unsigned) {
    if (!remoteFolder) return false;
    ComPtr<IBabel> babel = language_Object();
    if (!babel) return false;
    std::string reason;
    // The login is loaded before any publishing work, so a missing one stops the step before the
    // update batch runs.
    const std::optional<release::UploadAccount> account = release::load_UploadAccount(&reason);
    if (!account) {
        TAV_LOG_ERROR(release::logger, reason);
        show_Failure(reason);
        return false;
    }
    return release::remote_Install(release::kReleaseRoot, remoteFolder,
                                   release::CInnoInstall::make_PackageName(*babel, 0), *account,
                                   show_Failure);
}
