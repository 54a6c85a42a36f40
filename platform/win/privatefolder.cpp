/*
 * Creates or checks a per-user directory and builds its name from the effective user id. A name
 * from user_FolderIn can go straight to ensure_PrivateFolder, which takes off its trailing
 * separator.
 */
#include "platform/win/privatefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/win/path.h"

namespace win {

bool ensure_PrivateFolder(std::u16string_view folder) {
    std::string native = to_NativePath(folder);
    // With a trailing '/', lstat would follow a link in the last component; "/" alone is kept.
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    if (native.empty()) return false;
    if (::mkdir(native.c_str(), S_IRWXU) != 0 && errno != EEXIST) return false;
    struct stat status {};
    // lstat: a link planted in the name's place is not followed.
    if (::lstat(native.c_str(), &status) != 0) return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::u16string user_FolderIn(std::u16string_view parent, std::u16string_view prefix) {
    std::string number = std::to_string(::geteuid());
    return std::u16string(parent) + std::u16string(prefix) + u'-' +
           std::u16string(number.begin(), number.end()) + u'/';
}

}  // namespace win
