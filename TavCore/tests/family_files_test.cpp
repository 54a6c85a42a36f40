// Family files on disk: damaged files opened with limited memory, numbered backups and their restore, zipped
// family files, packages of a tree and its media, media copies, and the import through a plug-in.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/zip/FamilyPackages.h"
#include "TavCore/formats/zip/PluginImport.h"
#include "TavCore/formats/zip/ZippedTree.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/Backups.h"
#include "model/IDocumentFile.h"
#include "platform/com/ComObject.h"
#include "platform/com/IProgressSrc.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "streams/archives.h"
#include "streams/tests/archive_tools.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

std::u16string testdata(const char* name) {
    return text::widen(std::string(TAV_TESTDATA "/gedcom/") + name);
}

std::string narrow(const std::u16string& text) {
    return text::to_Utf8(text);
}

// Every file below the folder with its contents, by its path relative to the folder.
Files files_In(const std::string& folder) {
    // The map sorts by path, so two folders compare equal whatever order the file system lists
    // them in. Only regular files are entered, so an empty folder does not show.
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] =
                tavtest::TempFolder::read_File(entry.path().string());
    return files;
}

using tavtest::run_Checked;

// A failed ASSERT leaves only this helper and not the calling test. The stream is local, so its
// reference is dropped before the caller opens the archive.
void make_Zip(const std::u16string& path, const std::vector<streams::test::ZipEntryData>& entries) {
    ComPtr<IStream> file;
    ASSERT_EQ(CreateStreamOnFileW(&file, path.c_str(), GENERIC_READ | GENERIC_WRITE), S_OK);
    streams::test::write_Zip(file.Get(), entries);
}

std::string sample_Text(const char* name) {
    return tavtest::TempFolder::read_File(narrow(testdata(name)));
}

ComPtr<IDocumentFile> document_Of(IFamilyTree* tree) {
    ComPtr<IDocumentFile> document;
    EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&document)), S_OK);
    return document;
}

// ---- damaged files under a memory budget

constexpr long kBudgetKilobytes = 100 * 1024;
// Ends with a slash, so file names are appended directly.
const std::string kFaults = TAV_TESTDATA "/faults/";

// A number of kilobytes from /proc/self/status ("VmHWM", "VmSize").
long status_Kilobytes(const char* field) {
    // Finds the line that begins with the field and its colon, then reads the number after it.
    // "VmHWM:   5120 kB" gives 5120, since stol skips the blanks and stops at the unit. A field
    // that is not there gives -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

// Runs the check in a child process whose address space may grow by the budget (a sanitizer's own
// reservations come before) and whose resident peak must not grow by more. The check's failures are
// written to stderr; the result says whether it passed within the budget.
::testing::AssertionResult passes_WithinBudget(const std::function<bool()>& check) {
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    fflush(nullptr);
    // Failures recorded in the child stay in its own copy of memory, so its exit code is the only
    // way the result comes back. Files it writes are seen by the parent as usual.
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "no child process";
    if (child == 0) {
        // The limit is absolute, so the current size is measured first. With 300000 kB in use the
        // limit becomes 300000 + 102400 = 402400 kB, which is then turned into bytes.
        const long size = status_Kilobytes("VmSize");
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(size + kBudgetKilobytes) * 1024;
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        // VmHWM is the highest resident size so far and does not fall when memory is freed, so a
        // short peak inside the check counts too.
        const long before = status_Kilobytes("VmHWM");
        const bool passed = check();
        const long growth = status_Kilobytes("VmHWM") - before;
        if (growth > kBudgetKilobytes) fprintf(stderr, "resident peak grew by %ld kB\n", growth);
        // Codes: 0 passed, 1 the check failed, 2 the resident peak grew too far, 3 the limit could
        // not be set. _exit skips the exit handlers and static destructors the child inherited
        // from the test program.
        _exit(!passed ? 1 : growth > kBudgetKilobytes ? 2 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "lost the child";
    // The signal is looked at first, because the exit code means something only for a process that
    // ended by itself.
    if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "died of signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "exit code " << WEXITSTATUS(status);
    return ::testing::AssertionSuccess();
}

// The bytes of a gzip file, unpacked.
std::string gunzip(const std::string& path) {
    // Gives an empty string if the file cannot be opened. An error later on ends the loop and
    // returns what was unpacked so far, so the caller has to check the size.
    ComPtr<IStream> file;
    ComPtr<IResettableStream> unpacked;
    std::string bytes;
    if (FAILED(CreateStreamOnFileW(&file, text::from_Utf8(path).c_str(), GENERIC_READ)) ||
        FAILED(CreateGZIPInputStream(&unpacked, nullptr, 0)) || FAILED(unpacked->reset_Stream(file.Get())))
        return bytes;
    char block[65536];
    for (;;) {
        ULONG read = 0;
        if (FAILED(unpacked->Read(block, sizeof block, &read)) || read == 0) break;
        bytes.append(block, read);
    }
    return bytes;
}

TEST(MemoryBudget, MegabytesOfZeroBytesOpenWithinTheBudgetAndAreListedOnce) {
    tavtest::TempFolder folder;
    const std::string bytes = gunzip(kFaults + "ged_nul_8mb.ged.gz");
    // 8 << 20 is 8388608. The file must be larger than that, because the header and the trailer
    // come on top of the zero bytes.
    ASSERT_GT(bytes.size(), 8u << 20);
    // Written before the fork. The unpacked string is part of the child's starting size and so
    // does not use up the budget.
    const std::u16string path = folder.write("zeros.ged", bytes);
    EXPECT_TRUE(passes_WithinBudget([&] {
        coretest::Tree tree;
        ComPtr<IDocumentFile> document;
        EXPECT_EQ(tree.face.As(&document), S_OK);
        // A header, eight million zero bytes and the trailer: no record, refused with its damage listed and
        // the reason last.
        const HRESULT hr = document->FileOpen(path.c_str(), nullptr);
        EXPECT_EQ(hr, core::E_GEDCOM_NORECORDS);
        const core::CMessageList& messages = core::CCoreModule::get().get_Messages();
        // The upper bound matters most: more than eight million damaged bytes must not turn into a
        // message each.
        EXPECT_GT(messages.count(), 100u);
        EXPECT_LT(messages.count(), 200u);
        // The message before last gives the extent of the damage; "8388" matches the leading
        // digits of 8388608.
        EXPECT_NE(text::to_Utf8(messages[messages.count() - 2].text).find("8388"), std::string::npos);
        EXPECT_NE(text::to_Utf8(messages[messages.count() - 1].text).find("Kein Datensatz"),
                  std::string::npos);
        // HasFailure turns the EXPECT failures above into the returned value, which is how they
        // reach the parent.
        return hr == core::E_GEDCOM_NORECORDS && !::testing::Test::HasFailure();
    }));
}

TEST(MemoryBudget, AZipBombIsRefusedBeforeAnythingIsUnpacked) {
    tavtest::TempFolder folder;
    const std::u16string target = folder.wide("unpacked");
    const std::u16string bomb = text::from_Utf8(kFaults + "zip_bomb_1gib_ged.zip");
    EXPECT_TRUE(passes_WithinBudget([&] {
        coretest::Tree tree;
        const HRESULT hr = core::open_ZippedTree(*tree, target.c_str(), bomb.c_str(), nullptr);
        EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
        return hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    }));
    // Checked in the parent, since the disk is shared with the child: the refusal must come before
    // the target folder is made.
    EXPECT_FALSE(fs::exists(folder.path("unpacked")));
}

// ---- backups

TEST(Backups, EightRotationsKeepTheSixPreviousContentsNewestFirst) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.wide("family.ged");
    EXPECT_FALSE(core::rotate_Backups(path.c_str())) << "nothing to keep yet";
    for (int save = 1; save <= 8; ++save) {
        // From the second save on, the old content is rotated away before the new one is written.
        // Save 2 moves "save 1" to family.000.ged, and each later save shifts it one number
        // further.
        if (save > 1) {
            EXPECT_TRUE(core::rotate_Backups(path.c_str()));
        }
        folder.file("family.ged", "save " + std::to_string(save));
    }
    // After eight saves, number 0 holds save 7 and number 5 holds save 7 - 5 = 2. Save 1 has
    // dropped out.
    Files expected{{"family.ged", "save 8"}};
    for (int number = 0; number <= 5; ++number)
        expected["family.00" + std::to_string(number) + ".ged"] = "save " + std::to_string(7 - number);
    // The whole folder is compared, so a seventh backup or a leftover file would fail as well.
    EXPECT_EQ(files_In(folder.path()), expected);
    EXPECT_FALSE(core::rotate_Backups(folder.wide("noextension").c_str()));
}

TEST(Backups, OnlyThreeDigitBackupsAskAndYesSwapsThemWithTheMainFile) {
    // An owner that is not null is what allows the question. The callback answers it, so no window
    // is needed behind this handle.
    const HWND owner = reinterpret_cast<HWND>(1);
    struct Case {
        const char* open;
        bool answer;
        bool asked;
        bool result;
        const char* opened;
        const char* mainAfter;
    };
    // Yes to 003 exchanges the two contents and opens the main file. No gives false, yet opened
    // still names the backup. "x" and "1850" are not exactly three digits, so those files open as
    // they are, without a question.
    const Case cases[] = {
        {"family.003.ged", true, true, true, "family.ged", "backup"},
        {"family.003.ged", false, true, false, "family.003.ged", "main"},
        {"family.ged", true, false, true, "family.ged", "main"},
        {"family.x.ged", true, false, true, "family.x.ged", "main"},
        {"family.1850.ged", true, false, true, "family.1850.ged", "main"},
    };
    for (const Case& c : cases) {
        tavtest::TempFolder folder;
        folder.file("family.ged", "main");
        // When the main file itself is opened there is no second file, which the count at the end
        // of the loop takes into account.
        if (std::string(c.open) != "family.ged") folder.file(c.open, "backup");
        bool asked = false;
        std::u16string opened;
        bool result = core::restore_Backup(folder.wide(c.open).c_str(), &opened, owner,
                                           [&](const std::u16string& question, const std::u16string&) {
                                               asked = true;
                                               // The question must name the number of the backup.
                                               EXPECT_NE(question.find(u"3"), std::u16string::npos);
                                               return c.answer;
                                           });
        EXPECT_EQ(asked, c.asked) << c.open;
        EXPECT_EQ(result, c.result) << c.open;
        EXPECT_EQ(opened, folder.wide(c.opened)) << c.open;
        EXPECT_EQ(folder.read("family.ged"), c.mainAfter) << c.open;
        if (std::string(c.open) != "family.ged") {
            // Both conditions are needed: the last three rows have answer set to true but are
            // never asked, so their contents must not be exchanged.
            EXPECT_EQ(folder.read(c.open), c.answer && c.asked ? "main" : "backup") << c.open;
        }
        // Shows that the name used to park a file during the swap is gone afterwards.
        EXPECT_EQ(folder.names().size(), std::string(c.open) == "family.ged" ? 1u : 2u)
            << c.open << ": no file is left behind";
    }
}

TEST(Backups, WithoutAnOwnerABackupOpensAsAnOrdinaryFile) {
    tavtest::TempFolder folder;
    folder.file("family.002.ged", "backup");
    std::u16string opened;
    EXPECT_TRUE(core::restore_Backup(folder.wide("family.002.ged").c_str(), &opened, nullptr,
                                     [](const std::u16string&, const std::u16string&) {
                                         // The callback must not run at all; if it did, its yes
                                         // would also change the path expected below.
                                         ADD_FAILURE() << "asked";
                                         return true;
                                     }));
    EXPECT_EQ(opened, folder.wide("family.002.ged"));
}

TEST(Backups, AFailingSwapLeavesBothFilesAsTheyWere) {
    tavtest::TempFolder folder;
    // The longest name whose backup fits: the swap's parking name is longer than any file name may be.
    const std::string stem(246, 'f');
    // With a stem of 246 characters the main name has 250 and the backup name 246 + 8 = 254, which
    // is within the 255 that common Linux file systems allow.
    folder.file(stem + ".ged", "main");
    folder.file(stem + ".001.ged", "backup");
    std::u16string opened;
    // The callback says yes, so the false comes from the swap and not from a refusal.
    EXPECT_FALSE(core::restore_Backup(folder.wide(stem + ".001.ged").c_str(), &opened,
                                      reinterpret_cast<HWND>(1),
                                      [](const std::u16string&, const std::u16string&) { return true; }));
    EXPECT_EQ(files_In(folder.path()), (Files{{stem + ".001.ged", "backup"}, {stem + ".ged", "main"}}));
}

// ---- zipped family files

class ZippedTreeTest : public ::testing::Test {
protected:
    // The order of the members matters: tree_ refers into the object that face_ keeps alive, and
    // unpacked_ is built from work_. The target lies two folders deep, so a name that climbs one
    // level out of it still lands inside work_, where the tests can see it.
    ComPtr<IFamilyTree> face_ = coretest::new_Tree();
    core::CFamilyTree& tree_ = *coretest::tree_Of(face_.Get());
    tavtest::TempFolder work_;
    std::u16string unpacked_ = work_.wide("out/inner");
};

TEST_F(ZippedTreeTest, HostileNamesAreRefusedAndTheFirstGedcomThatLoadsIsRead) {
    const std::u16string zip = work_.wide("hostile.zip");
    // The first four names lead out of the target and are skipped without failing the whole
    // archive. broken.ged has a good name but is empty and does not load, so reading goes on to
    // sub/family.ged.
    make_Zip(zip, {{u"../evil.ged", "0 HEAD\n"},
                   {u"/abs.ged", "0 HEAD\n"},
                   {u"C:\\x.ged", "0 HEAD\n"},
                   {u"a/../../b.ged", "0 HEAD\n"},
                   {u"broken.ged", ""},
                   {u"sub/family.ged", sample_Text("555SAMPLE.GED")},
                   {u"media/bild.jpg", "jpeg"}});
    ASSERT_TRUE(core::read_ZippedTree(tree_, unpacked_.c_str(), zip.c_str(), nullptr));
    EXPECT_EQ(tree_.persons().count(), 4);
    // The tree takes the path of the unpacked file as its own, not that of the archive.
    EXPECT_EQ(tree_.current_Path(), work_.wide("out/inner/sub/family.ged"));
    Files files = files_In(work_.path());
    // Apart from the archive itself, everything must lie below the target. "../evil.ged", for
    // example, would show up here as out/evil.ged.
    for (const auto& [name, content] : files)
        EXPECT_TRUE(name.rfind("out/inner/", 0) == 0 || name == "hostile.zip") << name;
    EXPECT_EQ(files.at("out/inner/media/bild.jpg"), "jpeg");
}

TEST_F(ZippedTreeTest, ArchivesOfOtherToolsUnpackToTheSameUmlautNames) {
    const std::string source = work_.path("src");
    work_.file("src/Müller/Straße.txt", "text");
    // Run from inside src, so that the stored names begin with Müller. With -r the zip tool also
    // stores the folder as an entry of its own, but names below holds only the file.
    run_Checked("cd '" + source + "' && zip -q -r ../tool.zip Müller");
    run_Checked("cd '" + work_.path() +
                "' && python3 -c \"import zipfile; z = zipfile.ZipFile('py.zip', 'w'); "
                "z.write('src/Müller/Straße.txt', 'Müller/Straße.txt'); z.close()\"");
    for (const char* archive : {"tool.zip", "py.zip"}) {
        std::vector<std::u16string> names;
        // Each archive gets a folder of its own; otherwise the second would meet the file of the
        // first and keep a backup of it.
        const std::u16string target = work_.wide(std::string("x/") + archive);
        ASSERT_TRUE(core::extract_Zip(&names, target.c_str(), work_.wide(archive).c_str(), nullptr))
            << archive;
        EXPECT_EQ(names, std::vector<std::u16string>{target + u"/M\u00fcller/Stra\u00dfe.txt"}) << archive;
    }
}

TEST_F(ZippedTreeTest, AReplacedFileIsKeptAsItsBackupAndDamageFails) {
    const std::u16string zip = work_.wide("package.zip");
    make_Zip(zip, {{u"family.ged", sample_Text("555SAMPLE.GED")}, {u"notes.txt", "new notes"}});
    // Placed before the unpacking, so that the archive's notes.txt meets an existing file.
    work_.file("out/inner/notes.txt", "my notes");
    std::vector<std::u16string> names;
    ASSERT_TRUE(core::extract_Zip(&names, unpacked_.c_str(), zip.c_str(), nullptr));
    Files files = files_In(narrow(unpacked_));
    EXPECT_EQ(files.at("notes.txt"), "new notes");
    // The backup number goes before the extension, in the same form as the backups of a family
    // file.
    EXPECT_EQ(files.at("notes.000.txt"), "my notes");

    // A flipped byte inside the stored data fails the CRC.
    std::string bytes = tavtest::TempFolder::read_File(narrow(zip));
    // A ZIP local header takes 30 bytes plus the name, here 30 + 10 = 40 before any extra field,
    // so offset 200 lies well behind it.
    bytes[200] ^= 0x5a;  // inside the first entry's compressed data
    tavtest::TempFolder::write_To(work_.path("damaged.zip"), bytes);
    EXPECT_FALSE(core::read_ZippedTree(tree_, work_.wide("other").c_str(), work_.wide("damaged.zip").c_str(),
                                       nullptr));
    EXPECT_FALSE(core::extract_Zip(&names, unpacked_.c_str(), work_.wide("missing.zip").c_str(), nullptr));
    // The damaged GEDCOM must not leave any of its persons in the tree.
    EXPECT_EQ(tree_.persons().count(), 0);
}

TEST_F(ZippedTreeTest, ACancelFailsTheUnpacking) {
    const std::u16string zip = work_.wide("two.zip");
    make_Zip(zip, {{u"a.txt", "a"}, {u"b.txt", "b"}});
    auto cancel = com::make_object<tavtest::CFakeProgress>();
    // The archive has two entries, and a cancel must make the whole call fail, not end it early as
    // a success.
    cancel->cancel_At(1);
    std::vector<std::u16string> names;
    EXPECT_FALSE(core::extract_Zip(&names, unpacked_.c_str(), zip.c_str(), cancel.Get()));
}

// The archive's central record of its second entry names the first entry's data.
std::string with_SharedData(std::string bytes) {
    // Each central record starts with the bytes PK 01 02. The second search starts four bytes
    // further on, so that it does not find the first record again.
    const std::size_t first = bytes.find("PK\x01\x02");
    const std::size_t second = bytes.find("PK\x01\x02", first + 4);
    EXPECT_NE(second, std::string::npos);
    // At offset 42 a central record holds the four-byte position of its entry's local header.
    // Copying it makes both records point at the first entry.
    if (second != std::string::npos) bytes.replace(second + 42, 4, bytes.substr(first + 42, 4));
    return bytes;
}

TEST_F(ZippedTreeTest, AFailedOpenSaysWhyAndRemovesWhatItUnpacked) {
    // The entry ln is marked as made on Unix, with mode 0120777 in the upper half of its
    // attributes. That makes it a symbolic link, and its content is the path it points to.
    // Following it would put ln/x into this folder.
    const std::string outside = work_.path("outside");
    fs::create_directories(outside);
    // A link entry to the outside folder, then a file below the link's name.
    run_Checked("cd '" + work_.path() +
                "' && python3 -c \"import zipfile; z = zipfile.ZipFile('link.zip', 'w'); "
                "i = zipfile.ZipInfo('ln'); i.create_system = 3; i.external_attr = 0o120777 << 16; "
                "z.writestr('first.txt', 'x'); z.writestr(i, '" +
                outside + "'); z.writestr('ln/x', 'x'); z.close()\"");
    // The last name has 256 + 4 = 260 characters, more than a single file name may have. first.txt
    // comes before it, so there is already a file to remove when the failure happens.
    make_Zip(work_.wide("long.zip"),
             {{u"first.txt", "x"}, {u"sub/" + std::u16string(256, u'n') + u".ged", "x"}});
    // Both entries have the same data, so checksum and size agree after the change and only the
    // shared position is wrong.
    make_Zip(work_.wide("shared.zip"), {{u"a.ged", "the same data"}, {u"b.ged", "the same data"}});
    tavtest::TempFolder::write_To(work_.path("shared.zip"),
                                  with_SharedData(tavtest::TempFolder::read_File(work_.path("shared.zip"))));
    // This archive unpacks without error, but nothing in it loads as GEDCOM. The unpacked files
    // have to go in this case too.
    make_Zip(work_.wide("nogedcom.zip"), {{u"sub/a.txt", "x"}, {u"broken.ged", ""}});
    const struct {
        const char* archive;
        HRESULT result;
    } cases[] = {
        {"link.zip", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"long.zip", HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE)},
        {"shared.zip", HRESULT_FROM_WIN32(ERROR_INVALID_DATA)},
        {"nogedcom.zip", core::E_GEDCOM_NORECORDS},
    };
    // All cases use the same target. Each must leave it gone, so the next one starts without it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        EXPECT_EQ(core::open_ZippedTree(tree_, unpacked_.c_str(), work_.wide(c.archive).c_str(), nullptr),
                  c.result);
        EXPECT_FALSE(fs::exists(narrow(unpacked_)));
        EXPECT_TRUE(fs::is_empty(outside));
    }
}

TEST_F(ZippedTreeTest, LinksInTheTargetAreNeverFollowed) {
    const std::string outside = work_.path("outside");
    work_.file("outside/kept.txt", "mine");
    fs::create_directories(narrow(unpacked_));
    // One link is a folder on the way to the entry, the other stands exactly where the entry would
    // be written. They fail with different codes.
    fs::create_directory_symlink(outside, narrow(unpacked_) + "/ln");
    fs::create_symlink(outside + "/kept.txt", narrow(unpacked_) + "/kept.txt");
    const struct {
        const char16_t* entry;
        HRESULT result;
    } cases[] = {
        {u"ln/new.txt", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {u"kept.txt", HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.entry));
        make_Zip(work_.wide("in.zip"), {{c.entry, "theirs"}});
        std::vector<std::u16string> names;
        EXPECT_EQ(core::unpack_Zip(&names, unpacked_.c_str(), work_.wide("in.zip").c_str(), nullptr),
                  c.result);
        // A file that was refused must not be reported as unpacked.
        EXPECT_TRUE(names.empty());
        // Compares the whole outside folder: no new file through the folder link and no changed
        // content through the file link.
        EXPECT_EQ(files_In(outside), (Files{{"kept.txt", "mine"}}));
    }
}

TEST_F(ZippedTreeTest, EntriesOfOneNameKeepOneBackupOfTheFileThatWasThere) {
    work_.file("out/inner/notes.txt", "my notes");
    const std::u16string zip = work_.wide("repeated.zip");
    // "first" meets "my notes" and moves it to notes.000.txt. "second" and "third" replace files
    // from this same unpacking and make no further backup, so the user's text keeps number 000.
    make_Zip(zip, {{u"notes.txt", "first"}, {u"notes.txt", "second"}, {u"notes.txt", "third"}});
    std::vector<std::u16string> names;
    ASSERT_TRUE(core::extract_Zip(&names, unpacked_.c_str(), zip.c_str(), nullptr));
    EXPECT_EQ(files_In(narrow(unpacked_)), (Files{{"notes.txt", "third"}, {"notes.000.txt", "my notes"}}));
}

// ---- packages

class PackageTest : public ::testing::Test {
protected:
    // Two files lie below the tree's folder and one lies outside it. The order in files_ is the
    // order in which they appear in the package.
    void SetUp() override {
        media_ = work_.path("tree");
        work_.file("tree/family.ged", sample_Text("555SAMPLE.GED"));
        work_.file("tree/bilder/hochzeit.jpg", "wedding");
        work_.file("elsewhere/urkunde.pdf", "certificate");
        files_ = {text::widen(media_ + "/bilder/hochzeit.jpg"), text::widen(media_ + "/family.ged"),
                  work_.wide("elsewhere/urkunde.pdf")};
    }
    // The package lies in work_ beside the folders tree and elsewhere, so work_ holds exactly
    // three names once it is written. The tests count on that to find temporary files.
    std::u16string package() const { return work_.wide("package.zip"); }

    tavtest::TempFolder work_;
    std::string media_;
    core::FileList files_;
};

TEST_F(PackageTest, APackageHoldsRelativeNamesAndReadsBackAsTheSameTree) {
    core::FileList failed;
    ASSERT_EQ(
        core::write_FolderPackage(package().c_str(), text::widen(media_).c_str(), files_, nullptr, &failed),
        S_OK);
    EXPECT_TRUE(failed.empty());
    const std::string zip = narrow(package());
    // Lets a separate tool test every entry's checksum, so the archive does not have to satisfy
    // only the project's own reader.
    run_Checked("unzip -tq '" + zip + "'");
    // Files below the tree's folder keep their relative path. The one from outside goes to extern/
    // under its bare file name, without its former folder.
    EXPECT_EQ(run_Checked("zipinfo -1 '" + zip + "'"),
              "bilder/hochzeit.jpg\nfamily.ged\nextern/urkunde.pdf\n");

    ComPtr<IFamilyTree> face = coretest::new_Tree();
    core::CFamilyTree& tree = *coretest::tree_Of(face.Get());
    ASSERT_TRUE(core::read_ZippedTree(tree, work_.wide("unpacked").c_str(), package().c_str(), nullptr));
    EXPECT_EQ(tree.persons().count(), 4);
    EXPECT_EQ(files_In(work_.path("unpacked")).at("extern/urkunde.pdf"), "certificate");
}

TEST_F(PackageTest, MissingFilesAreListedAndAFailedWriteKeepsThePreviousPackage) {
    files_.push_back(work_.wide("gone.jpg"));
    core::FileList failed;
    // A file that cannot be found does not fail the package: the call gives S_OK and the caller
    // learns of the loss only from failed.
    ASSERT_EQ(
        core::write_FolderPackage(package().c_str(), text::widen(media_).c_str(), files_, nullptr, &failed),
        S_OK);
    EXPECT_EQ(failed, core::FileList{work_.wide("gone.jpg")});
    EXPECT_EQ(run_Checked("zipinfo -1 '" + narrow(package()) + "'").find("gone"), std::string::npos);

    const std::string before = tavtest::TempFolder::read_File(narrow(package()));
    auto cancel = com::make_object<tavtest::CFakeProgress>();
    // Stops the second write while it is under way, so that there is a half-written package to
    // discard.
    cancel->cancel_At(2);
    EXPECT_EQ(core::write_FolderPackage(package().c_str(), text::widen(media_).c_str(), files_, cancel.Get()),
              E_ABORT);
    EXPECT_EQ(tavtest::TempFolder::read_File(narrow(package())), before);
    // The three are tree, elsewhere and package.zip.
    EXPECT_EQ(work_.names().size(), 3u) << "no temporary file is left";
}

TEST_F(PackageTest, AWriterKilledMidPackageLeavesThePreviousPackage) {
    ASSERT_EQ(core::write_FolderPackage(package().c_str(), text::widen(media_).c_str(), files_, nullptr),
              S_OK);
    const std::string before = tavtest::TempFolder::read_File(narrow(package()));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Waits to be killed before the second entry.
        auto stop = com::make_object<tavtest::CFakeProgress>();
        stop->cancel_At(2);
        // Holds the child at the point where it would cancel. raise returns if the process is
        // continued, so the loop stops it again and it never reaches the cleanup of a cancelled
        // write.
        stop->before_Stop = [] {
            for (;;)
                raise(SIGSTOP);
        };
        core::write_FolderPackage(package().c_str(), text::widen(media_).c_str(), files_, stop.Get());
        // The child must not run on into the rest of the test.
        _exit(0);
    }
    // The child's temporary file shows it has begun.
    for (int wait = 0; wait < 500 && work_.names().size() < 4; ++wait)
        usleep(10000);
    // The three usual names and the child's temporary file make four. The loop above waits at most
    // 500 times 10 ms, that is 5 seconds.
    EXPECT_EQ(work_.names().size(), 4u);
    ::kill(child, SIGKILL);
    int status = 0;
    // Waits until the killed child is really gone, so the package is compared after its last
    // possible write.
    waitpid(child, &status, 0);
    EXPECT_EQ(tavtest::TempFolder::read_File(narrow(package())), before);
}

TEST_F(PackageTest, TheTreeSavesAPackageAndReadsItBack) {
    ComPtr<IFamilyTree> face = coretest::new_Tree();
    ASSERT_EQ(document_Of(face.Get())->FileOpen(text::widen(media_ + "/family.ged").c_str(), nullptr), S_OK);
    // The .zip extension turns the save into a package. Only family.ged goes in, although a
    // picture lies in a folder beside it.
    ASSERT_EQ(document_Of(face.Get())->FileSaveAs(package().c_str(), nullptr), S_OK);
    EXPECT_EQ(run_Checked("zipinfo -1 '" + narrow(package()) + "'"), "family.ged\n");

    ComPtr<IFamilyTree> copy = coretest::new_Tree();
    core::CFamilyTree& tree = *coretest::tree_Of(copy.Get());
    // The last argument is the folder to unpack into, and the path of the tree below points there.
    ASSERT_TRUE(tree.ReadZip(package().c_str(), nullptr, work_.wide("opened").c_str()));
    EXPECT_EQ(tree.persons().count(), 4);
    EXPECT_EQ(tree.current_Path(), work_.wide("opened/family.ged"));
}

TEST(MediaCopies, CopiesIntoSubfoldersAndCountsWhatFailed) {
    tavtest::TempFolder work;
    work.file("from/a.jpg", "a");
    work.file("from/sub/b.jpg", "b");
    work.file("to/a.jpg", "old");
    const core::FileList names = {u"a.jpg", u"sub/b.jpg", u"missing.jpg"};
    // Returns the number of files that failed, here 1 for missing.jpg, and still copies the
    // others.
    EXPECT_EQ(core::copy_Files(work.wide("to").c_str(), work.wide("from").c_str(), names, nullptr), 1);
    // The old a.jpg is overwritten without a backup, unlike when a ZIP is unpacked, and the
    // missing subfolder is made.
    EXPECT_EQ(files_In(work.path("to")), (Files{{"a.jpg", "a"}, {"sub/b.jpg", "b"}}));
}

TEST(PluginImport, WithoutThePluginLibraryAnUnknownTypeFailsAndTheTreeStays) {
    tavtest::TempFolder work;
    ComPtr<IFamilyTree> face = coretest::new_Tree();
    ASSERT_EQ(document_Of(face.Get())->FileOpen(testdata("555SAMPLE.GED").c_str(), nullptr), S_OK);
    const std::u16string other = work.write("family.ftw", "data");
    // The import fails before the loaded tree is given up, so its four persons are still there
    // afterwards.
    EXPECT_EQ(document_Of(face.Get())->FileOpen(other.c_str(), nullptr), E_FAIL);
    EXPECT_EQ(coretest::tree_Of(face.Get())->persons().count(), 4);
}

}  // namespace
