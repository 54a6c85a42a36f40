/*
 * Runs the publishing step: enter the release root, rebuild the update archive, then fill an
 * UploadRecord with local and remote paths and pass it to update_DownloadPage, whose result is
 * returned. The order matters, because the local paths are resolved against the root just entered.
 */
#include "TavBabel/release/RemoteInstall.h"
#include "TavBabel/release/ReleaseLog.h"

#include "TavBabel/release/DownloadPage.h"
#include "TavBabel/release/OutsideProgram.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace release {

namespace {

// A path without a separator comes back whole, as find_last_of then gives npos.
std::u16string folder_Of(const std::u16string& path) {
    return path.substr(0, path.find_last_of(u"/\\"));
}

}  // namespace

bool remote_Install(const std::u16string& releaseRoot, std::u16string_view remoteFolder,
                    const std::u16string& packageName, const UploadAccount& account,
                    const FailureReport& report) {
    // Logs and reports a reason and gives false, so that a failing step can return it directly.
    const auto fail = [&](const std::string& reason) {
        TAV_LOG_ERROR(logger, reason);
        if (report) report(reason);
        return false;
    };
    if (!SetCurrentDirectoryW(releaseRoot.c_str()))
        return fail("The release folder " + text::to_Utf8(releaseRoot) + " cannot be entered.");

    const std::u16string localSetup = full_Path(u"./distribute/" + packageName + u".exe");
    const std::u16string folder = folder_Of(localSetup);
    const std::u16string remote(remoteFolder);
    // From "/projects/release/distribute" the two steps up lead to "/projects/Stemvale/".
    const std::u16string stemvale = folder + u"/../../Stemvale/";

    // The update archive is made anew before anything is published, so that no old one goes out.
    const std::u16string batch = full_Path(stemvale + u"MakeUpdate.bat");
    const std::optional<std::uint32_t> batchExit = run_Program(batch, {}, folder_Of(batch));
    // No value means that the batch did not start; a started batch is judged by its exit code
    // below.
    if (!batchExit) return fail("The update batch " + text::to_Utf8(batch) + " cannot be run.");
    if (*batchExit != 0)
        return fail("The update batch " + text::to_Utf8(batch) + " failed with exit code " +
                    std::to_string(*batchExit) + ".");

    UploadRecord record;
    record.account = account;
    record.pageTemplate = full_Path(stemvale + u"Homepage/download_template.html");
    record.localSetup = localSetup;
    record.localUpdate = full_Path(stemvale + u"update.zip");
    record.localUpdateDescription = full_Path(stemvale + u"Homepage/download/ostrelle.pad.xml");
    record.remotePage = remote + u"/download.html";
    // Only the file name is taken over from the local path, so the package keeps its name on the
    // server.
    record.remoteSetup = remote + u"/download/" + PathFindFileNameW(localSetup.c_str());
    record.remoteUpdate = remote + u"/download/update.zip";
    record.remoteUpdateDescription = remote + u"/download/ostrelle.pad.xml";
    return update_DownloadPage(record, report);
}

}  // namespace release
