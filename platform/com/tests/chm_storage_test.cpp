// Compiled help files read through the storage interfaces: their pages and tables as streams, the topic map,
// the page addresses and the help file of a language.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/ChmStorage.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HelpAddress.h"
#include "platform/testing/HelpProject.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"

namespace {

const std::string kIndex =
    "<html><head><title>Start</title></head><body><a href=\"sub/b.html\">b</a></body></html>";
// 41 bytes of opening tags, 5000 letters and 14 bytes of closing tags: 5055 bytes in all.
const std::string kB =
    "<html><head><title>B</title></head><body>" + std::string(5000, 'b') + "</body></html>";

// Compiles a two-page help book for each test and opens it as a read-only storage. The tests then
// reach the pages and the internal tables through storage_, or take the file at path_ as raw
// bytes.
class ChmStorage : public ::testing::Test {
protected:
    void SetUp() override {
        TAV_NEED_TOOLS("chmcmd");
        // The number pairs are the topic map: id 8800 stands for sub/b.html and 100 for
        // index.html. They are given out of numeric order, so the tests look ids up instead of
        // relying on a position.
        path_ = tavtest::compile_HelpProject(folder_, "book", {{"index.html", kIndex}, {"sub/b.html", kB}},
                                             {{8800, "sub/b.html"}, {100, "index.html"}});
        // A fatal failure in SetUp keeps the test body from running, so no test uses storage_
        // while it is null.
        ASSERT_FALSE(path_.empty());
        ASSERT_EQ(
            chm::open_Storage(text::from_Utf8(path_).c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, &storage_),
            S_OK);
    }

    // Returns the whole content of a stream. It uses EXPECT because the ASSERT macros need a
    // function that returns void; when the stream does not open, the failure is recorded and the
    // result is an empty string.
    std::string read(const char16_t* name) {
        ComPtr<IStream> stream;
        EXPECT_EQ(storage_->OpenStream(name, nullptr, STGM_READ, 0, &stream), S_OK) << text::to_Utf8(name);
        std::string bytes;
        if (stream) {
            EXPECT_TRUE(chm::read_All(stream.Get(), bytes, 1 << 20));
        }
        return bytes;
    }

    // Members are destroyed in reverse order, so storage_ lets go of the book before folder_ is
    // destroyed. Keep folder_ declared first.
    tavtest::TempFolder folder_;
    std::string path_;
    ComPtr<IStorage> storage_;
};

TEST_F(ChmStorage, PagesAreStreamsByTheirNameInside) {
    // The same page is found with a leading slash and with a backslash as separator.
    EXPECT_EQ(read(u"index.html"), kIndex);
    EXPECT_EQ(read(u"/sub/b.html"), kB);
    EXPECT_EQ(read(u"sub\\b.html"), kB);

    ComPtr<IStream> stream;
    EXPECT_EQ(storage_->OpenStream(u"missing.html", nullptr, STGM_READ, 0, &stream), STG_E_FILENOTFOUND);
    // The page exists, so it is the write access that is refused here, as is creating a stream
    // below.
    EXPECT_EQ(storage_->OpenStream(u"index.html", nullptr, STGM_READWRITE, 0, &stream), STG_E_ACCESSDENIED);
    EXPECT_EQ(storage_->CreateStream(u"new.html", STGM_WRITE, 0, 0, &stream), STG_E_ACCESSDENIED);

    // Moving about and reading past the end.
    ASSERT_EQ(storage_->OpenStream(u"sub/b.html", nullptr, STGM_READ, 0, &stream), S_OK);
    // The closing tags are the last 14 bytes, so the position becomes 5055 - 14 = 5041. The
    // 32-byte buffer is larger than what is left: Read fills 14 bytes and answers S_FALSE, and the
    // next Read gets none.
    LARGE_INTEGER back{};
    back.QuadPart = -14;
    ULARGE_INTEGER at{};
    ASSERT_EQ(stream->Seek(back, STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, kB.size() - 14);
    char tail[32] = {};
    ULONG got = 0;
    EXPECT_EQ(stream->Read(tail, sizeof tail, &got), S_FALSE);
    EXPECT_EQ(std::string(tail, got), "</body></html>");
    EXPECT_EQ(stream->Read(tail, sizeof tail, &got), S_FALSE);
    EXPECT_EQ(got, 0u);
    // One byte before the start is no valid position, so the seek fails.
    back.QuadPart = -1;
    EXPECT_EQ(stream->Seek(back, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
}

TEST_F(ChmStorage, TopicMapIdsLeadToTheirPages) {
    // A topic is resolved in two steps: #IVB pairs each id with an offset, and #STRINGS holds the
    // page name at that offset.
    ComPtr<IStream> ivb, strings;
    ASSERT_EQ(storage_->OpenStream(u"#IVB", nullptr, STGM_READ, 0, &ivb), S_OK);
    ASSERT_EQ(storage_->OpenStream(u"#STRINGS", nullptr, STGM_READ, 0, &strings), S_OK);
    std::vector<chm::MapEntry> table;
    ASSERT_EQ(chm::read_MapTable(ivb.Get(), table), S_OK);
    ASSERT_EQ(table.size(), 2u);
    for (const auto& [id, page] : {std::pair{8800u, u"sub/b.html"}, {100u, u"index.html"}}) {
        // The init capture gives the lambda its own copy of id, since a structured binding cannot
        // be captured by its plain name before C++20.
        const auto entry = std::find_if(table.begin(), table.end(),
                                        [id = id](const chm::MapEntry& e) { return e.first == id; });
        ASSERT_NE(entry, table.end()) << id;
        std::string name;
        ASSERT_TRUE(chm::read_String(strings.Get(), entry->second, name)) << id;
        // The help compiler writes the project's full path; the topic is the page inside the file.
        EXPECT_EQ(chm::topic_Name(storage_.Get(), text::from_Utf8(name)), page) << name;
    }
    std::string name;
    // An offset of 1 MiB lies far beyond the strings of a two-page book, and the read must report
    // that instead of returning a name.
    EXPECT_FALSE(chm::read_String(strings.Get(), 1u << 20, name));
}

TEST(ChmFiles, WhatIsNoHelpFileDoesNotOpen) {
    tavtest::TempFolder folder;
    const std::u16string text = folder.write("plain.chm", std::string(4096, 'x'));
    const std::u16string empty = folder.write("empty.chm", "");
    // The last case shows the order of the checks: the same file gives STG_E_INVALIDHEADER when
    // opened for reading, but a write mode is refused first with STG_E_ACCESSDENIED.
    const struct {
        std::u16string path;
        DWORD mode;
        HRESULT result;
    } cases[] = {
        {folder.wide("missing.chm"), STGM_READ, STG_E_FILENOTFOUND},
        {folder.wide(), STGM_READ, STG_E_FILENOTFOUND},  // a folder
        {text, STGM_READ, STG_E_INVALIDHEADER},
        {empty, STGM_READ, STG_E_INVALIDHEADER},
        {text, STGM_READWRITE, STG_E_ACCESSDENIED},
    };
    for (const auto& c : cases) {
        // A fresh pointer for each case, which must still be null after the failed open.
        ComPtr<IStorage> storage;
        EXPECT_EQ(chm::open_Storage(c.path.c_str(), c.mode, &storage), c.result) << text::to_Utf8(c.path);
        EXPECT_EQ(storage, nullptr);
    }
}

// chmlib trusts a file's directory and compression settings: a window size it cannot decompress with crashes
// it, a block length of gigabytes makes it allocate that much. Such files are refused before a page is read.
TEST_F(ChmStorage, FilesWhoseCompressionChmlibCannotTakeAreRefused) {
    // The valid book is the base of every case. The code below finds the places of three
    // structures in its bytes, and each case then overwrites one field there.
    const std::string good = tavtest::TempFolder::read_File(path_);
    const std::size_t control = good.find("LZXC");
    ASSERT_NE(control, std::string::npos);
    // The reset table has no signature, so it is found by three fields together: 2 at its start,
    // 0x28 at offset 12 and the 64-bit block length 0x8000 at offset 32. The last field ends at
    // byte 40, hence the bound at + 40. The strings carry explicit lengths because their NUL bytes
    // would otherwise end them.
    std::size_t reset = std::string::npos;
    for (std::size_t at = 0; at + 40 <= good.size() && reset == std::string::npos; ++at)
        if (good.compare(at, 4, std::string("\x02\0\0\0", 4)) == 0 &&
            good.compare(at + 12, 4, std::string("\x28\0\0\0", 4)) == 0 &&
            good.compare(at + 32, 8, std::string("\0\x80\0\0\0\0\0\0", 8)) == 0)
            reset = at;
    ASSERT_NE(reset, std::string::npos);
    // The directory's header ("ITSP") lies where the file's header says.
    const std::size_t directory =
        static_cast<unsigned char>(good[0x48]) | static_cast<unsigned char>(good[0x49]) << 8;
    ASSERT_EQ(good.compare(directory, 4, "ITSP"), 0);
    // Numbers are little-endian. In the 4 GB case the low 32 bits are all zero and only the fifth
    // byte is 1, so the value is 2^32 and shows only when the field is read as 64 bits. The
    // directory case is 0x40000000, which is 2^30.
    const struct {
        std::size_t at;
        std::string bytes;
    } faults[] = {
        {control + 12, std::string(4, '\0')},                // no window
        {control + 12, std::string("\0\x01\0\0", 4)},        // a window of 2^23 bytes (256 units of 2^15)
        {control, "LZXD"},                                   // no LZX control data
        {reset + 32, std::string("\0\0\0\0\x01\0\0\0", 8)},  // blocks of 4 GB
        {reset + 32, std::string(8, '\0')},                  // blocks of nothing
        {directory + 0x10, std::string("\0\0\0\x40", 4)},    // directory blocks of 1 GB
    };
    for (const auto& fault : faults) {
        std::string bad = good;
        // Each replacement is as long as what it covers, so every other offset in the file stays
        // valid and the one changed field is the reason for the refusal.
        bad.replace(fault.at, fault.bytes.size(), fault.bytes);
        const std::u16string file = folder_.write("bad.chm", bad);
        ComPtr<IStorage> storage;
        EXPECT_EQ(chm::open_Storage(file.c_str(), STGM_READ, &storage), STG_E_INVALIDHEADER) << fault.at;
    }
}

TEST(ChmFiles, MapTablesShorterThanTheirLengthAreRefused) {
    // The first four bytes give the length of the entries that follow, at 8 bytes an entry: 0x10
    // is 16 bytes, so two entries. With only 12 bytes present one entry would be whole, yet the
    // table must stay empty. A length cut to two bytes fails as well, while a length of zero is a
    // valid empty table.
    const struct {
        std::string bytes;
        HRESULT result;
        std::size_t entries;
    } cases[] = {
        {std::string("\x10\0\0\0", 4) + std::string(16, '\1'), S_OK, 2},
        {std::string("\x10\0\0\0", 4) + std::string(12, '\1'), STG_E_READFAULT, 0},
        {std::string("\xff\xff\xff\xff", 4), STG_E_READFAULT, 0},
        {std::string("\x10\0", 2), STG_E_READFAULT, 0},
        {std::string("\0\0\0\0", 4), S_OK, 0},
    };
    for (const auto& c : cases) {
        auto stream = com::make_object<tavtest::CMemoryStream>(c.bytes);
        std::vector<chm::MapEntry> table;
        EXPECT_EQ(chm::read_MapTable(stream.Get(), table), c.result) << c.bytes.size();
        EXPECT_EQ(table.size(), c.entries);
    }
}

TEST(HelpAddresses, ReadAndWrittenForTheBrowser) {
    // The scheme may be its, ms-its or mk:@MSITStore, and upper case is accepted. The double colon
    // parts file from page; without it the page is empty, but an empty file makes the address
    // invalid. The page loses its leading slash and whatever follows # or ?, and percent escapes
    // are read as UTF-8: %C3%BC becomes U+00FC.
    const struct {
        std::u16string address;
        bool valid;
        std::u16string file, page;
    } cases[] = {
        {u"its:Vozizidid.chm::index.html", true, u"Vozizidid.chm", u"index.html"},
        {u"its:/opt/q/Vozizidid.chm::/sub/a.html#top", true, u"/opt/q/Vozizidid.chm", u"sub/a.html"},
        {u"ms-its:/a%20b/h.chm::/x.html?q=1", true, u"/a b/h.chm", u"x.html"},
        {u"mk:@MSITStore:/h.chm::/x.html", true, u"/h.chm", u"x.html"},
        {u"ITS:/h.chm", true, u"/h.chm", u""},
        {u"its:/%C3%BCber/h.chm::/%C3%A4.html", true, u"/\u00fcber/h.chm", u"\u00e4.html"},
        {u"its:::index.html", false, u"", u""},
        {u"file:///h.chm", false, u"", u""},
        {u"its", false, u"", u""},
    };
    for (const auto& c : cases) {
        const auto parts = chm::parse_HelpAddress(c.address);
        ASSERT_EQ(parts.has_value(), c.valid) << text::to_Utf8(c.address);
        // An invalid address has no parts to compare.
        if (!parts) continue;
        EXPECT_EQ(parts->file, c.file) << text::to_Utf8(c.address);
        EXPECT_EQ(parts->page, c.page) << text::to_Utf8(c.address);
        // What the browser loads reads back to the same parts.
        const auto again = chm::parse_HelpAddress(chm::browser_Address(*parts));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->file, parts->file);
        EXPECT_EQ(again->page, parts->page);
    }
    // The written form is fixed: scheme its, a space as %20, and a slash before the page even
    // though the parsed page has none.
    EXPECT_EQ(chm::browser_Address({u"/a b/V.chm", u"index.html"}), u"its:/a%20b/V.chm::/index.html");
}

TEST(HelpAddresses, ALanguageTakesItsOwnHelpFileElseTheEnglishElseTheGerman) {
    tavtest::TempFolder folder;
    // The German book is the path passed in; the other languages lie beside it in folders such as
    // en and da, under the same file name.
    const std::u16string german = folder.write("V.chm", "de");
    const std::u16string english = folder.write("en/V.chm", "en");
    EXPECT_EQ(chm::language_HelpFile(german, 0), german);
    EXPECT_EQ(chm::language_HelpFile(german, 1), english);
    EXPECT_EQ(chm::language_HelpFile(german, 2), english);  // no French book: the English one
    // Number 9 gets the German book although an English one exists, unlike number 2 above.
    EXPECT_EQ(chm::language_HelpFile(german, 9), german);
    // Written only now, so number 3 finds a book of its own and does not fall back to the English
    // one.
    const std::u16string danish = folder.write("da/V.chm", "da");
    EXPECT_EQ(chm::language_HelpFile(german, 3), danish);
    // Without an English book a language without its own reads the German one.
    tavtest::TempFolder alone;
    const std::u16string only = alone.write("V.chm", "de");
    EXPECT_EQ(chm::language_HelpFile(only, 2), only);
}

}  // namespace
