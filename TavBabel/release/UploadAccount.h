// The login on the maker's web server for publishing releases. Server and account are settings of the
// maker's build environment (HKEY_CURRENT_USER "Software\Velmor Morav\Release", values "Server" and
// "Account"); the password lives in the desktop's secret store under server and account, never in the
// settings, and is only held for the transfers: it is never printed, logged or written to a file.
#pragma once

#include <optional>
#include <string>

namespace release {

struct UploadAccount {
    std::u16string server;  // host name, with ":port" for another port than 21
    std::u16string account;
    std::u16string password;
};

// The login from the settings and the secret store; nothing, with the reason, when a part is missing.
std::optional<UploadAccount> load_UploadAccount(std::string* reason);

}  // namespace release
