/*
 * Burns an export to disc in three steps: the files are copied into an emptied staging folder, a
 * drive is settled on, and xorriso writes the folder to it. The drive is the one in the user's
 * settings, or else the first writable one that xorriso lists. A failure after the copying leaves
 * the staged files in place until the next burning clears them.
 */
#include "TavCore/html/CdBurn.h"

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/formats/zip/FamilyPackages.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/html/RunProgram.h"
#include "general/IGeneral.h"
#include "platform/text/text.h"
#include "platform/win/privatefolder.h"
#include "platform/win/shell.h"

namespace core {

namespace {

constexpr char16_t kBurnSection[] = u"CD Burning";
constexpr char16_t kDriveKey[] = u"Drive";
// Stands both as the program to start and as the first entry of its argument list.
constexpr char16_t kBurner[] = u"xorriso";

// The drive the user chose, or nothing.
std::u16string chosen_Drive() {
    ComPtr<IProperties> store = new_UserSettings();
    if (!store) return {};
    store->push_Section(kBurnSection);
    const char16_t* value = nullptr;
    std::u16string drive;
    // The text is copied before the section is closed and the store released.
    if (store->read_String(kDriveKey, &value, u"") && value) drive = value;
    store->pop_Section();
    return drive;
}

// The first drive of `xorriso -devices` that can be written ("rw" in its flags), as its device path.
std::u16string first_WritableDrive() {
    const auto run = run_Program(kBurner, {kBurner, u"-devices"});
    if (!run || run->status != 0) return {};
    // Lines look like: 0  -dev '/dev/sr0' rwrw-- :  'VENDOR  ' 'MODEL'
    std::size_t start = 0;
    while (start < run->output.size()) {
        std::size_t end = run->output.find('\n', start);
        // The last line may lack its newline; start then passes the end of the output and the loop
        // stops.
        if (end == std::string::npos) end = run->output.size();
        const std::string line = run->output.substr(start, end - start);
        start = end + 1;
        const auto open = line.find("-dev '");
        if (open == std::string::npos) continue;
        const auto close = line.find('\'', open + 6);
        if (close == std::string::npos) continue;
        const auto flags = line.find_first_not_of(' ', close + 1);
        if (flags == std::string::npos || line.compare(flags, 2, "rw") != 0) continue;
        // The search text has 6 characters. In the sample line it is found at 3, so the path
        // starts at 9; the quote closes at 17, and 17 - 3 - 6 = 8 characters give /dev/sr0.
        return text::from_Utf8(line.substr(open + 6, close - open - 6));
    }
    return {};
}

}  // namespace

std::u16string get_BurnFolder() {
    const std::u16string folder = win::get_SpecialFolder(CSIDL_CDBURN_AREA);
    if (folder.empty() || !general().make_Path(folder.c_str()) || !win::ensure_PrivateFolder(folder))
        return {};
    // The closing slash lets file names be appended directly; burn_Files cuts it off again for
    // ensure_PrivateFolder.
    return folder + u"/";
}

HRESULT burn_Files(HWND, const std::u16string& sourceFolder, const std::vector<std::u16string>& files,
                   IProgressSrc* progress) {
    const std::u16string staging = get_BurnFolder();
    if (staging.empty()) {
        TAV_LOG_ERROR(get_HtmlLogger(), "The folder for the files to burn cannot be made");
        return E_FAIL;
    }
    // A disc holds this export alone: what an earlier burning left goes first.
    general().remove_Folder(staging.c_str(), true);
    // The clearing may have taken the folder itself along, so it is ensured again before any file
    // is copied into it.
    if (!win::ensure_PrivateFolder(staging.substr(0, staging.size() - 1)) ||
        copy_Files(staging.c_str(), sourceFolder.c_str(), files, progress) != 0)
        return E_FAIL;
    std::u16string drive = chosen_Drive();
    if (drive.empty()) drive = first_WritableDrive();
    if (drive.empty()) {
        TAV_LOG_ERROR(get_HtmlLogger(),
                      "No writable disc drive; the files stay in " << tavlog::to_Utf8(staging));
        return E_FAIL;
    }
    // The staged files become the disc's root; a rewritable disc is blanked first.
    const auto run = run_Program(
        kBurner, {kBurner, u"-outdev", drive, u"-blank", u"as_needed", u"-map", staging, u"/", u"-commit"});
    if (!run || run->status != 0) {
        TAV_LOG_ERROR(get_HtmlLogger(), "Burning to " << tavlog::to_Utf8(drive)
                                                      << " failed; the files stay in "
                                                      << tavlog::to_Utf8(staging) << ": "
                                                      << (run ? run->output : "xorriso did not start"));
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace core
