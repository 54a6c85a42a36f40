// The last release step: the built setup program, the update archive and its description are published on
// the maker's web server, with a new row of the download page.
#pragma once

#include <string>
#include <string_view>

#include "TavBabel/release/FtpUpload.h"

namespace release {

// The folder the step works in.
inline constexpr const char16_t* kReleaseRoot = u"/projects/release/";

// Enters the release root, rebuilds the update archive with the maker's update batch and publishes
// ".\distribute\<package name>.exe", the archive, its description and the page below the remote folder.
// False when a step failed (each failure reported); when the root cannot be entered or the batch fails,
// nothing is sent.
bool remote_Install(const std::u16string& releaseRoot, std::u16string_view remoteFolder,
                    const std::u16string& packageName, const UploadAccount& account,
                    const FailureReport& report);

}  // namespace release
