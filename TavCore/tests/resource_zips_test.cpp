// The library's own resource archives: the pictures of the HTML export and the glyph-name lists, unpacked
// through the resource archive object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TavCore/app/resources/CResourceZip.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so callers that
// need the file to exist check for content.
std::string read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The resource is named by its number, packed into a string pointer. The factory is released on
// return, so the archive has to work without it. EXPECT is used because ASSERT cannot return from
// a function with a result.
ComPtr<IResourceZip> open_Archive(int id, const char16_t* folder = nullptr) {
    ComPtr<IResourceZipFactory> factory;
    EXPECT_EQ(create_ResourceZipFactory(reinterpret_cast<HMODULE>(-1), nullptr, &factory), S_OK);
    ComPtr<IResourceZip> archive;
    EXPECT_EQ(factory->open_Archive(MAKEINTRESOURCEW(id), folder, &archive), S_OK);
    return archive;
}

// The list counts from 1, so the loop runs up to and including count. The result holds paths only:
// without a caller's folder the files exist just as long as the archive, which the caller must
// keep while reading them.
std::vector<fs::path> files_Of(IResourceZip* archive) {
    ComPtr<IStringList> files;
    EXPECT_EQ(archive->get_Files(&files), S_OK);
    std::vector<fs::path> paths;
    int count = 0;
    if (!files || FAILED(files->get_Count(&count))) return paths;
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStringable> item;
        const char16_t* text = nullptr;
        EXPECT_EQ(files->get_Item(i, &item), S_OK);
        EXPECT_EQ(item->get_String(&text), S_OK);
        paths.emplace_back(text::to_Utf8(text));
    }
    return paths;
}

struct Archive {
    int id;
    std::vector<std::string> entries;
};

// Names are compared exactly, so both their order and their case matter: "DATE.GIF" does not match
// "date.gif".
const Archive kArchives[] = {
    {20000, {"marriage.gif", "down.gif",   "mail.gif", "DATE.GIF",   "NOTE.GIF",    "Place.gif",
             "quivet.gif",   "SOURCE.GIF", "up.gif",   "couple.png", "divorce.png", "engagement.png",
             "marriage.png", "date.png",   "down.png", "mail.png",   "note.png",    "place.png",
             "quivet.png",   "source.png", "up.png",   "zoomin.png", "zoomout.png"}},
    {20001,
     {"pat1.gif", "pat2.gif", "pat3.gif", "pat4.gif", "pat5.gif", "couple.png", "divorce.png",
      "engagement.png", "marriage.png", "couple.gif", "divorce.gif", "engagement.gif", "marriage.gif"}},
    {20002, {"glyphlist.txt", "asciinames.txt"}},
};

// Every archive unpacks its entries in archive order; pictures are PNG or GIF files by their names.
TEST(ResourceZips, EachArchiveUnpacksItsEntriesInOrder) {
    for (const Archive& expected : kArchives) {
        SCOPED_TRACE(expected.id);
        // Declared outside the block so that the paths outlast the archive and can be checked once
        // it is released.
        std::vector<fs::path> paths;
        {
            ComPtr<IResourceZip> archive = open_Archive(expected.id);
            paths = files_Of(archive.Get());
            std::vector<std::string> names;
            for (const fs::path& path : paths) {
                names.push_back(path.filename().string());
                const std::string bytes = read_File(path);
                // Lower case lets "DATE.GIF" be checked as a GIF like "down.gif".
                const std::string extension =
                    text::to_Utf8(text::to_Lower(text::widen(path.extension().string())));
                // A text file gets an empty signature: the comparison below then holds for
                // whatever it contains, and the size check only asks that it is not empty.
                const std::string signature = extension == ".png"   ? "\x89PNG\r\n\x1a\n"
                                              : extension == ".gif" ? "GIF89a"
                                                                    : "";
                EXPECT_EQ(bytes.substr(0, signature.size()), signature) << path;
                EXPECT_GT(bytes.size(), signature.size()) << path;
            }
            EXPECT_EQ(names, expected.entries);
        }
        // Unpacked into the temporary folder: gone with the archive.
        for (const fs::path& path : paths)
            EXPECT_FALSE(fs::exists(path)) << path;
    }
}

TEST(ResourceZips, TheGlyphListsNameCodesAsTheFontConversionReadsThem) {
    ComPtr<IResourceZip> archive = open_Archive(20002);
    const char16_t* found = nullptr;
    // Both lists match this pattern, and the first in archive order is answered. The result is
    // copied into a path before the next search overwrites the pointer.
    ASSERT_EQ(archive->find_File(u"*.txt", &found), S_OK);
    const fs::path glyphs(text::to_Utf8(found));
    EXPECT_EQ(glyphs.filename(), "glyphlist.txt");
    ASSERT_EQ(archive->find_File(u"*/asciinames.txt", &found), S_OK);
    const fs::path ascii(text::to_Utf8(found));

    // Code first, then the name; a name of several code points lists them all.
    const std::string list = read_File(glyphs);
    // A search from the end limited to position 0 tests only the start of the text. The other
    // samples begin with a line break instead, so that they match whole lines and not the tail of
    // a longer code.
    EXPECT_EQ(list.rfind("0041;A\n", 0), 0u);
    for (const char* line :
         {"\n00E4;adieresis\n", "\n0020;space\n", "\n20AC;Euro\n", "\n05D3 05B2;dalethatafpatah\n"})
        EXPECT_NE(list.find(line), std::string::npos) << line;
    EXPECT_EQ(list.find('\r'), std::string::npos);

    // One line per code from 32 to 251, the standard names, ".notdef" where a code has none.
    std::istringstream lines(read_File(ascii));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        // The expected code follows from the names read so far: the first line must start with
        // "32;", the next with "33;". A skipped, repeated or misplaced code stops the test at that
        // line.
        const std::string code = std::to_string(32 + names.size()) + ";";
        ASSERT_EQ(line.rfind(code, 0), 0u) << line;
        names.push_back(line.substr(code.size()));
    }
    // Codes 32 to 251 make 251 - 32 + 1 = 220 names. This must hold before the samples index the
    // list, as code 251 reads names[219].
    ASSERT_EQ(names.size(), 220u);
    struct Named {
        int code;
        const char* name;
    } samples[] = {{32, "space"},    {65, "A"},           {97, "a"},   {126, "asciitilde"},
                   {127, ".notdef"}, {161, "exclamdown"}, {225, "AE"}, {251, "germandbls"}};
    for (const Named& sample : samples)
        EXPECT_EQ(names[sample.code - 32], sample.name) << sample.code;
}

// Two objects over one resource unpack apart: the first to end leaves the other's files.
TEST(ResourceZips, TwoObjectsOverOneResourceKeepEachOthersFiles) {
    ComPtr<IResourceZip> first = open_Archive(20002);
    ComPtr<IResourceZip> second = open_Archive(20002);
    const std::vector<fs::path> kept = files_Of(second.Get());
    ASSERT_EQ(kept.size(), 2u);
    const std::vector<fs::path> gone = files_Of(first.Get());
    ASSERT_EQ(gone.size(), 2u);
    // Same entry, different path: each object unpacks into a place of its own.
    EXPECT_NE(gone[0], kept[0]);
    first.Reset();
    EXPECT_FALSE(fs::exists(gone[0]));
    // The folder goes too, not just the files in it.
    EXPECT_FALSE(fs::exists(gone[0].parent_path()));
    for (const fs::path& path : kept)
        EXPECT_FALSE(read_File(path).empty()) << path;
    // The remaining object must still answer searches with its own path, not only keep its files
    // on disk.
    const char16_t* found = nullptr;
    ASSERT_EQ(second->find_File(u"*.txt", &found), S_OK);
    EXPECT_EQ(fs::path(text::to_Utf8(found)), kept[0]);
}

TEST(ResourceZips, ACallersFolderKeepsThePictures) {
    win::CTempFolder work;
    const std::u16string folder = work.get_Path(u"pictures");
    // Holds its own copy of the path, since it is used after the archive has been released.
    fs::path picture;
    {
        ComPtr<IResourceZip> archive = open_Archive(20001, folder.c_str());
        const char16_t* found = nullptr;
        ASSERT_EQ(archive->find_File(u"*pat3.gif", &found), S_OK);
        picture = text::to_Utf8(found);
    }
    // The picture lies directly in the given folder, with no subfolder between, and outlives the
    // archive, unlike files unpacked without a caller's folder.
    EXPECT_EQ(picture.parent_path(), fs::path(text::to_Utf8(folder)));
    EXPECT_TRUE(fs::exists(picture));
}

}  // namespace
