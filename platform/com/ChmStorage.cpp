#include "platform/com/ChmStorage.h"

#include <chm_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/memory.h"
#include "platform/text/text.h"

namespace chm {

namespace {

// One open file shared by the storage and every stream it gave out.
using File = std::shared_ptr<chmFile>;

constexpr ULONG kPiece = 64;

std::string object_Path(std::u16string_view name) {
    std::string path = text::to_Utf8(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Names inside the file begin with "/" ("/#STRINGS", "/index.html"); the internal ones with "::".
    if (path.empty() || (path[0] != '/' && path.compare(0, 2, "::") != 0)) path.insert(0, 1, '/');
    return path;
}

bool resolve(chmFile* file, const std::string& path, chmUnitInfo& unit) {
    if (path.size() > CHM_MAX_PATHLEN) return false;
    return chm_resolve_object(file, path.c_str(), &unit) == CHM_RESOLVE_SUCCESS;
}

std::uint64_t little_Endian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// The first bytes of an object stored uncompressed; false when it is shorter or compressed.
bool read_Head(chmFile* file, const char* path, unsigned char* data, LONGINT64 size) {
    chmUnitInfo unit{};
    return resolve(file, path, unit) && unit.space == CHM_UNCOMPRESSED &&
           unit.length >= static_cast<LONGUINT64>(size) &&
           chm_retrieve_object(file, &unit, data, 0, size) == size;
}

constexpr char kControlData[] = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr char kResetTable[] =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/"
    "ResetTable";

// A block length of the reset table that chmlib can divide by and allocate.
bool is_UsableBlock(const unsigned char* reset) {
    const std::uint64_t block = little_Endian(reset + 32, 8);
    return block > 0 && block <= (1u << 21);
}

// LZX control data that chmlib can decompress with: a window size whose lowest set bit lies between 2^15 and
// 2^21 (version 2 of the control data counts in units of 0x8000), and a number of blocks between resets
// (reset interval over half the window, times the windows per reset) that it can divide by in 32 bits.
bool is_UsableControl(const unsigned char* control) {
    if (std::memcmp(control + 4, "LZXC", 4) != 0) return false;
    std::uint64_t interval = little_Endian(control + 12, 4), window = little_Endian(control + 16, 4);
    if (little_Endian(control + 8, 4) == 2) {
        interval *= 0x8000;
        window *= 0x8000;
    }
    const std::uint64_t lowest = window & (~window + 1);
    if (lowest < (1u << 15) || lowest > (1u << 21)) return false;
    const std::uint64_t blocks =
        (interval & 0xFFFFFFFFu) / ((window & 0xFFFFFFFFu) / 2) * little_Endian(control + 20, 4);
    return blocks > 0 && blocks <= 0xFFFFFFFFu;
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A 7-bit group number of the directory (ENCINT); false when it runs past the end.
bool read_Number(const std::string& bytes, std::size_t& at, std::size_t end, std::uint64_t& value) {
    value = 0;
    for (int groups = 0; groups < 10; ++groups) {
        if (at >= end) return false;
        const unsigned char byte = static_cast<unsigned char>(bytes[at++]);
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// chmlib looks a name up by walking the directory's index chunks ("PMGI") from the root down to a listing
// chunk, and never stops on an index that leads back to a chunk on its way. The index's chunks that the
// root reaches must form no cycle.
bool has_FiniteIndex(const std::string& directory, std::uint64_t headerLength, std::uint64_t block,
                     std::int32_t root, std::int32_t head) {
    if (root < 0) root = head;
    if (root < 0) return true;
    enum class Seen : unsigned char { no, onPath, done };
    std::map<std::uint64_t, Seen> seen;
    // Depth first with an explicit stack: (page, the next entry's offset in its chunk).
    std::vector<std::pair<std::uint64_t, std::size_t>> path;
    const auto chunk_At = [&](std::uint64_t page) -> std::size_t {
        const std::uint64_t at = headerLength + page * block;
        if (page > (1u << 24) || at + block > directory.size() || directory.compare(at, 4, "PMGI") != 0)
            return std::string::npos;  // a listing chunk, or none: the walk ends there
        return static_cast<std::size_t>(at);
    };
    const auto enter = [&](std::uint64_t page) {
        if (chunk_At(page) == std::string::npos) return true;
        Seen& state = seen[page];
        if (state == Seen::onPath) return false;
        if (state == Seen::done) return true;
        state = Seen::onPath;
        path.emplace_back(page, chunk_At(page) + 8);
        return seen.size() <= (1u << 16);
    };
    if (!enter(static_cast<std::uint64_t>(root))) return false;
    while (!path.empty()) {
        auto& [page, at] = path.back();
        const std::size_t start = chunk_At(page);
        const std::uint64_t free =
            little_Endian(reinterpret_cast<const unsigned char*>(directory.data()) + start + 4, 4);
        const std::size_t end = start + static_cast<std::size_t>(block - std::min(free, block));
        std::uint64_t length = 0, child = 0;
        if (at >= end || !read_Number(directory, at, end, length) || length > end - at ||
            (at += static_cast<std::size_t>(length), !read_Number(directory, at, end, child))) {
            seen[page] = Seen::done;
            path.pop_back();
            continue;
        }
        if (!enter(child)) return false;
    }
    return true;
}

// What chmlib trusts while it opens a file must be checked before: it allocates the directory's block
// length as it stands, and divides by the window size of the LZX control data. The control data's entry
// is looked up in the file's directory as bytes (its name's length, the name, then space, offset and
// length as 7-bit groups) and read from the content section. True when there is nothing to look at (chmlib
// refuses such a file itself).
bool opens_Safely(const std::string& path) {
    std::FILE* raw = std::fopen(path.c_str(), "rb");
    if (!raw) return true;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(raw, std::fclose);
    unsigned char header[0x60] = {};
    if (std::fread(header, 1, sizeof header, raw) < 0x58 || std::memcmp(header, "ITSF", 4) != 0) return true;
    const std::uint64_t directory = little_Endian(header + 0x48, 8);
    const std::uint64_t content = little_Endian(header + 4, 4) >= 3
                                      ? little_Endian(header + 0x58, 8)
                                      : directory + little_Endian(header + 0x50, 8);
    // chmlib finds the directory's chunks by the directory header's counts, not by the length the file's
    // header gives: the entries are looked for in all that follows the directory's start.
    if (std::fseek(raw, 0, SEEK_END) != 0) return true;
    const long end = std::ftell(raw);
    if (end < 0 || directory >= static_cast<std::uint64_t>(end) ||
        std::fseek(raw, static_cast<long>(directory), SEEK_SET) != 0)
        return true;
    std::string listing(static_cast<std::size_t>(std::min<std::uint64_t>(end - directory, 64u << 20)), '\0');
    listing.resize(std::fread(listing.data(), 1, listing.size(), raw));
    if (listing.size() >= 0x2C && listing.compare(0, 4, "ITSP") == 0) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(listing.data());
        const std::uint64_t block = little_Endian(bytes + 0x10, 4);
        if (block == 0 || block > (1u << 20)) return false;
        if (!has_FiniteIndex(listing, little_Endian(bytes + 0x08, 4), block,
                             static_cast<std::int32_t>(little_Endian(bytes + 0x1C, 4)),
                             static_cast<std::int32_t>(little_Endian(bytes + 0x20, 4))))
            return false;
    }
    const std::string folded = lower(listing);
    // An object that chmlib reads while it opens the file: its entry must say that it is stored plainly
    // (chmlib would decompress it with the settings it is reading), and its first bytes are read.
    const auto read_Plain = [&](const char* name, unsigned char* data, std::size_t size) -> int {
        // chmlib compares names without case.
        const std::string entry = lower(std::string(1, static_cast<char>(std::strlen(name))) + name);
        std::size_t at = folded.find(entry);
        if (at == std::string::npos) return 0;  // not there: chmlib opens without compression
        at += entry.size();
        std::uint64_t values[3] = {};
        for (std::uint64_t& value : values) {
            for (int groups = 0;; ++groups) {
                if (at >= listing.size() || groups > 9) return -1;
                const unsigned char byte = static_cast<unsigned char>(listing[at++]);
                value = value << 7 | (byte & 0x7F);
                if (!(byte & 0x80)) break;
            }
        }
        const bool read = values[0] == 0 && values[2] >= size && values[1] < (1ull << 40) &&
                          std::fseek(raw, static_cast<long>(content + values[1]), SEEK_SET) == 0 &&
                          std::fread(data, 1, size, raw) == size;
        return read ? 1 : -1;
    };
    unsigned char control[24] = {}, reset[40] = {};
    const int hasControl = read_Plain(kControlData, control, sizeof control);
    const int hasReset = read_Plain(kResetTable, reset, sizeof reset);
    if (hasControl < 0 || hasReset < 0) return false;
    if (hasControl > 0 && !is_UsableControl(control)) return false;
    return hasReset == 0 || is_UsableBlock(reset);
}

// Whether chmlib can decompress the file's compressed section: besides the window (above), a block length
// of the reset table of gigabytes makes it allocate that much.
bool can_Decompress(chmFile* file) {
    chmUnitInfo unit{};
    if (!resolve(file, kControlData, unit)) return true;
    unsigned char control[24] = {};
    if (!read_Head(file, kControlData, control, sizeof control) || !is_UsableControl(control)) return false;
    unsigned char reset[40] = {};
    if (!read_Head(file, kResetTable, reset, sizeof reset) || !is_UsableBlock(reset)) return false;
    // chmlib reads each compressed block whole into a buffer of the block length and 6144 bytes: the table's
    // block starts must climb by no more than that, up to the compressed length.
    const std::uint64_t count = little_Endian(reset + 4, 4), offset = little_Endian(reset + 12, 4);
    const std::uint64_t compressed = little_Endian(reset + 24, 8), most = little_Endian(reset + 32, 8) + 6144;
    chmUnitInfo table{};
    if (!resolve(file, kResetTable, table) || count == 0 || offset + count * 8 > table.length ||
        count > (1u << 24))
        return false;
    std::vector<unsigned char> starts(static_cast<std::size_t>(count * 8));
    if (chm_retrieve_object(file, &table, starts.data(), offset, static_cast<LONGINT64>(starts.size())) !=
        static_cast<LONGINT64>(starts.size()))
        return false;
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t start = little_Endian(starts.data() + i * 8, 8);
        if (start < previous || start - previous > most || start > compressed) return false;
        previous = start;
    }
    return compressed - previous <= most;
}

HRESULT write_Refused() {
    return STG_E_ACCESSDENIED;
}

class CChmStream final : public com::ComObject<IStream> {
public:
    CChmStream(File file, const chmUnitInfo& unit) : file_(std::move(file)), unit_(unit) {}

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        ULONG got = 0;
        if (count && at_ < unit_.length) {
            const LONGUINT64 left = unit_.length - at_;
            const LONGINT64 want = static_cast<LONGINT64>(std::min<LONGUINT64>(count, left));
            const LONGINT64 n =
                chm_retrieve_object(file_.get(), &unit_, static_cast<unsigned char*>(buffer), at_, want);
            if (n < 0) return STG_E_READFAULT;
            got = static_cast<ULONG>(n);
            at_ += static_cast<LONGUINT64>(n);
        }
        if (read) *read = got;
        return got == count ? S_OK : S_FALSE;
    }
    HRESULT Write(const void*, ULONG, ULONG* written) override {
        if (written) *written = 0;
        return write_Refused();
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        LONGLONG base = 0;
        switch (origin) {
            case STREAM_SEEK_SET:
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<LONGLONG>(at_);
                break;
            case STREAM_SEEK_END:
                base = static_cast<LONGLONG>(unit_.length);
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        if (move.QuadPart < -base) return STG_E_INVALIDFUNCTION;
        at_ = static_cast<LONGUINT64>(base + move.QuadPart);
        if (position) position->QuadPart = at_;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER) override { return write_Refused(); }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (!target) return STG_E_INVALIDPOINTER;
        ULONGLONG done = 0, put = 0;
        unsigned char buffer[4096];
        while (done < count.QuadPart) {
            ULONG got = 0;
            const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(sizeof buffer, count.QuadPart - done));
            if (FAILED(Read(buffer, want, &got)) || got == 0) break;
            done += got;
            ULONG wrote = 0;
            const HRESULT hr = target->Write(buffer, got, &wrote);
            put += wrote;
            if (FAILED(hr)) return hr;
        }
        if (read) read->QuadPart = done;
        if (written) written->QuadPart = put;
        return S_OK;
    }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        *stat = {};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = unit_.length;
        stat->grfMode = STGM_READ;
        if (!(flags & STATFLAG_NONAME)) {
            const std::u16string name = text::from_Utf8(unit_.path);
            auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((name.size() + 1) * sizeof(char16_t)));
            if (!copy) return STG_E_INSUFFICIENTMEMORY;
            std::copy_n(name.c_str(), name.size() + 1, copy);
            stat->pwcsName = copy;
        }
        return S_OK;
    }
    HRESULT Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        auto clone = com::make_object<CChmStream>(file_, unit_);
        clone->at_ = at_;
        *out = clone.Detach();
        return S_OK;
    }

private:
    File file_;
    chmUnitInfo unit_;
    LONGUINT64 at_ = 0;
};

class CChmStorage final : public com::ComObject<IStorage> {
public:
    explicit CChmStorage(File file) : file_(std::move(file)) {}

    HRESULT OpenStream(LPCOLESTR name, void*, DWORD mode, DWORD, IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (!name) return STG_E_INVALIDNAME;
        if (mode & (STGM_WRITE | STGM_READWRITE)) return STG_E_ACCESSDENIED;
        chmUnitInfo unit{};
        if (!resolve(file_.get(), object_Path(name), unit) || (unit.flags & CHM_ENUMERATE_DIRS))
            return STG_E_FILENOTFOUND;
        *out = com::make_object<CChmStream>(file_, unit).Detach();
        return S_OK;
    }
    HRESULT CreateStream(LPCOLESTR, DWORD, DWORD, DWORD, IStream** out) override {
        if (out) *out = nullptr;
        return write_Refused();
    }
    HRESULT CreateStorage(LPCOLESTR, DWORD, DWORD, DWORD, IStorage** out) override {
        if (out) *out = nullptr;
        return write_Refused();
    }
    // The help file's folders are parts of its object names, not storages of their own.
    HRESULT OpenStorage(LPCOLESTR, IStorage*, DWORD, SNB, DWORD, IStorage** out) override {
        if (out) *out = nullptr;
        return STG_E_FILENOTFOUND;
    }
    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) override { return write_Refused(); }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) override {
        if (out) *out = nullptr;
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }
    HRESULT DestroyElement(LPCOLESTR) override { return write_Refused(); }
    HRESULT RenameElement(LPCOLESTR, LPCOLESTR) override { return write_Refused(); }
    HRESULT SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) override {
        return write_Refused();
    }
    HRESULT SetClass(REFCLSID) override { return write_Refused(); }
    HRESULT SetStateBits(DWORD, DWORD) override { return write_Refused(); }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        *stat = {};
        stat->type = STGTY_STORAGE;
        stat->grfMode = STGM_READ;
        return S_OK;
    }

private:
    File file_;
};

}  // namespace

HRESULT open_Storage(const char16_t* path, DWORD mode, IStorage** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (!path) return STG_E_INVALIDNAME;
    if (mode & (STGM_WRITE | STGM_READWRITE)) return STG_E_ACCESSDENIED;
    std::string file = text::to_Utf8(path);
    std::replace(file.begin(), file.end(), '\\', '/');
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return STG_E_FILENOTFOUND;
    if (!opens_Safely(file)) return STG_E_INVALIDHEADER;
    File opened(chm_open(file.c_str()), [](chmFile* f) {
        if (f) chm_close(f);
    });
    if (!opened || !can_Decompress(opened.get())) return STG_E_INVALIDHEADER;
    *out = com::make_object<CChmStorage>(std::move(opened)).Detach();
    return S_OK;
}

HRESULT read_MapTable(IStream* ivb, std::vector<MapEntry>& table) {
    table.clear();
    if (!ivb) return E_POINTER;
    unsigned char head[4];
    ULONG got = 0;
    if (FAILED(ivb->Read(head, 4, &got)) || got != 4) return STG_E_READFAULT;
    const std::uint32_t length =
        head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
    // The table holds whole entries: a length that no stream of the file can have is refused before memory is
    // taken for it.
    STATSTG stat{};
    if (SUCCEEDED(ivb->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart > 0 &&
        length > stat.cbSize.QuadPart - 4)
        return STG_E_READFAULT;
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(length);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (length && (FAILED(ivb->Read(bytes.data(), length, &got)) || got != length)) return STG_E_READFAULT;
    const auto word = [&bytes](std::size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    table.reserve(length / 8);
    for (std::size_t at = 0; at + 8 <= length; at += 8)
        table.emplace_back(word(at), word(at + 4));
    return S_OK;
}

bool read_String(IStream* strings, std::uint32_t offset, std::string& name) {
    name.clear();
    if (!strings) return false;
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    if (FAILED(strings->Seek(at, STREAM_SEEK_SET, nullptr))) return false;
    char piece[kPiece];
    for (;;) {
        ULONG got = 0;
        if (FAILED(strings->Read(piece, kPiece, &got)) || got == 0) return false;
        const char* end = std::find(piece, piece + got, '\0');
        name.append(piece, static_cast<std::size_t>(end - piece));
        if (end != piece + got) return true;
        // A name is a file name: one longer than any path the file can hold has no end.
        if (name.size() > CHM_MAX_PATHLEN) return false;
    }
}

std::u16string topic_Name(IStorage* storage, const std::u16string& name) {
    if (!storage || name.empty() || name[0] != u'/') return name;
    std::u16string tail = name;
    for (;;) {
        ComPtr<IStream> stream;
        if (SUCCEEDED(storage->OpenStream(tail.c_str(), nullptr, STGM_READ, 0, &stream)))
            return tail[0] == u'/' ? tail.substr(1) : tail;
        const std::size_t slash = tail.find(u'/', 1);
        if (slash == std::u16string::npos) return name;
        tail.erase(0, slash);
    }
}

bool has_Object(IStorage* storage, const std::u16string& name) {
    ComPtr<IStream> stream;
    return storage && !name.empty() &&
           SUCCEEDED(storage->OpenStream(name.c_str(), nullptr, STGM_READ, 0, &stream));
}

std::u16string map_Topic(IStorage* storage, std::uint32_t id) {
    if (!storage) return {};
    ComPtr<IStream> ivb, strings;
    std::vector<MapEntry> table;
    if (FAILED(storage->OpenStream(u"#IVB", nullptr, STGM_READ, 0, &ivb)) ||
        FAILED(read_MapTable(ivb.Get(), table)))
        return {};
    const auto entry =
        std::find_if(table.begin(), table.end(), [id](const MapEntry& e) { return e.first == id; });
    std::string name;
    if (entry == table.end() || FAILED(storage->OpenStream(u"#STRINGS", nullptr, STGM_READ, 0, &strings)) ||
        !read_String(strings.Get(), entry->second, name))
        return {};
    return topic_Name(storage, text::from_Utf8(name));
}

bool read_All(IStream* stream, std::string& bytes, std::size_t limit) {
    bytes.clear();
    if (!stream) return false;
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > limit) return false;
    bytes.resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
    ULONG got = 0;
    if (!bytes.empty() &&
        (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got)) || got != bytes.size()))
        return false;
    return true;
}

}  // namespace chm
