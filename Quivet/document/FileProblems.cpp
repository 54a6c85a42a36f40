#include "Quivet/document/FileProblems.h"

#include <wx/filename.h>

#include <filesystem>

#include "Quivet/app/QuivetModule.h"
#include "platform/log/log.h"
#include "platform/text/text.h"

namespace quivet {

namespace {

namespace fs = std::filesystem;

constexpr UINT kFolderNotWritable = 4671;
constexpr UINT kFileReadOnly = 4672;
constexpr UINT kFileEmpty = 4679;
constexpr UINT kFileMissing = 4682;
constexpr UINT kUnknownFormat = 4687;
constexpr UINT kDiskFull = 4688;
constexpr UINT kFileNotReadable = 4689;
// Less free room than this on the target's disk counts as a full disk.
constexpr std::uintmax_t kFullDisk = 64 * 1024;

wxString to_Wx(const std::u16string& text) {
    return wxString::FromUTF8(text::to_Utf8(text));
}

fs::path to_Path(const std::u16string& text) {
    return fs::path(text::to_Utf8(text));
}

std::u16string text_Of(UINT id) {
    const char16_t* text = load_String(id);
    return text ? std::u16string(text) : std::u16string();
}

// The error text of the code, for the failures the file system does not explain.
std::u16string code_Text(HRESULT hr) {
    return text::from_Utf8(CLogLastError(hr).get_Text());
}

// Nobody may write it: no write permission at all, or none for this user.
bool is_Unwritable(const fs::path& path, bool folder) {
    std::error_code error;
    const fs::perms perms = fs::status(path, error).permissions();
    if (error) return false;
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((perms & kWrite) == fs::perms::none) return true;
    const wxString name = wxString::FromUTF8(path.string());
    return folder ? !wxFileName::IsDirWritable(name) : !wxFileName::IsFileWritable(name);
}

fs::path folder_Of(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

}  // namespace

std::u16string open_Problem(const std::u16string& path, HRESULT hr) {
    const wxString file = to_Wx(path);
    if (!wxFileName::FileExists(file)) return text_Of(kFileMissing);
    if (!wxFileName::IsFileReadable(file)) return text_Of(kFileNotReadable);
    if (wxFileName::GetSize(file) == 0) return text_Of(kFileEmpty);
    // The system explains its own errors; the readers' codes all mean the contents could not be read.
    if (HRESULT_FACILITY(hr) == FACILITY_WIN32) return code_Text(hr);
    return text_Of(kUnknownFormat);
}

std::u16string save_Obstacle(const std::u16string& path) {
    const fs::path file = to_Path(path);
    std::error_code error;
    if (fs::is_regular_file(file, error) && is_Unwritable(file, false)) return text_Of(kFileReadOnly);
    const fs::path folder = folder_Of(file);
    if (fs::is_directory(folder, error) && is_Unwritable(folder, true)) return text_Of(kFolderNotWritable);
    return {};
}

std::u16string save_Problem(const std::u16string& path, HRESULT hr) {
    std::u16string obstacle = save_Obstacle(path);
    if (!obstacle.empty()) return obstacle;
    const fs::path folder = folder_Of(to_Path(path));
    std::error_code error;
    if (!fs::is_directory(folder, error)) return text_Of(kFolderNotWritable);
    const fs::space_info space = fs::space(folder, error);
    if (!error && space.available < kFullDisk) return text_Of(kDiskFull);
    return code_Text(hr);
}

}  // namespace quivet
