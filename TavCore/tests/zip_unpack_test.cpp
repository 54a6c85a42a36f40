// Unpacking ZIP files into folders, and the resource archives that unpack the library's ZIP resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TavCore/app/resources/CResourceZip.h"
#include "TavCore/formats/zip/ZipUnpack.h"
#include "platform/resources/resources.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "streams/tests/archive_tools.h"

namespace {

using streams::test::read_File;
using streams::test::write_File;
using streams::test::ZipEntryData;
namespace fs = std::filesystem;

// Narrow UTF-8 form for std::filesystem and the archive tools; the unpacking code itself takes
// UTF-16 paths.
std::string utf8(const std::u16string& text) {
    return text::to_Utf8(text);
}

// Gives each test a work folder of its own; a fresh fixture per test also restarts the archive
// letters at a.
class ZipUnpackTest : public ::testing::Test {
protected:
    // The archive in the work folder; its path.
    std::u16string make_Zip(const std::vector<ZipEntryData>& entries) {
        // The counter becomes a letter, so a second archive does not overwrite the first: 0 gives
        // archivea.zip, 1 gives archiveb.zip.
        std::u16string path =
            work_.get_Path(u"archive" + std::u16string(1, char16_t(u'a' + made_++)) + u".zip");
        // The stream is released on return, before a test opens the archive by its path.
        ComPtr<IStream> file;
        EXPECT_EQ(CreateStreamOnFileW(&file, path.c_str(), GENERIC_READ | GENERIC_WRITE), S_OK);
        streams::test::write_Zip(file.Get(), entries);
        return path;
    }
    // Two levels below the work folder, so a name that climbs out by one level would still land
    // inside it, where a test can look. The folder does not exist until a test or the unpacking
    // makes it.
    std::u16string target() const { return work_.get_Path(u"out/inner"); }

    win::CTempFolder work_;
    int made_ = 0;
};

// Mixes three acceptable names with four that leave the target: a parent step, a rooted path, a
// drive prefix, and a path that enters sub and then climbs two levels. Both result lists must keep
// archive order.
TEST_F(ZipUnpackTest, UnpacksInArchiveOrderAndRefusesNamesThatLeaveTheFolder) {
    std::u16string zip = make_Zip({{u"b.txt", "second"},
                                   {u"../evil.txt", "x"},
                                   {u"media/\u00e4rger.txt", "umlaut"},
                                   {u"/abs.txt", "x"},
                                   {u"c:drive.txt", "x"},
                                   {u"sub/../../up.txt", "x"},
                                   {u"empty.txt", ""}});
    core::UnzipResult result;
    // Refused names do not make the call fail; they are reported in the result while the other
    // entries are unpacked.
    ASSERT_EQ(core::unzip_Archive(zip.c_str(), target().c_str(), &result), S_OK);
    // The writer stores names in the OEM code page: a-umlaut is byte 0x84 there.
    const std::vector<std::u16string> files = {target() + u"/b.txt", target() + u"/media/\u00e4rger.txt",
                                               target() + u"/empty.txt"};
    EXPECT_EQ(result.files, files);
    EXPECT_EQ(result.refused, (std::vector<std::u16string>{u"../evil.txt", u"/abs.txt", u"c:drive.txt",
                                                           u"sub/../../up.txt"}));
    EXPECT_EQ(read_File(utf8(files[1])), "umlaut");
    // An empty entry has no content to compare, so its existence is the check.
    EXPECT_TRUE(fs::exists(utf8(files[2])));
    // From out/inner, "../evil.txt" would resolve to out/evil.txt, and "sub/../../up.txt" to
    // out/up.txt.
    EXPECT_FALSE(fs::exists(utf8(work_.get_Path(u"out/evil.txt"))));
    EXPECT_FALSE(fs::exists(utf8(work_.get_Path(u"out/up.txt"))));
}

// Runs the same archive twice against an existing file: first the hook says no, then yes.
TEST_F(ZipUnpackTest, AnExistingFileIsOfferedBeforeItIsReplaced) {
    std::u16string zip = make_Zip({{u"a.txt", "new"}});
    ASSERT_TRUE(fs::create_directories(utf8(target())));
    const std::string existing = utf8(target() + u"/a.txt");
    write_File(existing, "old");

    core::UnzipResult refused;
    core::UnzipHooks keep{[](const std::u16string&) { return false; }, nullptr};
    // Declining a replacement fails the whole call, unlike a refused name, which is only listed.
    EXPECT_EQ(core::unzip_Archive(zip.c_str(), target().c_str(), &refused, keep), E_FAIL);
    EXPECT_EQ(read_File(existing), "old");

    std::vector<std::u16string> offered;
    core::UnzipHooks backup{[&](const std::u16string& path) {
                                offered.push_back(path);
                                return true;
                            },
                            nullptr};
    core::UnzipResult result;
    EXPECT_EQ(core::unzip_Archive(zip.c_str(), target().c_str(), &result, backup), S_OK);
    // The hook gets the full target path, once for the one file that exists.
    EXPECT_EQ(offered, std::vector<std::u16string>{target() + u"/a.txt"});
    EXPECT_EQ(read_File(existing), "new");
}

// Covers three failures in turn: a damaged entry between two good ones, a cancel from the progress
// hook, and a missing archive.
TEST_F(ZipUnpackTest, DamagedEntriesAndCancelFailWithoutHarmingFiles) {
    std::string data(4000, 'q');
    std::u16string zip = make_Zip({{u"first.txt", "fine"}, {u"second.txt", data}, {u"third.txt", "late"}});
    // Damage the stored data of the second entry: its bytes follow its local header and name.
    std::string bytes = read_File(utf8(zip));
    // The first match is the name in the local header, since the central directory, which repeats
    // the names, comes after the entries.
    std::size_t at = bytes.find("second.txt");
    ASSERT_NE(at, std::string::npos);
    // The name is 10 characters long, so at + 10 is the first byte behind it; ten bytes are
    // changed.
    for (std::size_t i = at + 10; i < at + 20 && i < bytes.size(); ++i)
        bytes[i] ^= 0x5A;
    write_File(utf8(zip), bytes);
    ASSERT_TRUE(fs::create_directories(utf8(target())));
    // An older file under the damaged entry's name, to show that a failed entry leaves the old
    // content in place.
    write_File(utf8(target() + u"/second.txt"), "kept");

    core::UnzipResult result;
    EXPECT_EQ(core::unzip_Archive(zip.c_str(), target().c_str(), &result), E_FAIL);
    // What the failed unpacking made is gone again; what was there stays.
    EXPECT_TRUE(result.files.empty());
    EXPECT_FALSE(fs::exists(utf8(target() + u"/first.txt")));
    EXPECT_EQ(read_File(utf8(target() + u"/second.txt")), "kept");
    EXPECT_FALSE(fs::exists(utf8(target() + u"/third.txt")));

    std::u16string good = make_Zip({{u"one.txt", "1"}, {u"two.txt", "2"}});
    // Answers true while done is 0 and false from 1 on, so the run of two entries is cancelled
    // with E_ABORT and one.txt must not remain.
    core::UnzipHooks cancel{nullptr, [](ULONG done, ULONG total) {
                                EXPECT_EQ(total, 2u);
                                return done < 1;
                            }};
    core::UnzipResult partial;
    EXPECT_EQ(core::unzip_Archive(good.c_str(), target().c_str(), &partial, cancel), E_ABORT);
    EXPECT_TRUE(partial.files.empty());
    EXPECT_FALSE(fs::exists(utf8(target() + u"/one.txt")));

    core::UnzipResult none;
    EXPECT_EQ(core::unzip_Archive(work_.get_Path(u"missing.zip").c_str(), target().c_str(), &none), E_FAIL);
}

TEST_F(ZipUnpackTest, ArchivesPastTheirBudgetAreRefusedBeforeAnythingIsWritten) {
    // The contents add up to 5 + 5 + 1 = 11 bytes in 3 entries; the limits below are set around
    // these two numbers.
    const std::u16string zip = make_Zip({{u"a.txt", "12345"}, {u"b.txt", "67890"}, {u"c.txt", "x"}});
    struct Case {
        const char* name;
        ULONGLONG maxBytes;
        ULONG maxEntries;
        HRESULT result;
    };
    // A limit that is met exactly still passes: 11 bytes against 11, 3 entries against 3. Only 11
    // against 10, or 3 against 2, is too large.
    const Case cases[] = {
        {"within both", 11, 3, S_OK},
        {"one byte too many", 10, 3, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)},
        {"one entry too many", 0, 2, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::UnzipHooks hooks;
        hooks.maxBytes = c.maxBytes;
        hooks.maxEntries = c.maxEntries;
        core::UnzipResult result;
        EXPECT_EQ(core::unzip_Archive(zip.c_str(), target().c_str(), &result, hooks), c.result);
        EXPECT_EQ(result.files.size(), c.result == S_OK ? 3u : 0u);
        EXPECT_EQ(fs::exists(utf8(target() + u"/a.txt")), c.result == S_OK);
        // Each case must start without the target folder, or files of the successful first case
        // would hide a write in the later ones.
        fs::remove_all(utf8(target()));
    }
}

// The event catalogue is the ZIP resource 20003 of the core library.
TEST_F(ZipUnpackTest, ResourceArchivesUnpackAndCleanUp) {
    ComPtr<IResourceZipFactory> factory;
    ASSERT_EQ(create_ResourceZipFactory(reinterpret_cast<HMODULE>(-1), nullptr, &factory), S_OK);

    // Lives outside the blocks because the path is checked after the archive has been released.
    std::string unpacked;
    {
        ComPtr<IResourceZip> archive;
        ASSERT_EQ(factory->open_Archive(MAKEINTRESOURCEW(20003), nullptr, &archive), S_OK);
        ComPtr<IStringList> files;
        ASSERT_EQ(archive->get_Files(&files), S_OK);
        int count = 0;
        ASSERT_EQ(files->get_Count(&count), S_OK);
        EXPECT_EQ(count, 1);
        const char16_t* path = nullptr;
        ASSERT_EQ(archive->find_File(u"*.xml", &path), S_OK);
        unpacked = utf8(path);
        EXPECT_TRUE(unpacked.ends_with("/events.xml"));
        EXPECT_NE(read_File(unpacked).find("BIRT"), std::string::npos);
        // No match and a null pattern give the same error.
        EXPECT_EQ(archive->find_File(u"*.txt", &path), E_FAIL);
        EXPECT_EQ(archive->find_File(nullptr, &path), E_FAIL);
    }
    // Unpacked into the temporary folder: gone with the archive.
    EXPECT_FALSE(fs::exists(unpacked));

    {
        ComPtr<IResourceZip> archive;
        // The same resource, now with a target folder named by the caller instead of null.
        ASSERT_EQ(factory->open_Archive(MAKEINTRESOURCEW(20003), target().c_str(), &archive), S_OK);
        const char16_t* path = nullptr;
        ASSERT_EQ(archive->find_File(u"*events.xml", &path), S_OK);
        unpacked = utf8(path);
    }
    // A caller's folder keeps its files.
    EXPECT_TRUE(fs::exists(unpacked));

    ComPtr<IResourceZip> missing;
    // Opening succeeds even for a resource that does not exist; the error shows when the files are
    // first asked for.
    ASSERT_EQ(factory->open_Archive(MAKEINTRESOURCEW(29999), nullptr, &missing), S_OK);
    ComPtr<IStringList> none;
    EXPECT_EQ(missing->get_Files(&none), E_FAIL);
}

}  // namespace

// Without a temporary file of its own the extraction fails: it never falls back to a fixed "tmp.zip" in the
// current folder, where another extraction's archive or a planted file could be.
TEST_F(ZipUnpackTest, NoTemporaryArchiveFailsTheExtraction) {
    const fs::path before = fs::current_path();
    const char* oldTemp = std::getenv("TMPDIR");
    // Copied, because the setenv below may invalidate the pointer from getenv.
    const std::string keptTemp = oldTemp ? oldTemp : "";
    // A fallback to a relative "tmp.zip" would now land in the empty work folder, where the check
    // below finds it.
    fs::current_path(fs::path(utf8(work_.get_Path())));
    setenv("TMPDIR", "/nonexistent-folder-for-this-test", 1);
    ComPtr<IResourceZipFactory> factory;
    ASSERT_EQ(create_ResourceZipFactory(reinterpret_cast<HMODULE>(-1), nullptr, &factory), S_OK);
    ComPtr<IResourceZip> archive;
    // Opening succeeds despite the unusable TMPDIR, as extraction waits for the first request.
    ASSERT_EQ(factory->open_Archive(MAKEINTRESOURCEW(20003), target().c_str(), &archive), S_OK);
    const char16_t* path = nullptr;
    EXPECT_EQ(archive->find_File(u"*.xml", &path), E_FAIL);
    // The relative name is resolved against the current folder, so this must come before the old
    // folder is restored.
    EXPECT_FALSE(fs::exists("tmp.zip"));
    // oldTemp is only tested for null here: a variable that was unset is unset again rather than
    // set to an empty value.
    if (oldTemp)
        setenv("TMPDIR", keptTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    fs::current_path(before);
    // The same archive object succeeds once TMPDIR is back, so a failed extraction is not
    // remembered but tried again.
    EXPECT_EQ(archive->find_File(u"*.xml", &path), S_OK);
}
