// Reading version resources from module files and walking their blocks.
#include "platform/resources/version.h"

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"

namespace {

// The section that holds a module's version resource (see tav_version_resource()).
constexpr std::string_view kVersionSection = ".tav_version";
// A block's length is a 16-bit number.
constexpr std::uint64_t kMaxVersionSize = 0xFFFF;

// Reads count objects as raw bytes from an absolute offset. A short read sets the stream's fail
// state, which gives false here and makes later reads on the same stream fail too.
template <class T>
bool read_At(std::ifstream& in, std::uint64_t offset, T* out, std::size_t count = 1) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(sizeof(T) * count));
    return static_cast<bool>(in);
}

// The bytes of the version section of an ELF file of this machine's byte order; nullopt when the file has
// none or cannot be read. Only the headers are trusted as far as their bounds check out.
std::optional<std::vector<BYTE>> read_VersionSection(const std::string& path, DWORD& error) {
    // The default for every failure after the file has opened: not ELF, damaged headers or no such
    // section all look alike to the caller.
    error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ERROR_FILE_NOT_FOUND;
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    Elf64_Ehdr header{};
    if (fileSize < sizeof header || !read_At(in, 0, &header)) return std::nullopt;
    // The section table must lie inside the file. Checking e_shoff first keeps the subtraction
    // from wrapping: in a file of 1000 bytes with e_shoff 900, 100 bytes remain, enough for one
    // 64-byte header but not for two.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum || header.e_shoff > fileSize ||
        header.e_shnum * sizeof(Elf64_Shdr) > fileSize - header.e_shoff)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!read_At(in, header.e_shoff, sections.data(), sections.size())) return std::nullopt;
    // SHT_NOBITS sections take up no bytes in the file, so their offset and size say nothing about
    // readable data.
    auto in_File = [&](const Elf64_Shdr& s) {
        return s.sh_type != SHT_NOBITS && s.sh_offset <= fileSize && s.sh_size <= fileSize - s.sh_offset;
    };
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    // The size comes from the file, so it is capped at 1 MiB before memory is allocated for it.
    if (!in_File(names) || names.sh_size > (1u << 20)) return std::nullopt;
    std::string nameTable(names.sh_size, '\0');
    if (!read_At(in, names.sh_offset, nameTable.data(), nameTable.size())) return std::nullopt;
    for (const Elf64_Shdr& section : sections) {
        // An unusable section is skipped rather than ending the search, since the wanted one may
        // still follow. A name that starts inside the table also ends there, at the latest at the
        // string's own terminator.
        if (section.sh_name >= nameTable.size() || !in_File(section) || section.sh_size > kMaxVersionSize)
            continue;
        if (std::string_view(nameTable.c_str() + section.sh_name) != kVersionSection) continue;
        std::vector<BYTE> data(section.sh_size);
        if (!read_At(in, section.sh_offset, data.data(), data.size())) return std::nullopt;
        return data;
    }
    return std::nullopt;
}

// Copies the bytes because the address need not be aligned for a WORD.
WORD word_At(const BYTE* at) {
    WORD value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Rounds up to a multiple of 4: 38 becomes 40, and 40 stays 40.
std::size_t align4(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

// One block of a version resource, as offsets into the resource.
struct Block {
    std::size_t end;        // where its length ends
    std::size_t value;      // where its value starts
    std::size_t valueSize;  // in bytes
    std::size_t children;   // where its first child starts
    bool isText;
};

// The block at `at` when it fits within `limit` and its key equals `key` without regard to case.
std::optional<Block> read_Block(const BYTE* base, std::size_t at, std::size_t limit,
                                std::u16string_view key) {
    // A block opens with three words: its length, its value's length and its type, where 1 means
    // text.
    if (at + 6 > limit) return std::nullopt;
    const std::size_t length = word_At(base + at), valueLength = word_At(base + at + 2);
    const bool isText = word_At(base + at + 4) == 1;
    // The length includes the six header bytes. Holding the end within the limit keeps a nested
    // block inside its parent.
    if (length < 6 || at + length > limit) return std::nullopt;
    const std::size_t end = at + length;
    std::size_t pos = at + 6;
    std::u16string found;
    // The key is UTF-16 up to a null unit, which must come before the block ends.
    while (true) {
        if (pos + 2 > end) return std::nullopt;
        const char16_t unit = word_At(base + pos);
        pos += 2;
        if (unit == 0) break;
        found += unit;
    }
    if (!text::equals_NoCase(found, key)) return std::nullopt;
    // Text values are counted in characters, others in bytes. For the root at offset 0, the 15
    // characters of its key and the null take 32 bytes after the header, so pos is 38 and the
    // value starts at 40.
    Block block{end, align4(pos), isText ? valueLength * 2 : valueLength, 0, isText};
    // A block without a value may end before the padding that would follow its key; its value then
    // becomes an empty range at the end. A value that really overruns the block rejects it.
    if (block.value + block.valueSize > end) {
        if (valueLength != 0) return std::nullopt;
        block.value = end;
    }
    // The last padding may be absent too, so the start of the children is held at the block's end.
    block.children = std::min(end, align4(block.value + block.valueSize));
    return block;
}

// The child with that key among the children in [begin, end).
std::optional<Block> find_Child(const BYTE* base, std::size_t begin, std::size_t end,
                                std::u16string_view key) {
    // Siblings start on 4-byte boundaries. read_Block gives nothing both for another key and for a
    // damaged block, so the length is checked again before stepping on; a length of 0 would never
    // advance.
    for (std::size_t at = begin; at + 6 <= end;) {
        if (auto block = read_Block(base, at, end, key)) return block;
        const std::size_t length = word_At(base + at);
        if (length < 6) return std::nullopt;
        at = align4(at + length);
    }
    return std::nullopt;
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR file, LPDWORD handle) {
    if (handle) *handle = 0;
    // Stands only when file is null; otherwise read_VersionSection replaces it.
    DWORD error = ERROR_INVALID_PARAMETER;
    auto data = file ? read_VersionSection(win::to_NativePath(text::view(file)), error) : std::nullopt;
    if (!data) {
        SetLastError(error);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(data->size());
}

BOOL GetFileVersionInfoW(LPCWSTR file, DWORD, DWORD size, LPVOID data) {
    DWORD error = ERROR_INVALID_PARAMETER;
    auto found =
        file && data ? read_VersionSection(win::to_NativePath(text::view(file)), error) : std::nullopt;
    if (!found) {
        SetLastError(error);
        return FALSE;
    }
    // Checked before copying, so a buffer that is too small is left untouched.
    if (found->size() > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, found->data(), found->size());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
    if (!block || !subBlock || !buffer) return FALSE;
    const auto* base = static_cast<const BYTE*>(block);
    // No size is passed in, so the root's own length word is the limit for the whole walk, and the
    // block must hold that many bytes.
    auto current = read_Block(base, 0, word_At(base), u"VS_VERSION_INFO");
    std::u16string_view path = text::view(subBlock);
    // Each turn takes one key off the path and goes down one level. "\VarFileInfo\Translation"
    // finds VarFileInfo, then Translation among its children, and the third turn meets an empty
    // path and returns that value. A path of backslashes alone gives the root's value.
    while (current) {
        while (!path.empty() && path.front() == u'\\')
            path.remove_prefix(1);
        if (path.empty()) {
            *buffer = const_cast<BYTE*>(base + current->value);
            // Halving undoes the doubling in read_Block, so a text's length is in characters
            // again.
            if (length)
                *length = static_cast<UINT>(current->isText ? current->valueSize / 2 : current->valueSize);
            // An entry that exists but has no value, such as one that only groups children, also
            // answers FALSE.
            return current->valueSize != 0;
        }
        const std::size_t cut = std::min(path.find(u'\\'), path.size());
        current = find_Child(base, current->children, current->end, path.substr(0, cut));
        path.remove_prefix(cut);
    }
    return FALSE;
}
