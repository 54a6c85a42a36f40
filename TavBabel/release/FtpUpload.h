// One file sent to the maker's web server by FTP, with a progress line on the console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "TavBabel/release/UploadAccount.h"

namespace release {

// Shows the text of a failed step to the person who runs the release (the text never holds the password).
using FailureReport = std::function<void(const std::string& text)>;

// "left: % 3d sec (%d bytes) (% 3d%%)\t\t\t\r": the seconds left at the rate so far, the bytes sent and the
// percentage sent.
std::string progress_Line(std::int64_t elapsedMs, std::int64_t sent, std::int64_t total);

// Sends the local file to the remote path (below the login folder; its folders must exist) in blocks of
// 256 bytes and prints the progress line after each block. False, with the failure reported, when the local
// file cannot be read or the server refuses the login or the file.
bool upload_File(const UploadAccount& account, std::u16string_view remotePath,
                 const std::u16string& localPath, const FailureReport& report);

}  // namespace release
