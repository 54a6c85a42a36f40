// The listing of a compiled help file: the directory header set to the ends of the chunks' own chain, and
// files whose chunks form no chain, or that are no help files, left as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TavCore/export/Exporters.h"
#include "TavCore/html/CHtmlExport.h"
#include "TavCore/html/HelpFileListing.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using core::HelpListing;

constexpr std::size_t kDirectoryAt = 0x78;
constexpr std::size_t kChunkSize = 0x40;
constexpr std::size_t kDirectoryHeader = 0x54;

// Stores the low byte first. The 64-bit parameter takes lengths and -1 alike; the cast wraps -1 to
// 0xFFFFFFFF, so four FF bytes are written.
void put32(std::string& bytes, std::size_t at, std::int64_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The reverse of put32: it starts at the highest byte and shifts the lower ones in. The last cast
// turns 0xFFFFFFFF back into -1.
std::int32_t get32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<std::int32_t>(value);
}

// The links are chunk numbers, counted from 0 in the order of the file, with -1 where the chain
// ends on that side.
struct Chunk {
    const char* kind;  // "PMGL" or "PMGI"
    int previous;
    int next;
};

// A help file whose directory header names first and last and holds the chunks.
std::string help_File(int first, int last, const std::vector<Chunk>& chunks) {
    // The directory is its header plus the chunks: four chunks give 0x54 + 4 * 0x40 = 340 bytes,
    // and with the 0x78 bytes in front a file of 460. Fields not set below stay zero.
    const std::size_t length = kDirectoryHeader + chunks.size() * kChunkSize;
    std::string bytes(kDirectoryAt + length, '\0');
    bytes.replace(0, 4, "ITSF");
    put32(bytes, 0x04, 3);
    put32(bytes, 0x48, kDirectoryAt);
    put32(bytes, 0x50, static_cast<std::int64_t>(length));
    std::size_t at = kDirectoryAt;
    bytes.replace(at, 4, "ITSP");
    put32(bytes, at + 0x08, kDirectoryHeader);
    put32(bytes, at + 0x10, kChunkSize);
    put32(bytes, at + 0x1C, -1);
    put32(bytes, at + 0x20, first);
    put32(bytes, at + 0x24, last);
    put32(bytes, at + 0x2C, static_cast<std::int64_t>(chunks.size()));
    at += kDirectoryHeader;
    for (const Chunk& chunk : chunks) {
        bytes.replace(at, 4, chunk.kind);
        put32(bytes, at + 0x0C, chunk.previous);
        put32(bytes, at + 0x10, chunk.next);
        at += kChunkSize;
    }
    return bytes;
}

TEST(HelpFileListing, HeaderTakesTheEndsOfTheChain) {
    struct Case {
        const char* what;
        std::string file;
        HelpListing result;
        int first;  // the header's ends afterwards
        int last;
    };
    // The chain runs 0, 1, 2, so its ends are 0 and 2. The PMGI chunk is not part of it, and its
    // zero links must not be taken for a neighbour's.
    const std::vector<Chunk> three = {{"PMGL", -1, 1}, {"PMGL", 0, 2}, {"PMGL", 1, -1}, {"PMGI", 0, 0}};
    // The chain need not follow the chunks' order.
    const std::vector<Chunk> shuffled = {{"PMGI", 0, 0}, {"PMGL", 3, -1}, {"PMGL", -1, 3}, {"PMGL", 2, 1}};
    // Only the signature differs from a file that would be mended, so the refusal can come from
    // nothing else.
    const std::string notHelp = [&] {
        std::string bytes = help_File(1, 2, three);
        bytes.replace(0, 4, "RIFF");
        return bytes;
    }();
    // In the shuffled file, chunk 2 has no predecessor and leads to 3, then to 1, which has no
    // successor; the header's 1 and 1 must become 2 and 1. For the Sound and Unreadable cases,
    // first and last repeat what the header already held, because such files must not be touched.
    const Case cases[] = {
        {"chmcmd's header names the second chunk first", help_File(1, 2, three), HelpListing::Mended, 0, 2},
        {"both ends wrong, chain out of order", help_File(1, 1, shuffled), HelpListing::Mended, 2, 1},
        {"a sound header", help_File(0, 2, three), HelpListing::Sound, 0, 2},
        {"one chunk", help_File(0, 0, {{"PMGL", -1, -1}}), HelpListing::Sound, 0, 0},
        {"two chunks without a predecessor",
         help_File(1, 2, {{"PMGL", -1, 2}, {"PMGL", -1, 2}, {"PMGL", 0, -1}}), HelpListing::Unreadable, 1, 2},
        {"a chunk off the chain", help_File(1, 1, {{"PMGL", -1, 1}, {"PMGL", 0, -1}, {"PMGL", 7, -1}}),
         HelpListing::Unreadable, 1, 1},
        {"a loop", help_File(1, 1, {{"PMGL", -1, 1}, {"PMGL", 0, 2}, {"PMGL", 1, 1}}),
         HelpListing::Unreadable, 1, 1},
        {"a link that does not link back",
         help_File(1, 2, {{"PMGL", -1, 1}, {"PMGL", 2, 2}, {"PMGL", 1, -1}}), HelpListing::Unreadable, 1, 2},
        {"a directory cut short", help_File(1, 2, three).substr(0, kDirectoryAt + kDirectoryHeader + 10),
         HelpListing::Unreadable, 1, 2},
        {"no help file", notHelp, HelpListing::Unreadable, 1, 2},
    };
    tavtest::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = folder.write("help.chm", c.file);
        EXPECT_EQ(core::mend_HelpListing(path), c.result);
        const std::string after = folder.read("help.chm");
        // An assertion that stops the test, because the reads below index into the bytes without a
        // check of their own.
        ASSERT_EQ(after.size(), c.file.size());
        EXPECT_EQ(get32(after, kDirectoryAt + 0x20), c.first);
        EXPECT_EQ(get32(after, kDirectoryAt + 0x24), c.last);
        // Nothing but the two ends changes.
        std::string expected = c.file;
        // 0x28 is the end of the second field, 0x24 + 4. The file cut short keeps 0x78 + 0x54 + 10
        // = 214 bytes, so both fields are still there, at 152 and 156.
        if (expected.size() >= kDirectoryAt + 0x28) {
            put32(expected, kDirectoryAt + 0x20, c.first);
            put32(expected, kDirectoryAt + 0x24, c.last);
        }
        EXPECT_EQ(after, expected);
    }
    EXPECT_EQ(core::mend_HelpListing(folder.wide("missing.chm")), HelpListing::Unreadable);
}

// The target dialog's types carry the same format class ids as the export types of the same pattern.
TEST(HtmlTargets, TheTypesHaveTheExportTypesClassIds) {
    // Counts the rows really compared; without it the test would pass if no row had a class id.
    int compared = 0;
    for (const CFileFilter* row = core::html_TargetFilters(); row->pattern; ++row) {
        if (!row->classId) continue;
        SCOPED_TRACE(text::to_Utf8(row->pattern));
        const CFileFilter* type = core::export_TypeTable();
        // Both tables end with a row whose pattern is null. Stopping there means the pattern is
        // absent from the export types, which the assertion below reports before classId is used.
        while (type->pattern && text::view(type->pattern) != text::view(row->pattern))
            ++type;
        ASSERT_NE(type->pattern, nullptr);
        EXPECT_TRUE(*row->classId == *type->classId);
        ++compared;
    }
    EXPECT_EQ(compared, 3);
}

}  // namespace
