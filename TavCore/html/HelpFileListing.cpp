/*
 * Checks the listing chain of a compiled help file and corrects the two directory header fields
 * that name its ends. mend_HelpListing reads the whole directory into memory, chain_Ends works out
 * the true ends from the chunks' own links, and only a header that disagrees with them is
 * overwritten. The chunks themselves are never changed. All numbers in the file are little-endian,
 * hence the byte-wise helpers.
 */
#include "TavCore/html/HelpFileListing.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/win/path.h"

namespace core {

namespace {

// The file header: its signature, and the offset and length of the directory in its section table.
constexpr std::size_t kFileHeaderSize = 0x58;
constexpr std::size_t kDirectoryOffsetAt = 0x48;
constexpr std::size_t kDirectoryLengthAt = 0x50;
// The directory header.
constexpr std::size_t kDirectoryHeaderLengthAt = 0x08;
constexpr std::size_t kChunkSizeAt = 0x10;
constexpr std::size_t kFirstListingAt = 0x20;
constexpr std::size_t kLastListingAt = 0x24;
constexpr std::size_t kChunkCountAt = 0x2C;
constexpr std::size_t kDirectoryHeaderMin = 0x30;
// A listing chunk: its signature and its neighbours' numbers (-1 for none).
constexpr std::size_t kPreviousAt = 0x0C;
constexpr std::size_t kNextAt = 0x10;
constexpr std::size_t kChunkHeaderMin = 0x14;

std::uint32_t read_Le32(const char* at) {
    // Read as unsigned bytes, since a plain char from 0x80 up could be negative and spill ones
    // into the higher bits. The bytes 10 20 00 00 (hex) give 0x2010.
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

std::uint64_t read_Le64(const char* at) {
    return std::uint64_t{read_Le32(at)} | std::uint64_t{read_Le32(at + 4)} << 32;
}

void write_Le32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>(value >> (8 * i));
}

struct Ends {
    std::int32_t first;
    std::int32_t last;
};

// The ends of the one chain through every listing chunk of the directory; none when the chunks form no
// single chain.
bool chain_Ends(const std::vector<char>& directory, Ends& ends) {
    if (directory.size() < kDirectoryHeaderMin || std::memcmp(directory.data(), "ITSP", 4) != 0) return false;
    const std::uint32_t headerLength = read_Le32(&directory[kDirectoryHeaderLengthAt]);
    const std::uint32_t chunkSize = read_Le32(&directory[kChunkSizeAt]);
    const std::uint32_t count = read_Le32(&directory[kChunkCountAt]);
    // The order matters: the header length is held against the size before it is subtracted, and
    // the chunk size is known not to be zero before it divides. Dividing also avoids an
    // overflowing product: 8192 bytes after the header hold 2 chunks of 4096, so a count of 3 is
    // refused.
    if (headerLength < kDirectoryHeaderMin || chunkSize < kChunkHeaderMin ||
        headerLength > directory.size() || (directory.size() - headerLength) / chunkSize < count)
        return false;
    const auto chunk = [&](std::int32_t i) { return &directory[headerLength + std::size_t(i) * chunkSize]; };
    const auto is_Listing = [&](std::int32_t i) {
        // The range is tested before the chunk is read, so a link of -1 or beyond the count
        // touches no memory.
        return i >= 0 && std::uint32_t(i) < count && std::memcmp(chunk(i), "PMGL", 4) == 0;
    };
    std::int32_t listings = 0;
    ends.first = -1;
    for (std::int32_t i = 0; std::uint32_t(i) < count; ++i) {
        if (!is_Listing(i)) continue;
        ++listings;
        if (static_cast<std::int32_t>(read_Le32(chunk(i) + kPreviousAt)) != -1) continue;
        // A second chunk without a predecessor means a second chain.
        if (ends.first != -1) return false;
        ends.first = i;
    }
    if (ends.first == -1) return false;
    // Each step goes to a listing chunk that links back; as many steps as chunks, so a loop cannot hold it.
    std::int32_t at = ends.first;
    for (std::int32_t seen = 1;; ++seen) {
        const auto next = static_cast<std::int32_t>(read_Le32(chunk(at) + kNextAt));
        if (next == -1) {
            ends.last = at;
            // Reaching the end early means that some listing chunks hang outside this chain. With
            // the links 0 to 1 to 2, the end comes at seen = 3, equal to the three listings, and
            // last is 2.
            return seen == listings;
        }
        if (seen == listings || !is_Listing(next) ||
            static_cast<std::int32_t>(read_Le32(chunk(next) + kPreviousAt)) != at)
            return false;
        at = next;
    }
}

}  // namespace

HelpListing mend_HelpListing(const std::u16string& helpFile) {
    // Opened for writing from the start, so a file that can only be read counts as Unreadable even
    // if its listing is right.
    std::fstream file(win::to_NativePath(helpFile), std::ios::in | std::ios::out | std::ios::binary);
    char header[kFileHeaderSize];
    if (!file || !file.read(header, sizeof header) || std::memcmp(header, "ITSF", 4) != 0)
        return HelpListing::Unreadable;
    const std::uint64_t offset = read_Le64(header + kDirectoryOffsetAt);
    const std::uint64_t length = read_Le64(header + kDirectoryLengthAt);
    // A directory beyond a gigabyte is no directory chmcmd writes.
    if (length < kDirectoryHeaderMin || length > (std::uint64_t{1} << 30)) return HelpListing::Unreadable;
    std::vector<char> directory(length);
    Ends ends{};
    if (!file.seekg(static_cast<std::streamoff>(offset)) ||
        !file.read(directory.data(), static_cast<std::streamsize>(length)) || !chain_Ends(directory, ends))
        return HelpListing::Unreadable;
    if (static_cast<std::int32_t>(read_Le32(&directory[kFirstListingAt])) == ends.first &&
        static_cast<std::int32_t>(read_Le32(&directory[kLastListingAt])) == ends.last)
        return HelpListing::Sound;
    // The two fields lie side by side, at 0x20 and 0x24, so one write of 8 bytes sets both.
    char mended[8];
    write_Le32(mended, static_cast<std::uint32_t>(ends.first));
    write_Le32(mended + 4, static_cast<std::uint32_t>(ends.last));
    // A file stream needs a seek between reading and writing.
    file.seekp(static_cast<std::streamoff>(offset + kFirstListingAt));
    // The flush brings a write error to light before Mended is reported.
    return file.write(mended, sizeof mended).flush() ? HelpListing::Mended : HelpListing::Unreadable;
}

}  // namespace core
