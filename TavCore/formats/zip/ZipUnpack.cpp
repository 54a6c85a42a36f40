#include "TavCore/formats/zip/ZipUnpack.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <memory>

#include "TavCore/foundation/module/LinkedModule.h"
#include "general/IGeneral.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/path.h"
#include "platform/win/safefile.h"
#include "platform/win/time.h"
#include "streams/archives.h"

namespace core {

namespace {

constexpr uLong kUtf8NameFlag = 0x800;  // general purpose bit 11: the name is UTF-8
constexpr unsigned kChunk = 64 * 1024;

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipReader = std::unique_ptr<void, ZipCloser>;

std::u16string decode_Name(const std::string& bytes, const unz_file_info64& info) {
    if (info.flag & kUtf8NameFlag) return text::from_Utf8(bytes);
    // Unix tools store the system's UTF-8 names without the flag; OEM text is hardly ever valid UTF-8, which
    // is what survives the way there and back unchanged.
    bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) {
        std::u16string utf8 = text::from_Utf8(bytes);
        if (text::to_Utf8(utf8) == bytes) return utf8;
    }
    return text::from_CodePage(bytes, text::CP_OEMCP).value_or(std::u16string());
}

// The entry's date, a local time, as the file's time.
FILETIME entry_Time(const unz_file_info64& info) {
    const tm_unz& d = info.tmu_date;
    SYSTEMTIME local{static_cast<WORD>(d.tm_year),
                     static_cast<WORD>(d.tm_mon + 1),
                     0,
                     static_cast<WORD>(d.tm_mday),
                     static_cast<WORD>(d.tm_hour),
                     static_cast<WORD>(d.tm_min),
                     static_cast<WORD>(d.tm_sec),
                     0};
    FILETIME localTime{}, time{};
    if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &time)) return {};
    return time;
}

// Reads the current entry into the file; false when it cannot be read whole, its CRC is wrong, it holds more
// than `budget` bytes (0: any number) or the file cannot be written. The bytes written are added to `used`.
bool write_Entry(unzFile zip, const unz_file_info64& info, const std::u16string& path, ULONGLONG budget,
                 ULONGLONG* used) {
    win::CSafeFileWrite target(path);
    if (target.temp_Path().empty()) return false;
    win::COwnedHandle file(CreateFileW(target.temp_Path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || unzOpenCurrentFile(zip) != UNZ_OK) return false;
    std::vector<char> buffer(kChunk);
    ZPOS64_T total = 0;
    bool good = true;
    for (;;) {
        int got = unzReadCurrentFile(zip, buffer.data(), kChunk);
        if (got < 0) {
            good = false;
            break;
        }
        if (got == 0) break;
        if (budget && *used + total + static_cast<ZPOS64_T>(got) > budget) {
            good = false;
            break;
        }
        DWORD written = 0;
        if (!WriteFile(file.get(), buffer.data(), static_cast<DWORD>(got), &written, nullptr) ||
            written != static_cast<DWORD>(got)) {
            good = false;
            break;
        }
        total += static_cast<ZPOS64_T>(got);
    }
    // Closing after the whole entry was read checks its CRC.
    if (unzCloseCurrentFile(zip) != UNZ_OK) good = false;
    *used += total;
    if (!good || total != info.uncompressed_size) return false;
    FILETIME time = entry_Time(info);
    SetFileTime(file.get(), &time, &time, &time);
    file.reset();
    return target.commit();
}

}  // namespace

HRESULT unzip_Archive(const char16_t* zipPath, const char16_t* folder, UnzipResult* result,
                      const UnzipHooks& hooks) {
    CLogMethod method(linked::get_Logger());
    if (!zipPath || !result) return E_INVALIDARG;
    IGeneral& g = linked::general();
    if (!g.file_Exists(zipPath)) return E_FAIL;
    std::u16string base = folder && *folder ? std::u16string(folder) : std::u16string(u".");
    // make_Path makes the folders of a path up to its last separator.
    if (!g.make_Path((base + u"/").c_str())) return E_FAIL;
    ZipReader zip(unzOpen64(text::to_Utf8(zipPath).c_str()));
    if (!zip) return method.log_Failure(E_FAIL);
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) return method.log_Failure(E_FAIL);
    const ULONG total = static_cast<ULONG>(global.number_entry);
    ULONG done = 0;
    ULONGLONG used = 0;
    for (int step = unzGoToFirstFile(zip.get()); step != UNZ_END_OF_LIST_OF_FILE;
         step = unzGoToNextFile(zip.get())) {
        if (step != UNZ_OK) return method.log_Failure(E_FAIL);
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return method.log_Failure(E_FAIL);
        // The whole name, however long.
        std::string bytes(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip.get(), &info, bytes.data(), static_cast<uLong>(bytes.size()), nullptr,
                                    0, nullptr, 0) != UNZ_OK)
            return method.log_Failure(E_FAIL);
        std::u16string name = decode_Name(bytes, info);
        std::vector<std::u16string> segments;
        const bool isFolder = !name.empty() && win::is_Separator(name.back());
        if (hooks.wanted && !hooks.wanted(name)) {
            // Not wanted: left unread.
        } else if (!streams::split_ZipEntryName(name, &segments) || (!isFolder && segments.empty())) {
            method.log_Info(
                CLogFormat("The ZIP entry \"%ls\" is refused: its name leaves the folder.", name.c_str()));
            result->refused.push_back(std::move(name));
        } else {
            std::u16string path = base;
            for (const auto& segment : segments)
                path += u"/" + segment;
            if (isFolder) {
                if (!g.make_Path((path + u"/").c_str())) return method.log_Failure(E_FAIL);
            } else {
                if (!g.make_Path(path.c_str())) return method.log_Failure(E_FAIL);
                if (g.file_Exists(path.c_str()) && hooks.replacing && !hooks.replacing(path)) return E_FAIL;
                if (!write_Entry(zip.get(), info, path, hooks.maxBytes, &used)) {
                    method.log_Info(CLogFormat("The ZIP entry \"%ls\" cannot be unpacked.", name.c_str()));
                    return E_FAIL;
                }
                result->files.push_back(std::move(path));
            }
        }
        ++done;
        if (hooks.progress && !hooks.progress(done, total)) return E_ABORT;
    }
    return S_OK;
}

}  // namespace core
