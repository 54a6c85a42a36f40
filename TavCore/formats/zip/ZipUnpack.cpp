#include "TavCore/formats/zip/ZipUnpack.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_set>

#include "TavCore/foundation/module/LinkedModule.h"
#include "general/IGeneral.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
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
// The longest name of a file or folder the file system takes, in bytes.
constexpr std::size_t kMaxNamePart = 255;

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipReader = std::unique_ptr<void, ZipCloser>;

HRESULT from_Win32(LONG error) {
    return HRESULT_FROM_WIN32(error);
}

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

// The current entry's information and its whole name, however long.
bool read_Info(unzFile zip, unz_file_info64* info, std::u16string* name) {
    if (unzGetCurrentFileInfo64(zip, info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    std::string bytes(info->size_filename, '\0');
    if (unzGetCurrentFileInfo64(zip, info, bytes.data(), static_cast<uLong>(bytes.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    *name = decode_Name(bytes, *info);
    return true;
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

// The stored data of the entries opened so far, by where they start: an archive whose entries share data
// (a bomb that unpacks one block many times) is refused.
class CDataRanges {
public:
    // False when the range overlaps one added before.
    bool add(ZPOS64_T start, ZPOS64_T size) {
        if (size == 0) return true;
        const ZPOS64_T end = start + size;
        auto next = ranges_.lower_bound(start);
        if (next != ranges_.end() && next->first < end) return false;
        if (next != ranges_.begin() && std::prev(next)->second > start) return false;
        ranges_.emplace_hint(next, start, end);
        return true;
    }

private:
    std::map<ZPOS64_T, ZPOS64_T> ranges_;
};

// Reads the current entry, opened, into the file: S_OK; ERROR_FILE_TOO_LARGE when it holds more than
// `budget` bytes (0: any number) beside `used`; E_FAIL when it cannot be read whole, its CRC is wrong or the
// file cannot be written. The bytes written are added to `used`. Only a file that replaces another waits for
// the disk.
HRESULT write_Entry(unzFile zip, const unz_file_info64& info, const std::u16string& path, bool replacing,
                    ULONGLONG budget, ULONGLONG* used) {
    win::CSafeFileWrite target(path);
    win::COwnedHandle file(target.temp_Path().empty()
                               ? INVALID_HANDLE_VALUE
                               : CreateFileW(target.temp_Path().c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::vector<char> buffer(kChunk);
    ZPOS64_T total = 0;
    HRESULT hr = file ? S_OK : E_FAIL;
    while (SUCCEEDED(hr)) {
        int got = unzReadCurrentFile(zip, buffer.data(), kChunk);
        if (got <= 0) {
            if (got < 0) hr = E_FAIL;
            break;
        }
        DWORD written = 0;
        if (budget && *used + total + static_cast<ZPOS64_T>(got) > budget)
            hr = from_Win32(ERROR_FILE_TOO_LARGE);
        else if (!WriteFile(file.get(), buffer.data(), static_cast<DWORD>(got), &written, nullptr) ||
                 written != static_cast<DWORD>(got))
            hr = E_FAIL;
        else
            total += static_cast<ZPOS64_T>(got);
    }
    // Closing after the whole entry was read checks its CRC.
    if (unzCloseCurrentFile(zip) != UNZ_OK && SUCCEEDED(hr)) hr = E_FAIL;
    *used += total;
    if (SUCCEEDED(hr) && total != info.uncompressed_size) hr = E_FAIL;
    if (FAILED(hr)) return hr;
    FILETIME time = entry_Time(info);
    SetFileTime(file.get(), &time, &time, &time);
    file.reset();
    return target.commit(replacing) ? S_OK : E_FAIL;
}

// One unpacking into a folder: what it made, for removing it again when the unpacking fails.
class CUnpacking {
public:
    CUnpacking(const CLogMethod& method, std::u16string base, UnzipResult& result)
        : method_(method), base_(std::move(base)), result_(result) {}

    // The folders of the entry's path below the base, made where missing (the last segment too for a
    // folder entry); the path of the entry. Fails for a segment too long or a way through a file or link.
    HRESULT make_Way(const std::u16string& name, const std::vector<std::u16string>& segments, bool isFolder,
                     std::u16string* path) {
        *path = base_;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (text::to_Utf8(segments[i]).size() > kMaxNamePart)
                return refuse(name, "a part of its name is longer than 255 bytes",
                              ERROR_FILENAME_EXCED_RANGE);
            *path += u"/" + segments[i];
            if (i + 1 == segments.size() && !isFolder) break;
            switch (win::get_EntryKind(*path)) {
                case win::EntryKind::folder:
                    break;
                case win::EntryKind::missing:
                    if (!CreateDirectoryW(path->c_str(), nullptr))
                        return refuse(name, "its folder cannot be made", ERROR_PATH_NOT_FOUND);
                    result_.created.push_back(*path);
                    break;
                default:
                    return refuse(name, "its way passes a file or a symbolic link", ERROR_PATH_NOT_FOUND);
            }
        }
        return S_OK;
    }

    // Unpacks the current entry, opened, to the path; asks before a file that was there is replaced.
    HRESULT write(unzFile zip, const unz_file_info64& info, const std::u16string& name,
                  const std::u16string& path, const UnzipHooks& hooks, ULONGLONG* used) {
        const win::EntryKind kind = win::get_EntryKind(path);
        const bool again = written_.count(path) > 0;
        HRESULT refused = S_OK;
        if (kind == win::EntryKind::link)
            refused = refuse(name, "a symbolic link is in its place", ERROR_CANT_RESOLVE_FILENAME);
        else if (kind != win::EntryKind::missing && kind != win::EntryKind::file)
            refused = refuse(name, "a folder is in its place", ERROR_ACCESS_DENIED);
        else if (kind == win::EntryKind::file && !again && hooks.replacing && !hooks.replacing(path))
            refused = E_FAIL;
        if (FAILED(refused)) {
            unzCloseCurrentFile(zip);
            return refused;
        }
        const bool replacing = kind == win::EntryKind::file && !again;
        const HRESULT hr = write_Entry(zip, info, path, replacing, hooks.maxBytes, used);
        if (hr == from_Win32(ERROR_FILE_TOO_LARGE))
            return refuse(name, "the unpacked files would pass their budget", ERROR_FILE_TOO_LARGE);
        if (FAILED(hr)) {
            method_.log_Info(CLogFormat("The ZIP entry \"%ls\" cannot be unpacked.", name.c_str()));
            return hr;
        }
        if (kind == win::EntryKind::missing) result_.created.push_back(path);
        written_.insert(path);
        result_.files.push_back(path);
        return S_OK;
    }

    HRESULT refuse(const std::u16string& name, const char* why, LONG error) const {
        method_.log_Info(CLogFormat("The ZIP entry \"%ls\" cannot be unpacked: %s.", name.c_str(), why));
        return from_Win32(error);
    }

private:
    const CLogMethod& method_;
    std::u16string base_;
    UnzipResult& result_;
    // The files this unpacking wrote: a later entry of the same name replaces its own file.
    std::unordered_set<std::u16string> written_;
};

// The entries the unpacking will write and the bytes they say they hold, before anything is written.
HRESULT check_Budget(unzFile zip, const UnzipHooks& hooks, const CLogMethod& method) {
    if (!hooks.maxBytes && !hooks.maxEntries) return S_OK;
    ULONGLONG stated = 0;
    ULONG entries = 0;
    for (int step = unzGoToFirstFile(zip); step != UNZ_END_OF_LIST_OF_FILE; step = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        std::u16string name;
        if (step != UNZ_OK || !read_Info(zip, &info, &name)) return E_FAIL;
        if (hooks.maxEntries && ++entries > hooks.maxEntries) {
            method.log_Info(
                CLogFormat("The ZIP file has more than %lu entries.", (unsigned long)hooks.maxEntries));
            return from_Win32(ERROR_FILE_TOO_LARGE);
        }
        if (hooks.wanted && !hooks.wanted(name)) continue;
        stated += info.uncompressed_size;
        if (hooks.maxBytes && stated > hooks.maxBytes) {
            method.log_Info(CLogFormat("The ZIP file would unpack more than %llu bytes.", hooks.maxBytes));
            return from_Win32(ERROR_FILE_TOO_LARGE);
        }
    }
    return S_OK;
}

HRESULT unpack_Entries(unzFile zip, CUnpacking& unpacking, UnzipResult& result, const UnzipHooks& hooks,
                       const CLogMethod& method) {
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return method.log_Failure(E_FAIL);
    const ULONG total = static_cast<ULONG>(global.number_entry);
    HRESULT hr = check_Budget(zip, hooks, method);
    if (FAILED(hr)) return hr;
    CDataRanges ranges;
    ULONG done = 0;
    ULONGLONG used = 0;
    for (int step = unzGoToFirstFile(zip); step != UNZ_END_OF_LIST_OF_FILE; step = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        std::u16string name;
        if (step != UNZ_OK || !read_Info(zip, &info, &name)) return method.log_Failure(E_FAIL);
        std::vector<std::u16string> segments;
        const bool isFolder = !name.empty() && win::is_Separator(name.back());
        if (hooks.wanted && !hooks.wanted(name)) {
            // Not wanted: left unread.
        } else if (!streams::split_ZipEntryName(name, &segments) || (!isFolder && segments.empty())) {
            method.log_Info(
                CLogFormat("The ZIP entry \"%ls\" is refused: its name leaves the folder.", name.c_str()));
            result.refused.push_back(std::move(name));
        } else {
            std::u16string path;
            hr = unpacking.make_Way(name, segments, isFolder, &path);
            if (FAILED(hr)) return hr;
            if (!isFolder) {
                if (unzOpenCurrentFile(zip) != UNZ_OK) return method.log_Failure(E_FAIL);
                if (!ranges.add(unzGetCurrentFileZStreamPos64(zip), info.compressed_size)) {
                    unzCloseCurrentFile(zip);
                    return unpacking.refuse(name, "its data overlap another entry's", ERROR_INVALID_DATA);
                }
                hr = unpacking.write(zip, info, name, path, hooks, &used);
                if (FAILED(hr)) return hr;
            }
        }
        ++done;
        if (hooks.progress && !hooks.progress(done, total)) return E_ABORT;
    }
    return S_OK;
}

}  // namespace

HRESULT unzip_Archive(const char16_t* zipPath, const char16_t* folder, UnzipResult* result,
                      const UnzipHooks& hooks) {
    CLogMethod method(linked::get_Logger());
    if (!zipPath || !result) return E_INVALIDARG;
    IGeneral& g = linked::general();
    if (!g.file_Exists(zipPath)) return E_FAIL;
    std::u16string base = folder && *folder ? std::u16string(folder) : std::u16string(u".");
    const bool baseMissing = win::get_EntryKind(base) == win::EntryKind::missing;
    // make_Path makes the folders of a path up to its last separator.
    if (!g.make_Path((base + u"/").c_str())) return E_FAIL;
    if (baseMissing) result->created.push_back(base);
    ZipReader zip(unzOpen64(text::to_Utf8(zipPath).c_str()));
    HRESULT hr = E_FAIL;
    if (zip) {
        CUnpacking unpacking(method, base, *result);
        hr = unpack_Entries(zip.get(), unpacking, *result, hooks, method);
    } else {
        method.log_Failure(hr);
    }
    if (FAILED(hr)) remove_Unpacked(*result);
    return hr;
}

void remove_Unpacked(UnzipResult& result) {
    // The latest first: a folder's files go before it.
    for (auto made = result.created.rbegin(); made != result.created.rend(); ++made) {
        if (win::get_EntryKind(*made) == win::EntryKind::folder)
            RemoveDirectoryW(made->c_str());
        else
            DeleteFileW(made->c_str());
    }
    result.created.clear();
    result.files.clear();
}

}  // namespace core
