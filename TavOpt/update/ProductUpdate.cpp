/*
 * Looks for a newer version of one product in its PAD file and fetches the installer in the
 * background. Poll does this in steps over many calls, and what it must remember between them
 * lives in the product's key: the Pad values describe the PAD job, the Install values the
 * installer's job and the finished file. download_PadNow and check_LoadedPad do only the PAD part,
 * at once, and start no installer download. Either way a version counts as an update only when it
 * is newer than the installed one.
 */
#include "TavOpt/update/ProductUpdate.h"

#include <filesystem>

#include "TavOpt/pages/OptModule.h"
#include "TavOpt/shell/CShellLink.h"
#include "TavOpt/update/PadFile.h"
#include "TavOpt/update/UpdateLog.h"
#include "TavOpt/update/Versions.h"
#include "general/IGeneral.h"
#include "platform/com/IObjectInfo.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace opt::update {

namespace fs = std::filesystem;

namespace {

// A text from a feed or PAD file as one folder name: separators and reserved characters become "_".
std::u16string folder_Name(std::u16string text) {
    for (char16_t& c : text)
        if (c < u' ' || std::u16string_view(u"/\\:*?\"<>|").find(c) != std::u16string_view::npos) c = u'_';
    // These texts hold no reserved character, yet as a folder name they would drop a level or lead
    // to another folder.
    if (text.empty() || text == u"." || text == u"..") return u"_";
    return text;
}

// Title (kind) and description of a version's caption.
void get_Title(IRemoteVersion* version, std::u16string& title, std::u16string& description) {
    // On failure both texts stay as the caller passed them.
    ComPtr<IObjectInfo> info;
    const char16_t *kind = nullptr, *text = nullptr;
    if (!version || FAILED(version->QueryInterface(IID_PPV_ARGS(&info))) ||
        FAILED(info->get_Caption(&kind, &text))) {
        TAV_LOG_ERROR(update_Logger(), "CUpdateBits::GetTitle failed, reason: the version has no caption");
        return;
    }
    title = kind ? kind : u"";
    description = text ? text : u"";
}

ComPtr<IRemoteVersion> version_From(const std::u16string& text, std::u16string location, std::u16string title,
                                    std::u16string description) {
    // Text that cannot be parsed becomes the missing version, which ranks below all real ones.
    // Parsing drops the test flag, so a stored "3.2(5) - BETA" comes back as plain 3.2(5).
    const auto numbers = parse_VersionText(text);
    if (!numbers) return com::make_object<CNullVersion>();
    return com::make_object<CDownloadableVersion>(*numbers, std::move(title), std::move(location),
                                                  std::move(description));
}

}  // namespace

CUpdateBits::CUpdateBits(IRemoteVersion* installed, const GUID& product, std::u16string padAddress, int mode,
                         net::CDownloadService* service)
    : CUpdateConstants(mode, service),
      product_(product),
      productText_(com::to_U16String(product)),
      padAddress_(std::move(padAddress)),
      installed_(installed) {}

// Uses up the file: once it has been parsed it is deleted, even when it offers no usable version.
// A file that cannot be parsed stays where it is. A failed deletion does not change the answer.
bool CUpdateBits::GetPadVersion(ComPtr<IRemoteVersion>& offered, const std::u16string& path) {
    auto document = load_XmlFile(path);
    if (!document) {
        TAV_LOG_ERROR(update_Logger(), "Error downloading the PAD file at: " << to_Log(path));
        return false;
    }
    offered = read_PadVersion(document.Get());
    std::error_code ignored;
    fs::remove(fs::path(path), ignored);  // a downloaded PAD file is read once
    return offered != nullptr;
}

// The answer is true only for a version newer than the installed one, but offered is filled
// whenever the PAD file could be read, so callers must go by the answer.
bool CUpdateBits::download_PadNow(ComPtr<IRemoteVersion>& offered) {
    if (update_Logger()->isInfoEnabled())
        TAV_LOG_INFO(update_Logger(), to_Log(productText_) << ": Downloading an update.");
    const std::u16string local = temp_File(u".pad.xml");
    const bool read =
        download_Now(u"PAD " + productText_, padAddress_, local) && GetPadVersion(offered, local);
    return read && compare_Versions(installed_.Get(), offered.Get()) < 0;
}

bool CUpdateBits::check_LoadedPad(ComPtr<IRemoteVersion>& offered, const std::u16string& path) {
    if (update_Logger()->isInfoEnabled())
        TAV_LOG_INFO(update_Logger(), "Type: " << to_Log(productText_) << ": Checking for an update.");
    return GetPadVersion(offered, path) && compare_Versions(installed_.Get(), offered.Get()) < 0;
}

// Builds temp folder, product, title, version and file name into one path and creates the folders.
// The version folder always shows the build, so 3.2.0 is stored under "3.2(0)" although its
// version text is "3.2". An empty result means that there is no place to store the installer.
std::u16string CUpdateBits::make_InstallerPath(IRemoteVersion* offered) {
    VersionNumbers n;
    const char16_t* location = nullptr;
    if (!offered || offered->get_Version(&n.major, &n.minor, &n.build, &n.test) != S_OK ||
        FAILED(offered->get_Path(&location)) || !location)
        return {};
    // Settled before anything is created, so an address without a usable file name leaves no
    // folder behind.
    const auto name = installer_FileName(location);
    ComPtr<IStringable> titled;
    const char16_t* title = nullptr;
    if (!name || FAILED(offered->QueryInterface(IID_PPV_ARGS(&titled))) || FAILED(titled->get_String(&title)))
        return {};
    std::u16string version = text::from_Utf8(std::to_string(n.major) + "." + std::to_string(n.minor) + "(" +
                                             std::to_string(n.build) + ")");
    if (n.test) version += u" - BETA";
    const char16_t* temp = general().get_TempPath();
    // Each version has a folder of its own, so installers that share a file name do not overwrite
    // each other. folder_Name keeps a title with slashes from adding levels: "A/B" becomes "A_B".
    const fs::path folder = fs::path(temp ? temp : u"") / folder_Name(get_ProductName()) /
                            folder_Name(title ? title : u"") / folder_Name(version);
    std::error_code failed;
    fs::create_directories(folder, failed);
    if (failed) return {};
    // A link to the installer's address beside it, named after the version's title: on this desktop a
    // link entry, which file managers open with the browser.
    CShellLink link;
    link.targetPath = location;
    link.description = title ? title : u"";
    link.workingFolder = folder.u16string() + u"/";
    // The link is an extra: when it cannot be written, the installer's path is still returned.
    if (!link.save_InternetShortcut((folder / (folder_Name(link.description) + u".desktop")).u16string()))
        TAV_LOG_WARN(update_Logger(),
                     "The link beside the installer could not be written in " << to_Log(folder.u16string()));
    return (folder / *name).u16string();
}

void CUpdateBits::start_PadDownload(CUpdateKey& key, const JobNotify& notify) {
    if (!is_DownloadDue(key)) return;
    if (padAddress_.empty()) {
        TAV_LOG_ERROR(update_Logger(), "Download URL has not been defined.");
        for (const char16_t* name : {u"Pad.GUID", u"Install.Downloading", u"Install.GUID"})
            key.remove(name);
        return;
    }
    // The time of the last download is written only after the job has started, so a failed start
    // does not count as one.
    if (StartDownload(key, u"PAD Update " + productText_, u"Pad.GUID", u"Pad.URL", padAddress_,
                      temp_File(u".pad.xml"), notify))
        write_LastDownload(key);
    else
        TAV_LOG_ERROR(update_Logger(), "Cannot start PAD download.");
}

// Uses offered without a null check, so callers must pass a version.
void CUpdateBits::start_InstallerDownload(CUpdateKey& key, IRemoteVersion* offered, const JobNotify& notify) {
    const char16_t* location = nullptr;
    if (FAILED(offered->get_Path(&location)) || !location) return;
    const std::u16string local = make_InstallerPath(offered);
    if (local.empty()) {
        TAV_LOG_ERROR(update_Logger(), to_Log(productText_)
                                           << ": the installer address \"" << to_Log(location)
                                           << "\" names no file that can be stored.");
        return;
    }
    // The values below describe the running job and are written only once it exists. Poll needs
    // Install.Downloading when the job ends: without it the finished file is not recorded.
    if (!StartDownload(key, productText_, u"Install.GUID", u"Install.URL", location, local, notify)) return;
    std::u16string title, description, version;
    get_Title(offered, title, description);
    key.write(u"Title", title);
    key.write(u"Description", description);
    if (SUCCEEDED(format_VersionText(offered, version))) key.write(u"Install.Downloading", version);
}

// The path deleted here is the local installer, because version_From was given the stored file
// path as the version's location. The key is cleared first, so it does not go on naming a file
// that is being deleted.
void CUpdateBits::drop_Installer(CUpdateKey& key, IRemoteVersion* downloaded) {
    key.remove(u"Install.Downloaded");
    key.remove(u"Install");
    const char16_t* location = nullptr;
    if (downloaded && SUCCEEDED(downloaded->get_Path(&location)) && location) general().delete_File(location);
}

// First brings both jobs up to date, the PAD file's in c and the installer's in d, then decides
// from the pair what to start, cancel or offer. True means that ready holds a downloaded installer
// newer than the installed version; on false, ready is left alone.
bool CUpdateBits::Poll(ComPtr<IRemoteVersion>& ready, const JobNotify& notify) {
    if (update_Logger()->isInfoEnabled())
        TAV_LOG_INFO(update_Logger(), to_Log(productText_)
                                          << ": Polling for an update at URL = " << to_Log(padAddress_));
    CUpdateKey key(product_Key(product_), true);
    if (!key.is_Open()) {
        TAV_LOG_ERROR(update_Logger(), "CUpdateBits::Poll failed, reason: the product key cannot be opened");
        return false;
    }
    // The PAD file.
    ComPtr<IRemoteVersion> pad;
    const JobStatus c = read_Job(key, u"Pad.GUID", [&](net::CDownloadJob& job) {
        // Forgotten before the file is read, so a PAD file that turns out unreadable is not
        // collected a second time.
        key.remove(u"Pad.GUID");
        const std::u16string local = complete_Job(job);
        return !local.empty() && GetPadVersion(pad, local);
    });
    // The installer.
    ComPtr<IRemoteVersion> installer;
    const auto read = [&](const char16_t* name) { return key.read(name).value_or(u""); };
    JobStatus d = read_Job(key, u"Install.GUID", [&](net::CDownloadJob& job) {
        const std::u16string local = complete_Job(job);
        const auto downloading = key.read(u"Install.Downloading");
        bool written = false;
        if (downloading && !local.empty()) {
            installer = version_From(*downloading, local, read(u"Title"), read(u"Description"));
            // Both values are needed to find the installer again in a later call, so the job
            // succeeds only when both were stored.
            written = key.write(u"Install.Downloaded", *downloading) && key.write(u"Install", local);
        } else {
            key.remove(u"Install.Downloaded");
            key.remove(u"Install");
        }
        key.remove(u"Install.Downloading");
        key.remove(u"Install.GUID");
        return written;
    });
    // With no job under way, an installer from an earlier call may be waiting. It counts only when
    // version, path and the file itself are all there; a partial record, or one whose file is
    // gone, is cleared.
    if (d == JobStatus::None) {
        const auto downloaded = key.read(u"Install.Downloaded");
        const auto path = key.read(u"Install");
        if (downloaded && path && general().file_Exists(path->c_str())) {
            if (update_Logger()->isInfoEnabled())
                TAV_LOG_INFO(update_Logger(), to_Log(productText_)
                                                  << ": Download available at \"" << to_Log(*path) << "\".");
            installer = version_From(*downloaded, *path, read(u"Title"), read(u"Description"));
            d = JobStatus::Done;
        } else if (downloaded || path) {
            key.remove(u"Install.Downloaded");
            key.remove(u"Install");
        }
    } else if (d == JobStatus::Running) {
        const auto downloading = key.read(u"Install.Downloading");
        // The location is empty because there is no finished file yet. Without a recorded version
        // the missing one stands in, so any real version from the PAD file outranks it and
        // replaces the job.
        installer = downloading ? version_From(*downloading, u"", read(u"Title"), read(u"Description"))
                                : ComPtr<IRemoteVersion>(com::make_object<CNullVersion>());
    }

    bool answer = false;
    if (c == JobStatus::Done) {
        // The PAD file offers nothing newer, for example 3.1 with 3.1 installed, so only the next
        // PAD download is arranged, if it is due.
        if (compare_Versions(installed_.Get(), pad.Get()) >= 0) {
            start_PadDownload(key, notify);
        } else if (d == JobStatus::Running) {
            // With 3.2 on its way and 3.3 offered, the job is cancelled and 3.3 fetched instead;
            // if 3.2 is offered again, the job goes on.
            if (compare_Versions(pad.Get(), installer.Get()) > 0) {
                key.remove(u"Install.Downloading");
                cancel_JobOf(key, u"Install.GUID");
                start_InstallerDownload(key, pad.Get(), notify);
            } else {
                start_PadDownload(key, notify);
            }
        } else if (d == JobStatus::Done) {
            // A stored 3.2 is ready when the PAD file offers 3.2. If it offers 3.3, the stored
            // file is deleted and 3.3 is fetched, and the user is offered nothing until that has
            // arrived.
            if (compare_Versions(installer.Get(), pad.Get()) >= 0) {
                ready = installer;
                answer = true;
            } else {
                drop_Installer(key, installer.Get());
                start_InstallerDownload(key, pad.Get(), notify);
            }
        } else {
            start_InstallerDownload(key, pad.Get(), notify);
        }
    } else {
        if (d == JobStatus::Done) {
            // Without a fresh PAD file the stored installer is measured against the installed
            // version alone. Once the user has installed 3.2, the stored 3.2 is no longer newer
            // and is deleted.
            if (compare_Versions(installed_.Get(), installer.Get()) < 0) {
                ready = installer;
                answer = true;
            } else {
                drop_Installer(key, installer.Get());
            }
        }
        // Also runs when an installer is being offered, so a still newer version can be noticed by
        // a later call. A PAD job that is still running is left to finish.
        if (c != JobStatus::Running) start_PadDownload(key, notify);
    }
    return answer;
}

}  // namespace opt::update
