// Files and folders of the system-services object, in a private temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>

#include "general/IGeneral.h"
#include "general/tests/TestHelpers.h"

namespace {

using test::str;
namespace fs = std::filesystem;

// Runs the file and folder methods of IGeneral against real files. Each test gets its own fixture
// with a new temporary folder, prepares files there through temp, calls g and then checks the disk
// through temp or std::filesystem, independently of the code under test. Text results are copied
// with str before the next call, since they live in a reused ring. The current folder belongs to
// the whole process, so tests that change it save it first and set it back.
class GeneralFiles : public testing::Test {
protected:
    IGeneral* g = NewGeneral();
    test::TempFolder temp;
};

TEST_F(GeneralFiles, TempPathAndTempFiles) {
    std::u16string folder = str(g->get_TempPath());
    // Stops the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'/');
    std::u16string plain = str(g->create_TempFile(nullptr));
    // Searching backwards from index 0 can match only at the start, so this is a prefix test: the
    // folder followed by vmo.
    EXPECT_EQ(plain.rfind(folder + u"vmo", 0), 0u);
    EXPECT_EQ(plain.substr(plain.size() - 4), u".tmp");
    EXPECT_TRUE(g->file_Exists(plain.c_str()));
    std::u16string suffixed = str(g->create_TempFile(u".ged"));
    // The suffix is added behind .tmp and does not replace it, hence eight characters: .tmp.ged.
    EXPECT_EQ(suffixed.substr(suffixed.size() - 8), u".tmp.ged");
    EXPECT_TRUE(g->file_Exists(suffixed.c_str()));
    EXPECT_EQ(g->get_FileSize(suffixed.c_str()), 0u);
    // The unsuffixed name it came from is gone.
    EXPECT_FALSE(g->file_Exists(suffixed.substr(0, suffixed.size() - 4).c_str()));
    // These files lie in the folder from get_TempPath, not in the fixture's, so the fixture would
    // not remove them.
    g->delete_File(plain.c_str());
    g->delete_File(suffixed.c_str());
}

TEST_F(GeneralFiles, CurrentFolderEndsInASeparator) {
    std::u16string before = str(g->get_CurrentFolder());
    ASSERT_TRUE(g->set_CurrentFolder(temp.wide().c_str()));
    EXPECT_EQ(str(g->get_CurrentFolder()), temp.wide() + u"/");
    ASSERT_TRUE(g->set_CurrentFolder(u"/"));
    // The separator is appended even to the root, which gives two slashes.
    EXPECT_EQ(str(g->get_CurrentFolder()), u"//");
    EXPECT_FALSE(g->set_CurrentFolder(temp.wide(u"missing").c_str()));
    // Later tests in the same process would otherwise start in the root folder.
    g->set_CurrentFolder(before.c_str());
}

TEST_F(GeneralFiles, ExistenceWritingAndSizes) {
    std::u16string file = temp.write("a.txt", std::string(1023, 'x'));
    EXPECT_TRUE(g->file_Exists(file.c_str()));
    // A folder counts as existing too.
    EXPECT_TRUE(g->file_Exists(temp.wide().c_str()));
    EXPECT_FALSE(g->file_Exists(temp.wide(u"none").c_str()));
    EXPECT_FALSE(g->file_Exists(nullptr));
    EXPECT_TRUE(g->can_Write(file.c_str()));
    EXPECT_EQ(temp.read("a.txt").size(), 1023u);  // nothing was written
    EXPECT_FALSE(g->can_Write(temp.wide(u"none").c_str()));
    EXPECT_EQ(g->get_FileSize(file.c_str()), 1023u);
    // A missing file gives 0, the same as an empty one, so the size alone cannot tell them apart.
    EXPECT_EQ(g->get_FileSize(temp.wide(u"none").c_str()), 0u);
    std::u16string backslashed = file;
    std::replace(backslashed.begin(), backslashed.end(), u'/', u'\\');
    // Backslashes are accepted as separators and reach the same file.
    EXPECT_EQ(g->get_FileSize(backslashed.c_str()), 1023u);
}

TEST_F(GeneralFiles, EnteringAndCreatingFolders) {
    std::u16string here = str(g->get_CurrentFolder());
    EXPECT_TRUE(g->can_EnterFolder((temp.wide() + u"/missing").c_str()));  // its folder part exists
    // With the closing slash, missing itself becomes the folder part, and it does not exist.
    EXPECT_FALSE(g->can_EnterFolder((temp.wide() + u"/missing/").c_str()));
    EXPECT_FALSE(g->can_EnterFolder((temp.wide() + u"/missing/deeper").c_str()));
    EXPECT_FALSE(g->can_EnterFolder(u""));
    EXPECT_EQ(str(g->get_CurrentFolder()), here);  // the current folder never changes

    EXPECT_TRUE(g->create_Folder(temp.wide(u"made").c_str()));
    EXPECT_TRUE(g->create_Folder(temp.wide(u"made").c_str()));  // already there
    // A file in the way is no folder.
    std::u16string file = temp.write("file", "x");
    EXPECT_FALSE(g->create_Folder((file + u"/").c_str()));

    // Only the part before the last separator is created, with both kinds of slash mixed; file.txt
    // is taken as a file name and left out.
    EXPECT_TRUE(g->make_Path((temp.wide() + u"\\deep/er\\still/file.txt").c_str()));
    EXPECT_TRUE(fs::is_directory(temp.path("deep/er/still")));
    EXPECT_FALSE(fs::exists(temp.path("deep/er/still/file.txt")));
    // Without a separator there is nothing to create, which counts as success.
    EXPECT_TRUE(g->make_Path(u"no-separator.txt"));
    // A regular file stands where a folder would be needed, so sub cannot be made below it.
    EXPECT_FALSE(g->make_Path((file + u"/sub/x.txt").c_str()));
}

TEST_F(GeneralFiles, RemovingFoldersNeverFollowsLinks) {
    // Hidden names at two depths make sure the removal does not skip entries that start with a
    // dot, since one left over would keep its folder from being removed.
    temp.write("tree/.hidden", "h");
    temp.write("tree/sub/.dot/file", "f");
    temp.write("tree/visible", "v");
    temp.write("outside/keep.txt", "keep");
    // The link points out of the tree. Removing the tree has to delete the link itself and leave
    // the folder behind it, which the check of keep.txt shows.
    fs::create_directory_symlink(temp.path("outside"), temp.path("tree/link"));
    EXPECT_FALSE(g->remove_Folder(temp.wide(u"tree").c_str(), false));  // not empty
    EXPECT_TRUE(g->remove_Folder(temp.wide(u"tree").c_str(), true));
    EXPECT_FALSE(fs::exists(temp.path("tree")));
    EXPECT_EQ(temp.read("outside/keep.txt"), "keep");
    fs::create_directory(temp.path("empty"));
    EXPECT_TRUE(g->remove_Folder(temp.wide(u"empty").c_str(), false));
}

TEST_F(GeneralFiles, DeletingAndRenaming) {
    std::u16string a = temp.write("a", "A");
    std::u16string b = temp.write("b", "B");
    // The new name comes first and the existing file second, as in copy_File and move_File. Here a
    // would have to replace b, and rename_File refuses that.
    EXPECT_FALSE(g->rename_File(b.c_str(), a.c_str()));  // the new name is taken
    EXPECT_TRUE(g->rename_File(temp.wide(u"c").c_str(), a.c_str()));
    EXPECT_EQ(temp.read("c"), "A");
    EXPECT_TRUE(g->delete_File(b.c_str()));
    EXPECT_FALSE(g->delete_File(b.c_str()));
}

TEST_F(GeneralFiles, CopyAndMoveNeverLoseTheTarget) {
    std::u16string target = temp.write("target", "old target");
    std::u16string missing = temp.wide(u"missing");
    // The source is missing, so the call must fail before it harms the existing target.
    EXPECT_FALSE(g->copy_File(target.c_str(), missing.c_str()));
    EXPECT_EQ(temp.read("target"), "old target");
    EXPECT_FALSE(g->move_File(target.c_str(), missing.c_str()));
    EXPECT_EQ(temp.read("target"), "old target");

    std::u16string source = temp.write("source", "new content");
    // Unlike rename_File, copying and moving replace a target that exists.
    EXPECT_TRUE(g->copy_File(target.c_str(), source.c_str()));
    EXPECT_EQ(temp.read("target"), "new content");
    EXPECT_TRUE(fs::exists(temp.path("source")));
    temp.write("source", "moved content");
    EXPECT_TRUE(g->move_File(target.c_str(), source.c_str()));
    EXPECT_EQ(temp.read("target"), "moved content");
    EXPECT_FALSE(fs::exists(temp.path("source")));
    // A target that does not exist yet is fine as well. This moves the last remaining file, so
    // fresh is the single entry counted below.
    EXPECT_TRUE(g->move_File(temp.wide(u"fresh").c_str(), target.c_str()));
    EXPECT_EQ(temp.read("fresh"), "moved content");
    // No stray partial copies are left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}

TEST_F(GeneralFiles, FindingFiles) {
    std::u16string here = str(g->get_CurrentFolder());
    std::u16string file = temp.write("lib/data.ged", "0");
    EXPECT_EQ(str(g->find_File(file.c_str(), nullptr, false)), file);
    // A name elsewhere is found in the extra folder.
    EXPECT_EQ(str(g->find_File(u"/nowhere/data.ged", temp.wide(u"lib").c_str(), false)), file);
    EXPECT_EQ(g->find_File(u"surely-missing.ged", nullptr, false), nullptr);
    // The folders of PATH are searched too.
    EXPECT_EQ(str(g->find_File(u"sh", nullptr, false)).substr(0, 1), u"/");
    // A bare name is looked up in the current folder, and the result is the full path, not the
    // name passed in.
    g->set_CurrentFolder(temp.wide(u"lib").c_str());
    EXPECT_EQ(str(g->find_File(u"data.ged", nullptr, false)), file);
    // Leaves the temporary folder before the fixture deletes it.
    g->set_CurrentFolder(here.c_str());
    EXPECT_EQ(g->find_File(nullptr, nullptr, false), nullptr);
    // Without a display the dialog answers as cancelled.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(g->find_File(u"surely-missing.ged", nullptr, true), nullptr);
}

TEST_F(GeneralFiles, ModificationTimesCompare) {
    std::u16string older = temp.write("older", "1");
    std::u16string newer = temp.write("newer", "2");
    // Sets access and modification time to 1000000 seconds after the start of 1970. Two files
    // written one after the other could otherwise carry times too close to tell apart.
    struct utimbuf times {
        1000000, 1000000
    };
    ::utime(temp.path("older").c_str(), &times);
    // The result is -1 when the first file is the older one and 1 when it is the newer.
    EXPECT_EQ(g->compare_FileTimes(older.c_str(), newer.c_str()), -1);
    EXPECT_EQ(g->compare_FileTimes(newer.c_str(), older.c_str()), 1);
    EXPECT_EQ(g->compare_FileTimes(older.c_str(), older.c_str()), 0);
    // A missing file also gives 0, so 0 does not prove that two times are equal.
    EXPECT_EQ(g->compare_FileTimes(older.c_str(), temp.wide(u"none").c_str()), 0);
}

TEST_F(GeneralFiles, ShortcutsAreDesktopEntries) {
    // The space and the dollar sign in the name force both quoting and escaping. The file is then
    // made executable, which leads to an entry of type Application with an Exec line.
    std::u16string program = temp.write("my tools/run$it", "#!/bin/sh\n");
    ::chmod(temp.path("my tools/run$it").c_str(), 0755);
    std::u16string link = temp.wide(u"run.desktop");
    ASSERT_TRUE(g->create_Shortcut(link.c_str(), program.c_str()));
    std::string entry = temp.read("run.desktop");
    EXPECT_NE(entry.find("Type=Application\n"), std::string::npos);
    // One quoted argument: the quoting escapes "$" and the string escape doubles the backslash.
    EXPECT_NE(entry.find("Exec=\"" + temp.path("my tools/run\\\\$it") + "\"\n"), std::string::npos) << entry;
    // The comment line carries the path as it is, without the escapes of the Exec line.
    EXPECT_NE(entry.find("Comment=" + temp.path("my tools/run$it") + "\n"), std::string::npos);

    // A file without execute permission is linked by a URL instead, where the space becomes %20.
    std::u16string document = temp.write("a file.ged", "0");
    ASSERT_TRUE(g->create_Shortcut(temp.wide(u"doc.desktop").c_str(), document.c_str()));
    EXPECT_NE(temp.read("doc.desktop").find("URL=file://" + temp.path("a%20file.ged") + "\n"),
              std::string::npos);
    EXPECT_FALSE(g->create_Shortcut(nullptr, document.c_str()));
    // The shortcut's folder must already exist; it is not created on the way.
    EXPECT_FALSE(g->create_Shortcut(temp.wide(u"missing/x.desktop").c_str(), document.c_str()));
}

}  // namespace
