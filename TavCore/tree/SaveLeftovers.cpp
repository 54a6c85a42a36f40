#include "TavCore/tree/SaveLeftovers.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "TavCore/tree/Backups.h"
#include "platform/win/path.h"

namespace core {

namespace {

namespace fs = std::filesystem;

// The six letters or digits the temporary name of a write ends with.
bool is_TempSuffix(std::string_view text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the regular files of the folder named "<prefix><six letters or digits>".
void remove_Named(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0 ||
            !is_TempSuffix(std::string_view(name).substr(prefix.size())))
            continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) fs::remove(it->path(), ignored);
    }
}

// The temporary files of a replacing write go beside the file a symbolic link names; a copy's go beside the
// copy's name.
void remove_Leftovers(const fs::path& target, const std::string& infix, bool followLink) {
    std::error_code error;
    fs::path file = target;
    if (followLink && fs::is_symlink(target, error)) {
        fs::path resolved = fs::canonical(target, error);
        if (error) return;
        file = resolved;
    }
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    remove_Named(folder, "." + file.filename().string() + infix);
}

}  // namespace

void remove_SaveLeftovers(const char16_t* path) {
    if (!path || !*path) return;
    const fs::path target(win::to_NativePath(path));
    if (target.filename().empty()) return;
    remove_Leftovers(target, ".saving-", true);
    const std::u16string backup = newest_Backup(path);
    if (!backup.empty()) remove_Leftovers(fs::path(win::to_NativePath(backup)), ".", false);
}

}  // namespace core
