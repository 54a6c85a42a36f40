// The publication of a release: the setup program, the update archive and its description sent to the
// maker's web server, and the download page with a new row that links them.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "TavBabel/release/FtpUpload.h"

namespace release {

// What one publication sends where. Local paths are files; remote paths lie below the login folder. An
// empty path leaves its step out.
struct UploadRecord {
    UploadAccount account;
    std::u16string pageTemplate;
    std::u16string localSetup;
    std::u16string localUpdate;
    std::u16string localUpdateDescription;
    std::u16string remoteSetup;
    std::u16string remoteUpdate;
    std::u16string remotePage;
    std::u16string remoteUpdateDescription;
};

// One download link of the page: the remote file relative to the page, its file name and the local file's
// size in bytes (-1 when it cannot be read).
struct DownloadLink {
    std::u16string target;
    std::u16string text;
    long long size = -1;
};

DownloadLink make_DownloadLink(std::u16string_view remotePage, std::u16string_view remoteFile,
                               const std::u16string& localFile);
// The page's new row for the time (the C library's ctime text, with its line feed) and the two links.
std::u16string make_DownloadRow(std::string_view time, const DownloadLink& setup, const DownloadLink& update);
// The template with its comment that begins "<!--%1" replaced by the row; nothing when it has no such
// comment.
std::optional<std::u16string> fill_DownloadPage(std::u16string_view pageTemplate, std::u16string_view row);

// Sends the setup program, the update archive and its description (each when both its paths are set; a
// failure does not stop the next), then the page filled from the template. False when a step failed; each
// failure is reported.
bool update_DownloadPage(const UploadRecord& record, const FailureReport& report,
                         std::time_t now = std::time(nullptr));

}  // namespace release
