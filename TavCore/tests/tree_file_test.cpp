// Opening and saving a family file: the reader by extension, the path and title, numbered backups, and
// saves that leave the file and its backups as they were when they fail or the process dies.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TavCore/tests/tree_fixtures.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

using namespace coretest;

namespace {

class TreeFileTest : public ::testing::Test {
protected:
    StandInFormat format_;
    tavtest::TempFolder folder_;
    ComPtr<IFamilyTree> tree_ = new_Tree();
    core::CFamilyTree& tree() { return *tree_Of(tree_.Get()); }
    ComPtr<IDocumentFile> document() {
        ComPtr<IDocumentFile> document;
        EXPECT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&document)), S_OK);
        return document;
    }
    std::string stand_In(std::initializer_list<int> ids) {
        std::string text = "STAND-IN\n";
        for (int id : ids)
            text += std::to_string(id) + " 0\n";
        return text;
    }
    // The files of the folder and their contents.
    std::map<std::string, std::string> snapshot() {
        // A map sorts by name, so two snapshots compare equal whatever order the folder lists its
        // files in; an added, missing or changed file makes them differ.
        std::map<std::string, std::string> files;
        for (const std::string& name : folder_.names())
            files[name] = folder_.read(name);
        return files;
    }
};

TEST_F(TreeFileTest, ChoosesTheReaderByExtension) {
    struct Case {
        const char* file;
        HRESULT result;
        const char* reader;
    };
    // The extension is matched without regard to case, and a name without one goes to the plugin
    // reader. An empty reader name means that the open must fail before any reader is called.
    const Case cases[] = {
        {"family.GED", S_OK, "ged"},  {"family.dat", S_OK, "text"},
        {"family.txt", S_OK, "text"}, {"family.dbf", E_FAIL, ""},
        {"family", S_OK, "plugin"},   {"missing.ged", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // last_Reader is static and would still hold the name from the previous case.
        StandInFormat::last_Reader.clear();
        if (std::string(c.file) != "missing.ged") folder_.file(c.file, stand_In({1, 2}));
        EXPECT_EQ(document()->FileOpen(folder_.wide(c.file).c_str(), nullptr), c.result);
        EXPECT_EQ(StandInFormat::last_Reader, c.reader);
    }
}

TEST_F(TreeFileTest, RecordsThePathAndTitleOfASuccessfulOpenOnly) {
    folder_.file("family.ged", stand_In({3, 1, 2}));
    // The first line is not the expected header, so read_StandIn gives up before it adds a person.
    folder_.file("broken.ged", "not a family file\n");
    ASSERT_EQ(document()->FileOpen(folder_.wide("family.ged").c_str(), nullptr), S_OK);
    // The file lists 3, 1, 2; the tree hands its persons out by ascending id.
    EXPECT_EQ(person_Ids(tree()), (std::vector<LONG>{1, 2, 3}));
    const char16_t* title = nullptr;
    ComPtr<IStringable> text;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    text->get_String(&title);
    // The title drops folder and extension, while fileName_ drops only the folder.
    EXPECT_EQ(std::u16string(title), u"family");
    EXPECT_EQ(tree().data().fileName_, u"family.ged");

    // A file the reader rejects leaves contents and path as they were, so a later save cannot overwrite it.
    EXPECT_EQ(document()->FileOpen(folder_.wide("broken.ged").c_str(), nullptr), E_FAIL);
    EXPECT_EQ(person_Ids(tree()), (std::vector<LONG>{1, 2, 3}));
    EXPECT_EQ(tree().data().fileName_, u"family.ged");
    // FileSave takes no path and writes to the remembered one, so the two files show which path
    // the tree kept.
    ASSERT_EQ(document()->FileSave(nullptr), S_OK);
    EXPECT_EQ(folder_.read("broken.ged"), "not a family file\n");
    EXPECT_EQ(folder_.read("family.ged"), stand_In({1, 2, 3}));
}

TEST_F(TreeFileTest, SevenSavesKeepSixNumberedBackups) {
    std::u16string path = folder_.wide("family.ged");
    // Save number n writes persons 1 to n, so the contents of a file tell which save it came from.
    // The first save finds nothing to back up; the other six each add one backup. Number 000 is
    // the newest (save 6) and 005 the oldest (save 1).
    for (int save = 1; save <= 7; ++save) {
        tree().new_Person(save, 0);
        ASSERT_EQ(document()->FileSaveAs(path.c_str(), nullptr), S_OK);
    }
    std::vector<std::string> names = folder_.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"family.000.ged", "family.001.ged", "family.002.ged",
                                        "family.003.ged", "family.004.ged", "family.005.ged", "family.ged"}));
    EXPECT_EQ(folder_.read("family.ged"), stand_In({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(folder_.read("family.000.ged"), stand_In({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(folder_.read("family.005.ged"), stand_In({1}));
}

TEST_F(TreeFileTest, SavesAPathWithoutExtensionAsGedcom) {
    ASSERT_EQ(document()->FileSaveAs(folder_.wide("family").c_str(), nullptr), S_OK);
    // The tree has no persons, so the file is the header line alone.
    EXPECT_EQ(folder_.read("family.ged"), stand_In({}));
    EXPECT_EQ(tree().data().fileName_, u"family.ged");
}

TEST_F(TreeFileTest, ASaveKeepsPermissionsAndSymbolicLinks) {
    // The old file holds person 9 and the tree only person 4, so finding 4 in real.ged proves that
    // the save went through the link to its target.
    std::string real = folder_.file("real.ged", stand_In({9}));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(real.c_str(), folder_.path("link.ged").c_str()), 0);
    tree().new_Person(4, 0);
    ASSERT_EQ(document()->FileSaveAs(folder_.wide("link.ged").c_str(), nullptr), S_OK);
    struct stat link;
    // lstat looks at the link itself, where stat would follow it and report a regular file even if
    // the link were intact.
    ASSERT_EQ(::lstat(folder_.path("link.ged").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(folder_.read("real.ged"), stand_In({4}));
    struct stat file;
    ASSERT_EQ(::stat(real.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0640u);
}

TEST_F(TreeFileTest, AFailingWriteLeavesFileAndBackupsAsTheyWere) {
    std::u16string path = folder_.wide("family.ged");
    tree().new_Person(1, 0);
    ASSERT_EQ(document()->FileSaveAs(path.c_str(), nullptr), S_OK);
    // The second save creates a backup, so the snapshot covers both the file and a backup.
    tree().new_Person(2, 0);
    ASSERT_EQ(document()->FileSaveAs(path.c_str(), nullptr), S_OK);
    auto before = snapshot();

    // An encoding the writer does not know.
    ComPtr<IFileEncoding> encoding;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&encoding)), S_OK);
    encoding->put_Encoding(u"NO-SUCH-ENCODING");
    tree().new_Person(3, 0);
    EXPECT_EQ(document()->FileSaveAs(path.c_str(), nullptr), E_INVALIDARG);
    EXPECT_EQ(snapshot(), before);
    // A valid encoding again, so that the next failure can come only from the size limit.
    encoding->put_Encoding(u"UTF-8");

    // A file-size limit the write runs into, in a child process.
    for (int i = 10; i < 2000; ++i)
        tree().new_Person(i, 0);
    // The limit and the ignored signal apply to a whole process, so they are set in a child and
    // end with it. The child has its own copy of the tree, whose text of more than 12,000 bytes is
    // far above the limit of 1024.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ would kill the child at the limit; ignored, it lets the write fail
        // with an error that the save has to report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit runs no destructors, so the child's copies of the fixture leave the parent's
        // folder alone. The status carries the result: 0 when the save failed as expected.
        _exit(FAILED(document()->FileSaveAs(path.c_str(), nullptr)) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TreeFileTest, ABackupThatCannotBeMadeFailsTheSaveBeforeTheFileIsTouched) {
    std::u16string path = folder_.wide("family.ged");
    for (int id = 1; id <= 2000; ++id)
        tree().new_Person(id, 0);
    ASSERT_EQ(document()->FileSaveAs(path.c_str(), nullptr), S_OK);
    auto before = snapshot();
    // One file and no backup yet, so the copy that fails below would have been the first backup.
    ASSERT_EQ(before.size(), 1u);

    // Room for the new, small file but not for the copy of the old one, in a child process.
    ASSERT_TRUE(tree().clear());
    // The new file needs 13 bytes and the old one has about 12,900, so with a limit of 4096 only
    // the copy can fail.
    tree().new_Person(1, 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const HRESULT hr = document()->FileSaveAs(path.c_str(), nullptr);
        // Comparing the exact code makes sure that the limit stopped the save and not some other
        // error.
        _exit(hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TreeFileTest, AProcessKilledMidSaveLeavesFileAndBackupsAsTheyWere) {
    std::u16string path = folder_.wide("family.ged");
    for (int id = 1; id <= 100; ++id)
        tree().new_Person(id, 0);
    ASSERT_EQ(document()->FileSaveAs(path.c_str(), nullptr), S_OK);
    ASSERT_EQ(document()->FileSaveAs(path.c_str(), nullptr), S_OK);
    auto before = snapshot();

    for (int id = 101; id <= 200; ++id)
        tree().new_Person(id, 0);
    // The child sends a byte just before it saves, so the deadline below starts when the child is
    // known to be running.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so only the child's copy of the flag changes and the parent's writer
        // stays normal.
        StandInFormat::stop_Halfway = true;
        close(ready[0]);
        (void)!write(ready[1], "x", 1);
        document()->FileSaveAs(path.c_str(), nullptr);
        _exit(0);
    }
    // With the parent's write end closed, read returns 0 if the child dies early, instead of
    // waiting forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // The writer stops halfway and waits: wait until its temporary file holds the first half.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool halfway = false;
    while (!halfway && std::chrono::steady_clock::now() < deadline) {
        // The size follows from the ids: the writer stops after 100 of 200 persons, which is 9
        // bytes of header, 36 for ids 1 to 9, 450 for 10 to 99 and 6 for 100, together 501. Other
        // ids or counts need another threshold.
        for (const std::string& name : folder_.names())
            if (name.find("saving") != std::string::npos && folder_.read(name).size() > 500) halfway = true;
        if (!halfway) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Not an ASSERT: the test must go on to kill and collect the child even when the wait timed
    // out.
    EXPECT_TRUE(halfway);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that finished its save would have exited normally, and the test would have proved
    // nothing.
    EXPECT_TRUE(WIFSIGNALED(status));

    // Only the dead writer's temporary file is new; the family file and its backups are as they were.
    auto after = snapshot();
    // erase returns the next element, so the loop advances by itself only past the files it keeps.
    // Any other new or changed file still fails the comparison.
    for (auto it = after.begin(); it != after.end();)
        it = it->first.find("saving") != std::string::npos ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, before);
}

TEST_F(TreeFileTest, TheModifiedFlagFollowsChangesOpensAndSaves) {
    ComPtr<IPersistFile> persist;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&persist)), S_OK);
    // IsDirty answers S_OK for changed and S_FALSE for unchanged. Both are success codes, so they
    // must be compared exactly and not through SUCCEEDED.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ComPtr<IFamily> root;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&root)), S_OK);
    IPerson* child = nullptr;
    ASSERT_EQ(root->new_Child(1, &child), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ASSERT_EQ(persist->Save(folder_.wide("family.ged").c_str(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    // A change to a field of an existing person must set the flag too, not only a new person.
    child->put_Sex(2);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    // The load replaces the unsaved change of sex with the saved state, so the tree counts as
    // unchanged again.
    ASSERT_EQ(persist->Load(folder_.wide("family.ged").c_str(), 0), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST_F(TreeFileTest, SaveWithoutRememberKeepsThePath) {
    folder_.file("family.ged", stand_In({1}));
    ASSERT_EQ(document()->FileOpen(folder_.wide("family.ged").c_str(), nullptr), S_OK);
    ComPtr<IPersistFile> persist;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&persist)), S_OK);
    // FALSE asks for a copy: the file is written, but the tree keeps the path it was opened from.
    ASSERT_EQ(persist->Save(folder_.wide("other.ged").c_str(), FALSE), S_OK);
    EXPECT_EQ(tree().data().fileName_, u"family.ged");
    EXPECT_EQ(folder_.read("other.ged"), stand_In({1}));

    ComPtr<IPersistStorage> storage;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&storage)), S_OK);
    EXPECT_EQ(storage->Load(nullptr), E_INVALIDARG);
}

}  // namespace
