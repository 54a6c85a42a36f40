/*
 * Reads the directory of a ZIP archive through minizip into a tree of folders and serves the
 * entries' bytes. The constructor walks the directory once: add_Entry decodes and splits each
 * name, then files the entry in the tree or sets its name aside as refused. Afterwards read_Entry
 * has open_Entry move the single cursor to the asking owner's entry and position. Owners are told
 * apart by address alone, so each must call release_Entry before it goes away.
 */
#include "streams/ZipArchive.h"

#include <algorithm>

#include "platform/com/memory.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/path.h"
#include "platform/win/time.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

constexpr uLong kUtf8NameFlag = 0x800;       // general purpose bit 11: the name is UTF-8
constexpr uLong kDirectoryAttribute = 0x10;  // MS-DOS attribute in the low byte of the external attributes
constexpr ULONG kLargestRead = 1u << 30;     // unzReadCurrentFile counts in an int

// Without the UTF-8 flag the bytes are read in the ANSI code page. If that fails the name is
// empty, which split_ZipEntryName rejects, so the entry is refused.
std::u16string decode_Name(const char* name, const unz_file_info64& info) {
    std::string_view bytes(name);
    if (info.flag & kUtf8NameFlag) return text::from_Utf8(bytes);
    return text::from_CodePage(bytes, text::CP_ACP).value_or(std::u16string());
}

// An archive of nothing but its end record (and comment). minizip does not find an end record at the very
// start of the data, so such an archive, which writers make for an empty entry list, is recognised here.
bool is_EmptyArchive(IUnknown* source) {
    ComPtr<IStream> stream;
    ComPtr<IStorage> storage;
    if (!source || SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(&storage))) ||
        FAILED(source->QueryInterface(IID_PPV_ARGS(&stream))))
        return false;
    ULARGE_INTEGER size{};
    BYTE record[22] = {};
    ULONG got = 0;
    if (FAILED(stream->Seek(make_LargeInteger(0), STREAM_SEEK_END, &size)) ||
        FAILED(stream->Seek(make_LargeInteger(0), STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Read(record, sizeof record, &got)) || got != sizeof record)
        return false;
    auto word = [&](int at) { return record[at] | (record[at + 1] << 8); };
    const BYTE signature[] = {'P', 'K', 5, 6};
    // Both entry counts must be zero and the comment must fill the rest exactly: a comment length
    // of 5 needs a stream of 27 bytes.
    return std::equal(std::begin(signature), std::end(signature), record) && word(8) == 0 && word(10) == 0 &&
           size.QuadPart == sizeof record + static_cast<ULONGLONG>(word(20));
}

}  // namespace

// 0x5A216000 is 1 January 2025, 12:00: year 45 after 1980, month 1, day 1, hour 12. Seconds are
// stored in steps of two. A value of 0 has month 0, which the conversion rejects.
FILETIME dos_FileTime(DWORD dosDateTime) {
    WORD date = HIWORD(dosDateTime), time = LOWORD(dosDateTime);
    SYSTEMTIME system{};
    system.wYear = static_cast<WORD>(1980 + (date >> 9));
    system.wMonth = (date >> 5) & 0x0F;
    system.wDay = date & 0x1F;
    system.wHour = time >> 11;
    system.wMinute = (time >> 5) & 0x3F;
    system.wSecond = static_cast<WORD>((time & 0x1F) * 2);
    FILETIME file{};
    if (!SystemTimeToFileTime(&system, &file)) return FILETIME{};
    return file;
}

HRESULT fill_Record(STATSTG* record, DWORD flags, DWORD type, const std::u16string& name, ULONGLONG size,
                    DWORD dosDateTime) {
    if (!record) return STG_E_INVALIDPOINTER;
    *record = STATSTG{};
    record->type = type;
    if (!(flags & STATFLAG_NONAME)) {
        record->pwcsName = com::task_StrDup(name.c_str());
        if (!record->pwcsName) return E_OUTOFMEMORY;
    }
    record->cbSize.QuadPart = size;
    record->mtime = record->ctime = record->atime = dos_FileTime(dosDateTime);
    return S_OK;
}

CZipArchive::CZipArchive(IUnknown* source) : functions_(source) {
    try {
        read_Directory();
    } catch (HRESULT) {
        // read_Directory has left reader_ null by now, so an empty archive is an object with an
        // empty root and a count of 0.
        if (!is_EmptyArchive(source)) throw;
    }
}

CZipArchive::~CZipArchive() {
    close_Current();
    if (reader_) unzClose(reader_);
}

void CZipArchive::read_Directory() {
    reader_ = unzOpen2_64(nullptr, functions_.get_Table());
    unz_global_info64 global{};
    int result = reader_ ? unzGetGlobalInfo64(reader_, &global) : UNZ_BADZIPFILE;
    if (result == UNZ_OK && global.number_entry > 0)
        result = unzGoToFirstFile(reader_);
    else if (result == UNZ_OK)
        result = UNZ_END_OF_LIST_OF_FILE;
    std::vector<char> name;
    while (result == UNZ_OK) {
        unz_file_info64 info{};
        // The first call gives the name's length, the second fills a buffer one longer: a name of
        // 7 bytes gets 8 and ends in a zero.
        result = unzGetCurrentFileInfo64(reader_, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        if (result != UNZ_OK) break;
        name.assign(info.size_filename + 1, '\0');
        result = unzGetCurrentFileInfo64(reader_, &info, name.data(), static_cast<uLong>(name.size()),
                                         nullptr, 0, nullptr, 0);
        unz64_file_pos position{};
        if (result == UNZ_OK) result = unzGetFilePos64(reader_, &position);
        if (result != UNZ_OK) break;
        add_Entry(name.data(), info, position);
        // Folders, refused names and duplicates count too, so an entry's index is its place in the
        // archive, not in the tree.
        ++count_;
        result = unzGoToNextFile(reader_);
    }
    // Reaching the end of the list is the one good way out. The reader is closed here because the
    // destructor does not run when the constructor throws.
    if (result != UNZ_END_OF_LIST_OF_FILE) {
        if (reader_) unzClose(reader_);
        reader_ = nullptr;
        throw STG_E_READFAULT;
    }
}

void CZipArchive::add_Entry(const char* name, const unz_file_info64& info, const unz64_file_pos& position) {
    std::u16string wide = decode_Name(name, info);
    std::vector<std::u16string> segments;
    bool folder = (!wide.empty() && win::is_Separator(wide.back())) ||
                  (info.uncompressed_size == 0 && (info.external_fa & kDirectoryAttribute));
    // A folder may have no segments, as with "./", and then stands for the root; a file needs at
    // least a leaf.
    if (!split_ZipEntryName(wide, &segments) || (!folder && segments.empty())) {
        log_Error(CLogFormat("The ZIP entry \"%ls\" is refused: its name leaves the archive.", wide.c_str()));
        refused_.push_back(std::move(wide));
        return;
    }
    ZipFolder* node = &root_;
    // For sub/c.txt the depth is 1 and c.txt becomes the key in sub. Parents are created with date
    // 0, which their own entry, if one follows, fills in.
    std::size_t depth = folder ? segments.size() : segments.size() - 1;
    for (std::size_t i = 0; i < depth; ++i) {
        auto& slot = node->folders[segments[i]];
        if (!slot) slot = std::make_unique<ZipFolder>();
        node = slot.get();
    }
    if (folder) {
        node->dosDateTime = static_cast<DWORD>(info.dosDate);
        return;
    }
    // A second entry of the same name (sub\c.txt after sub/c.txt) is not added: the first stays.
    node->files.try_emplace(segments.back(),
                            ZipEntry{segments.back(), std::move(wide), info, count_, position});
}

void CZipArchive::close_Current() {
    if (!owner_) return;
    // The result is ignored, since the entry may be only partly read; read_Entry checks it at the
    // end of the data.
    unzCloseCurrentFile(reader_);
    owner_ = nullptr;
}

HRESULT CZipArchive::open_Entry(const void* owner, const ZipEntry& entry, ULONGLONG position) {
    // The cursor already stands where this owner left it, so entry and position are not looked at.
    // An owner must therefore keep to one entry.
    if (owner_ == owner) return S_OK;
    close_Current();
    if (unzGoToFilePos64(reader_, &entry.position) != UNZ_OK || unzOpenCurrentFile(reader_) != UNZ_OK) {
        log_Error(CLogFormat("Could not open the ZIP entry \"%ls\".", entry.fullName.c_str()));
        return STG_E_READFAULT;
    }
    owner_ = owner;
    // Back to where this owner was: what it already had is read again and dropped.
    BYTE skipped[4096];
    // Position 10000 is reached by reads of 4096, 4096 and 1808 bytes. If the data ends sooner,
    // the entry is closed so that a later call starts afresh.
    while (position > 0) {
        int n = unzReadCurrentFile(reader_, skipped,
                                   static_cast<unsigned>(std::min<ULONGLONG>(position, sizeof skipped)));
        if (n <= 0) {
            close_Current();
            return STG_E_READFAULT;
        }
        position -= static_cast<ULONGLONG>(n);
    }
    return S_OK;
}

HRESULT CZipArchive::read_Entry(const void* owner, const ZipEntry& entry, ULONGLONG* position, void* buffer,
                                ULONG count, ULONG* read) {
    *read = 0;
    // Answered before reading, so that n == 0 below does not stem from an empty request.
    if (count == 0) return S_OK;
    HRESULT hr = open_Entry(owner, entry, *position);
    if (FAILED(hr)) return hr;
    int n = unzReadCurrentFile(reader_, buffer, std::min(count, kLargestRead));
    if (n > 0) {
        *position += static_cast<ULONGLONG>(n);
        *read = static_cast<ULONG>(n);
        return S_OK;
    }
    // The end: closing the entry checks its CRC; an entry shorter than its recorded size is damaged too.
    int closed = unzCloseCurrentFile(reader_);
    // With no owner set, another read at the end opens the entry again, skips all of it and
    // reports the end once more.
    owner_ = nullptr;
    if (n == 0 && closed == UNZ_OK && *position == entry.info.uncompressed_size) return kEndOfEntry;
    log_Error(CLogFormat("The ZIP entry \"%ls\" is damaged.", entry.fullName.c_str()));
    return STG_E_READFAULT;
}

// An entry opened by another owner stays open. Without this call, a new stream at the same address
// would pass for the old one in open_Entry.
void CZipArchive::release_Entry(const void* owner) {
    if (owner_ == owner) close_Current();
}

bool split_ZipEntryName(std::u16string_view name, std::vector<std::u16string>* segments) {
    if (name.empty() || win::is_Separator(name.front()) || name.find(u':') != name.npos) return false;
    std::size_t start = 0;
    // The <= allows one more turn after a trailing separator. Its empty segment is dropped, as "."
    // is, so a//./b gives a and b.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !win::is_Separator(name[end]))
            ++end;
        std::u16string_view segment = name.substr(start, end - start);
        // Refused wherever it stands, even in a/../b. Segments found before it are already in the
        // list, so a caller must not use the list on false.
        if (segment == u"..") return false;
        if (!segment.empty() && segment != u".") segments->emplace_back(segment);
        start = end + 1;
    }
    return true;
}

}  // namespace streams
