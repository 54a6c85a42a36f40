/*
 * Gives the process one folder under the temporary path, named by a prefix and the process number.
 * The first request sweeps out abandoned folders and then makes the own one; the destructor of a
 * static object removes it at normal exit. If a step fails, both stored paths stay empty, so
 * callers get an empty text and nothing is removed.
 */
#include "TavCore/app/services/MailFolder.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"
#include "platform/win/path.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"

namespace core {

namespace {

constexpr std::string_view kPrefix = "tav-mail-";

// Removes the mail folders of processes that no longer run.
void remove_Abandoned(const std::filesystem::path& temp) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temp, error)) {
        const std::string name = entry.path().filename().string();
        unsigned owner = 0;
        // Searching from position 0 accepts the prefix only at the start: "tav-mail-4711" gives
        // owner 4711, while "tav-mail-x" is skipped.
        if (name.rfind(kPrefix, 0) != 0 || text::scan(name.c_str() + kPrefix.size(), "%u", &owner) != 1)
            continue;
        if (!win::is_ProcessRunning(static_cast<DWORD>(owner)))
            std::filesystem::remove_all(entry.path(), error);
    }
}

// Owns the folder of this process and removes it at exit.
class CMailFolder {
public:
    CMailFolder() {
        const char16_t* temp = general().get_TempPath();
        if (!temp) return;
        const std::filesystem::path tempPath = win::to_NativePath(temp);
        remove_Abandoned(tempPath);
        const std::filesystem::path own =
            tempPath / (std::string(kPrefix) + std::to_string(GetCurrentProcessId()));
        std::error_code error;
        std::filesystem::create_directory(own, error);
        // Private: attachments may hold a whole family file.
        std::filesystem::permissions(own, std::filesystem::perms::owner_all, error);
        // This also covers a folder that could not be made, since setting permissions on a missing
        // path fails.
        if (error) return;
        native_ = own;
        folder_ = text::from_Utf8((own / "").string());
    }
    ~CMailFolder() {
        std::error_code error;
        if (!native_.empty()) std::filesystem::remove_all(native_, error);
    }
    const std::u16string& folder() const { return folder_; }

private:
    std::filesystem::path native_;
    std::u16string folder_;
};

}  // namespace

const std::u16string& get_MailFolder() {
    // Initialisation of a local static runs once even when several threads make the first call
    // together.
    static const CMailFolder folder;
    return folder.folder();
}

}  // namespace core
