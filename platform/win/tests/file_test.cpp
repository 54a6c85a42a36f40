/*
 * Exercises the Windows file calls on real files below the test folder: opening, reading, seeking,
 * copying, moving, searching, mapping and safe replacement. Most tests make a call, check its last
 * error at once, and then compare what is on disk, since a later call may replace the error.
 * Failure cases matter as much as the successes: a refused call must name the right error and
 * leave existing files as they were. Where stray scratch files could remain, the whole folder is
 * listed and compared.
 */
#include "platform/win/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/win/error.h"
#include "platform/win/process.h"
#include "platform/win/safefile.h"
#include "platform/win/sync.h"
#include "platform/win/tests/helpers.h"
#include "platform/win/time.h"

namespace {

using wintest::read_File;
using wintest::utf8;
using wintest::write_File;

// Adds a listing helper to the temporary-folder fixture, so tests can compare all names in a
// folder at once.
class WinFiles : public wintest::TempTest {
protected:
    // Returns the matching names in the order the search gives them. When the search cannot start,
    // the list is empty and the last error is left for the caller.
    std::vector<std::u16string> list(const std::u16string& pattern) {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        // FindFirstFileW has already filled in the first entry, so it is stored before the next
        // one is asked for.
        do
            names.emplace_back(data.cFileName);
        while (FindNextFileW(find, &data));
        // Running out of entries is the only accepted end, which tells a complete list from a
        // search that broke off. It is checked before FindClose, which might change the last
        // error.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(find));
        return names;
    }
};

TEST_F(WinFiles, DispositionsOnNewAndExistingFiles) {
    // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and still set
    // ERROR_ALREADY_EXISTS, which is how a caller learns that the file was there. A null content
    // means that no file may exist afterwards.
    const struct {
        DWORD disposition;
        bool exists;
        bool opens;
        LONG error;
        const char* content;  // afterwards
    } cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each row gets a file name of its own, so nothing left by an earlier row decides whether
        // the file exists.
        const std::u16string name = path(u"file" + wintest::u16(std::to_string(i++)));
        if (c.exists) write_File(name, "old");
        // The odd value makes the ERROR_SUCCESS rows meaningful: they pass only when CreateFileW
        // itself resets the last error.
        SetLastError(12345);
        HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.disposition << " exists " << c.exists;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.disposition << " exists " << c.exists;
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        }
        auto content = read_File(name);
        EXPECT_EQ(content.has_value(), c.content != nullptr);
        if (content && c.content) {
            EXPECT_EQ(*content, c.content) << c.disposition;
        }
    }
    // A missing parent folder is reported as a missing path, not as the missing file of the table
    // above.
    EXPECT_EQ(CreateFileW(path(u"no/such/file").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // Truncating needs write access, so a read-only request is refused as a bad parameter before
    // the missing file matters.
    EXPECT_EQ(CreateFileW(path(u"x").c_str(), GENERIC_READ, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// An output file is made or emptied; it is written only, and a folder or a missing folder refuses it.
TEST_F(WinFiles, OutputFilesAreCreatedOrTruncated) {
    write_File(path(u"old.txt"), "old contents");
    ASSERT_TRUE(CreateDirectoryW(path(u"folder").c_str(), nullptr));
    for (const char16_t* name : {u"new.txt", u"old.txt"}) {
        HANDLE file = win::create_OutputFile(path(name));
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << utf8(name);
        DWORD done = 0;
        // Three bytes are shorter than "old contents", so any part of the old text that survived
        // would show up in the final comparison.
        EXPECT_TRUE(WriteFile(file, "abc", 3, &done, nullptr));
        char byte = 0;
        // The handle was opened for writing only, and a read through it has to fail.
        EXPECT_FALSE(ReadFile(file, &byte, 1, &done, nullptr));
        EXPECT_TRUE(CloseHandle(file));
        EXPECT_EQ(*read_File(path(name)), "abc");
    }
    const struct {
        const char16_t* name;
        DWORD error;
    } refused[] = {{u"folder", ERROR_ACCESS_DENIED}, {u"no/such/file", ERROR_PATH_NOT_FOUND}};
    for (const auto& c : refused) {
        EXPECT_EQ(win::create_OutputFile(path(c.name)), INVALID_HANDLE_VALUE) << utf8(c.name);
        EXPECT_EQ(GetLastError(), c.error) << utf8(c.name);
    }
}

TEST_F(WinFiles, ReadWriteSeekAndSize) {
    HANDLE file = CreateFileW(path(u"data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    LARGE_INTEGER size, position, move;
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 10);
    // Four back from the end of ten bytes is position 6. The read then asks for 16 bytes and gets
    // the four that remain, "6789".
    move.QuadPart = -4;
    ASSERT_TRUE(SetFilePointerEx(file, move, &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 6);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "6789");
    // At the end a read succeeds with nothing.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);
    // SetEndOfFile cuts at the current position, so the seek to 3 decides that "012" is what
    // stays.
    EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_BEGIN), 3u);
    ASSERT_TRUE(SetEndOfFile(file));
    // The 99 shows that the high half of the size is really written, as 0 for a small file.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(file, &high), 3u);
    EXPECT_EQ(high, 0u);
    // A position before the start of the file is refused with an error of its own.
    move.QuadPart = -1;
    EXPECT_FALSE(SetFilePointerEx(file, move, nullptr, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_TRUE(FlushFileBuffers(file));
    // Writeback is asked of files only.
    EXPECT_TRUE(win::start_Writeback(file));
    EXPECT_FALSE(win::start_Writeback(nullptr));
    HANDLE pipeRead = nullptr, pipeWrite = nullptr;
    // A pipe handle is valid but has no file behind it, so it separates the check of the kind from
    // the check for null.
    ASSERT_TRUE(CreatePipe(&pipeRead, &pipeWrite, nullptr, 0));
    EXPECT_FALSE(win::start_Writeback(pipeWrite));
    CloseHandle(pipeRead);
    CloseHandle(pipeWrite);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(*read_File(path(u"data.bin")), "012");

    // Access is checked per handle.
    HANDLE reader = CreateFileW(path(u"data.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    // The rights belong to the handle: the file itself is writable, but this handle was opened for
    // reading. Flushing needs write access too.
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(FlushFileBuffers(reader));
    CloseHandle(reader);
    HANDLE appender =
        CreateFileW(path(u"data.bin").c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(appender, INVALID_HANDLE_VALUE);
    // The seek to the start succeeds, yet an append-only handle writes at the end: "012" becomes
    // "012!", not "!12".
    EXPECT_EQ(SetFilePointer(appender, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_TRUE(WriteFile(appender, "!", 1, &done, nullptr));
    CloseHandle(appender);
    EXPECT_EQ(*read_File(path(u"data.bin")), "012!");
}

TEST_F(WinFiles, HandlesAreCheckedAndSharedByDuplicates) {
    // An arbitrary value must be recognised as no handle and reported, not followed as a pointer.
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345678)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD done;
    char byte;
    EXPECT_FALSE(ReadFile(nullptr, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    write_File(path(u"f"), "abcdef");
    HANDLE file = CreateFileW(path(u"f").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    // This read takes "a" and moves the shared position to 1, which is why the duplicate reads "b"
    // next.
    ASSERT_TRUE(ReadFile(file, &byte, 1, &done, nullptr));
    // A duplicate shares the file position, and outlives the original handle.
    EXPECT_TRUE(CloseHandle(file));
    ASSERT_TRUE(ReadFile(copy, &byte, 1, &done, nullptr));
    EXPECT_EQ(byte, 'b');
    EXPECT_TRUE(CloseHandle(copy));
    // A closed handle is no longer known, so closing it a second time fails.
    EXPECT_FALSE(CloseHandle(copy));
}

TEST_F(WinFiles, DeleteOnCloseAndFolders) {
    const std::u16string name = path(u"scratch.tmp");
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The file has a visible name while the handle is open, and the close alone takes it away.
    EXPECT_TRUE(PathFileExistsW(name.c_str()));
    CloseHandle(file);
    EXPECT_FALSE(PathFileExistsW(name.c_str()));

    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS; without it the answer is access denied,
    // as on Windows.
    EXPECT_EQ(CreateFileW(path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // An access of 0 asks for neither reading nor writing and is still enough to query times.
    HANDLE folder =
        CreateFileW(path().c_str(), 0, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    FILETIME written;
    EXPECT_TRUE(GetFileTime(folder, nullptr, nullptr, &written));
    CloseHandle(folder);
}

TEST_F(WinFiles, AttributesAndTimes) {
    CreateDirectoryW(path(u"dir").c_str(), nullptr);
    write_File(path(u"plain.txt"), "12345");
    write_File(path(u".hidden"), "");
    write_File(path(u"locked.txt"), "");
    ::chmod(utf8(path(u"locked.txt")).c_str(), 0444);
    // Attributes are derived from what the file system has: a leading dot reads as hidden, and
    // mode 0444 as read-only. NORMAL stands alone, for a file with no other attribute.
    const struct {
        const char16_t* name;
        DWORD attributes;
    } cases[] = {{u"dir", FILE_ATTRIBUTE_DIRECTORY},
                 {u"plain.txt", FILE_ATTRIBUTE_NORMAL},
                 {u".hidden", FILE_ATTRIBUTE_HIDDEN},
                 {u"locked.txt", FILE_ATTRIBUTE_READONLY}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFileAttributesW(path(c.name).c_str()), c.attributes) << utf8(c.name);

    // The two errors tell a missing last part from a missing folder on the way to it.
    EXPECT_EQ(GetFileAttributesW(path(u"missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(path(u"missing/x").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    ASSERT_TRUE(SetFileAttributesW(path(u"plain.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(path(u"plain.txt").c_str()), FILE_ATTRIBUTE_READONLY);
    // Setting NORMAL takes the read-only state away again, so the file can be opened for writing
    // below.
    ASSERT_TRUE(SetFileAttributesW(path(u"plain.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(path(u"plain.txt").c_str()), FILE_ATTRIBUTE_NORMAL);

    // Times set through a handle come back through the path.
    SYSTEMTIME when{2001, 9, 0, 11, 8, 46, 40, 0};
    FILETIME stamp;
    SystemTimeToFileTime(&when, &stamp);
    HANDLE file = CreateFileW(path(u"plain.txt").c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // A null creation time is skipped, and only access and write time are set.
    ASSERT_TRUE(SetFileTime(file, nullptr, &stamp, &stamp));
    FILETIME access, write;
    ASSERT_TRUE(GetFileTime(file, nullptr, &access, &write));
    EXPECT_EQ(CompareFileTime(&write, &stamp), 0);
    CloseHandle(file);
    // The second query goes by path after the handle is closed, so it shows that the time reached
    // the file itself and that its five bytes are unchanged.
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(path(u"plain.txt").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &stamp), 0);
    EXPECT_EQ(data.nFileSizeLow, 5u);
}

TEST_F(WinFiles, CopyNeverLosesTheTarget) {
    write_File(path(u"target.ged"), "precious");
    // A missing source leaves the target as it was.
    EXPECT_FALSE(CopyFileW(path(u"missing.ged").c_str(), path(u"target.ged").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(*read_File(path(u"target.ged")), "precious");

    write_File(path(u"source.ged"), std::string(300000, 'g'));
    // The last argument forbids replacing: with TRUE an existing target makes the copy fail and
    // keeps its contents.
    EXPECT_FALSE(CopyFileW(path(u"source.ged").c_str(), path(u"target.ged").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(*read_File(path(u"target.ged")), "precious");

    ::chmod(utf8(path(u"source.ged")).c_str(), 0640);
    ASSERT_TRUE(CopyFileW(path(u"source.ged").c_str(), path(u"target.ged").c_str(), FALSE));
    EXPECT_EQ(*read_File(path(u"target.ged")), std::string(300000, 'g'));
    struct stat source, target;
    ::stat(utf8(path(u"source.ged")).c_str(), &source);
    ::stat(utf8(path(u"target.ged")).c_str(), &target);
    // The copy takes over the permission bits and, to the second, the modification time of the
    // source.
    EXPECT_EQ(target.st_mode & 0777, 0640u);
    EXPECT_EQ(target.st_mtim.tv_sec, source.st_mtim.tv_sec);
    // With TRUE the copy still succeeds when no target exists yet.
    ASSERT_TRUE(CopyFileW(path(u"source.ged").c_str(), path(u"fresh.ged").c_str(), TRUE));

    // A read-only target is refused; no scratch file stays behind.
    ::chmod(utf8(path(u"fresh.ged")).c_str(), 0444);
    EXPECT_FALSE(CopyFileW(path(u"source.ged").c_str(), path(u"fresh.ged").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(CopyFileW(path(u"source.ged").c_str(), path(u"none/x.ged").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // The pattern also matches names with a leading dot, so a scratch file left by any of the
    // refused copies would appear as an extra entry.
    auto names = list(path(u"*"));
    EXPECT_EQ(names, (std::vector<std::u16string>{u".", u"..", u"fresh.ged", u"source.ged", u"target.ged"}));
}

TEST_F(WinFiles, SafeWritesReplaceOnlyFiles) {
    // A file, and a link to one, are replaced when the write commits.
    write_File(path(u"tree.ged"), "old");
    std::filesystem::create_symlink(utf8(path(u"tree.ged")), utf8(path(u"link.ged")));
    // Writing through the link must replace the file it points to. Renaming over the link would
    // leave a plain file in its place, which the check after the loop rules out.
    for (const char16_t* name : {u"tree.ged", u"link.ged"}) {
        win::CSafeFileWrite write(path(name));
        ASSERT_FALSE(write.temp_Path().empty());
        // The new contents go to the temporary path, and the target gets them when commit
        // succeeds.
        write_File(write.temp_Path(), "new");
        ASSERT_TRUE(write.commit(false));
        EXPECT_EQ(*read_File(path(u"tree.ged")), "new");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(utf8(path(u"link.ged"))));

    // A pipe, a link to it and a folder stand where a device could: none is renamed away.
    ASSERT_EQ(::mkfifo(utf8(path(u"pipe")).c_str(), 0600), 0);
    std::filesystem::create_symlink(utf8(path(u"pipe")), utf8(path(u"pipe-link")));
    ASSERT_TRUE(CreateDirectoryW(path(u"folder").c_str(), nullptr));
    for (const char16_t* name : {u"pipe", u"pipe-link", u"folder"}) {
        win::CSafeFileWrite write(path(name));
        // An empty temporary path is how the constructor reports refusal. The reason is in the
        // last error, and a commit after that has to fail as well.
        EXPECT_TRUE(write.temp_Path().empty()) << utf8(path(name));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_FALSE(write.commit(false));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(utf8(path(u"pipe"))));
    EXPECT_TRUE(std::filesystem::is_directory(utf8(path(u"folder"))));
    auto names = list(path(u"*"));
    // Sorting makes the comparison independent of the search order. The exact list also shows that
    // neither the commits nor the refusals left a temporary file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u".", u"..", u"folder", u"link.ged", u"pipe", u"pipe-link",
                                                  u"tree.ged"}));
}

// What a killed save left goes at the next look at the folder; a write still under way keeps its file, and
// so do other files and a leftover changed a moment ago.
TEST_F(WinFiles, OrphanedSafeFilesGoButLivingWritesKeepTheirs) {
    namespace fs = std::filesystem;
    write_File(path(u"tree.ged"), "kept");
    // Sets the modification time ten minutes back, because a leftover changed a moment ago is
    // spared.
    const auto aged = [](const std::u16string& file) {
        fs::last_write_time(utf8(file), fs::file_time_type::clock::now() - std::chrono::minutes(10));
    };
    // Each file that stays has one reason to stay: "fresh1" is too recent, and "toolong1" is old
    // but has eight characters after the dash instead of six. Only "A1b2C3" is both old and of the
    // right form.
    write_File(path(u".tree.ged.saving-A1b2C3"), "");
    aged(path(u".tree.ged.saving-A1b2C3"));
    write_File(path(u".tree.ged.saving-fresh1"), "");
    write_File(path(u".tree.ged.saving-toolong1"), "");
    aged(path(u".tree.ged.saving-toolong1"));
    win::CSafeFileWrite living(path(u"tree.ged"));
    ASSERT_FALSE(living.temp_Path().empty());
    // Once aged, the living write's file looks like a leftover by time, so only its being in use
    // can keep it.
    aged(living.temp_Path());
    // The result is the number of files removed, one of the four candidates.
    EXPECT_EQ(win::remove_OrphanedSafeFiles(path(u"")), 1);
    EXPECT_FALSE(fs::exists(utf8(path(u".tree.ged.saving-A1b2C3"))));
    EXPECT_TRUE(fs::exists(utf8(path(u".tree.ged.saving-fresh1"))));
    EXPECT_TRUE(fs::exists(utf8(path(u".tree.ged.saving-toolong1"))));
    EXPECT_TRUE(fs::exists(utf8(living.temp_Path())));
    EXPECT_EQ(*read_File(path(u"tree.ged")), "kept");
}

TEST_F(WinFiles, MoveDeleteAndFolders) {
    write_File(path(u"a"), "A");
    write_File(path(u"b"), "B");
    // Without MOVEFILE_REPLACE_EXISTING an existing target is refused and keeps its contents.
    EXPECT_FALSE(MoveFileExW(path(u"a").c_str(), path(u"b").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(*read_File(path(u"b")), "B");
    ASSERT_TRUE(MoveFileExW(path(u"a").c_str(), path(u"b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(*read_File(path(u"b")), "A");
    EXPECT_FALSE(PathFileExistsW(path(u"a").c_str()));
    ASSERT_TRUE(MoveFileW(path(u"b").c_str(), path(u"c").c_str()));
    EXPECT_FALSE(MoveFileW(path(u"b").c_str(), path(u"d").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_FALSE(DeleteFileW(path(u"b").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ::chmod(utf8(path(u"c")).c_str(), 0444);
    // POSIX would let a read-only file be deleted when its folder is writable; the Windows rule
    // refuses it until the attribute is cleared.
    EXPECT_FALSE(DeleteFileW(path(u"c").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetFileAttributesW(path(u"c").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFileW(path(u"c").c_str()));

    ASSERT_TRUE(CreateDirectoryW(path(u"d").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(path(u"d").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(path(u"x/y").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // DeleteFileW does not take folders, and RemoveDirectoryW below does not take files.
    EXPECT_FALSE(DeleteFileW(path(u"d").c_str()));
    write_File(path(u"d/f"), "");
    // A folder must be empty before it can go, so the file inside is deleted first further down.
    EXPECT_FALSE(RemoveDirectoryW(path(u"d").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(RemoveDirectoryW(path(u"d/f").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    DeleteFileW(path(u"d/f").c_str());
    EXPECT_TRUE(RemoveDirectoryW(path(u"d").c_str()));

    // This call creates the missing parents too, and it returns the error code itself, not a BOOL
    // with a last error.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, path(u"p/q/r").c_str(), nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(PathIsDirectoryW(path(u"p/q/r").c_str()));
    // An existing folder and an existing file in the way give different codes, so a caller can
    // accept the first and report the second.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, path(u"p/q").c_str(), nullptr), ERROR_ALREADY_EXISTS);
    write_File(path(u"p/file"), "");
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, path(u"p/file").c_str(), nullptr), ERROR_FILE_EXISTS);
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, path(u"p/file/sub").c_str(), nullptr), ERROR_PATH_NOT_FOUND);
    // A relative path is refused, so this line creates nothing in the working folder.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"relative/dir", nullptr), ERROR_BAD_PATHNAME);
}

TEST_F(WinFiles, MoveAcrossFileSystemsCopiesWhenAllowed) {
    // A rename fails across devices only if there are two of them, so the device numbers are
    // compared and the test is skipped when they match.
    struct stat shm, here;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(utf8(path()).c_str(), &here) != 0 ||
        shm.st_dev == here.st_dev)
        GTEST_SKIP() << "needs /dev/shm on another file system";
    win::CTempFolder other(u"wintest");
    (void)other;
    // The target borrows the name of the test folder, which keeps it apart from other entries in
    // the shared folder.
    const std::u16string remote =
        u"/dev/shm/" + std::u16string(PathFindFileNameW(path().c_str())) + u".moved";
    write_File(path(u"m"), "moved");
    // Without permission to copy, the move must fail and leave the source for the second try.
    EXPECT_FALSE(MoveFileExW(path(u"m").c_str(), remote.c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
    ASSERT_TRUE(MoveFileExW(path(u"m").c_str(), remote.c_str(), MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(*read_File(remote), "moved");
    // A move done by copying still has to remove the source.
    EXPECT_FALSE(PathFileExistsW(path(u"m").c_str()));
    // The moved file lies outside the test folder, so it is deleted here by hand.
    DeleteFileW(remote.c_str());
}

TEST_F(WinFiles, WildcardsMatchNamesIgnoringCase) {
    for (const char16_t* name :
         {u"Alpha.txt", u"beta.TXT", u"gamma.doc", u"a.b.c", u"noext", u".hidden", u"ab"})
        write_File(path(name), "");
    CreateDirectoryW(path(u"Sub").c_str(), nullptr);
    using Names = std::vector<std::u16string>;
    const struct {
        const char16_t* pattern;
        Names names;
    } cases[] = {
        {u"*.txt", {u"Alpha.txt", u"beta.TXT"}},
        {u"*",
         {u".", u"..", u".hidden", u"a.b.c", u"ab", u"Alpha.txt", u"beta.TXT", u"gamma.doc", u"noext",
          u"Sub"}},
        {u"*.*",
         {u".", u"..", u".hidden", u"a.b.c", u"ab", u"Alpha.txt", u"beta.TXT", u"gamma.doc", u"noext",
          u"Sub"}},
        {u"?????.*", {u"Alpha.txt", u"gamma.doc", u"noext"}},
        {u"a*", {u"a.b.c", u"ab", u"Alpha.txt"}},
        {u"A?", {u"ab"}},
        {u"*.b.*", {u"a.b.c"}},
        {u"BETA.txt", {u"beta.TXT"}},
        {u"sub", {u"Sub"}},
        {u"*a*a*", {u"Alpha.txt", u"gamma.doc"}},
        {u"*.xyz", {}},
    };
    for (const auto& c : cases) {
        // Clears the ERROR_NO_MORE_FILES left by the previous row, so that the check inside list()
        // cannot pass on an old value.
        SetLastError(0);
        EXPECT_EQ(list(path(c.pattern)), c.names) << utf8(c.pattern);
    }
    // Entries carry their facts; both separators are accepted.
    std::u16string pattern = path(u"Sub");
    // Only the last separator is changed, so the path mixes both kinds.
    pattern[pattern.rfind(u'/')] = u'\\';
    WIN32_FIND_DATAW data;
    // A pattern without wildcards finds the folder itself, not its contents.
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(find);

    // No match in an existing folder and a missing folder are told apart by the last error.
    EXPECT_EQ(FindFirstFileW(path(u"*.xyz").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileW(path(u"missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(WinFiles, MappingsViewAndGrowFiles) {
    write_File(path(u"map.bin"), "hello mapping");
    HANDLE file = CreateFileW(path(u"map.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // The size asked for exceeds the 13 bytes of the file, so the mapping grows the file to 8192,
    // as checked further down.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 8192, nullptr);
    ASSERT_NE(mapping, nullptr);
    // A length of 0 maps everything from the offset to the end of the mapping.
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 13), "hello mapping");
    view[0] = 'H';
    // An offset that is not page-aligned still starts where asked.
    auto* tail = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 6, 7));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(std::string(tail, 7), "mapping");
    EXPECT_TRUE(UnmapViewOfFile(tail));
    // The mapping handle is closed while the view is still in use; the view stays valid until it
    // is unmapped itself.
    CloseHandle(mapping);
    EXPECT_TRUE(UnmapViewOfFile(view));
    // The address stops being a view with the first call, so the second one fails.
    EXPECT_FALSE(UnmapViewOfFile(view));
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    EXPECT_EQ(size.QuadPart, 8192);
    CloseHandle(file);
    // The "H" written through the view has to arrive in the file.
    EXPECT_EQ(read_File(path(u"map.bin"))->substr(0, 5), "Hello");

    // INVALID_HANDLE_VALUE in place of a file gives plain shared memory. Both views show the same
    // bytes, so a write through one is read through the other.
    HANDLE memory = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    auto* a = static_cast<char*>(MapViewOfFile(memory, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* b = static_cast<char*>(MapViewOfFile(memory, FILE_MAP_READ, 0, 0, 0));
    a[10] = 'z';
    EXPECT_EQ(b[10], 'z');
    UnmapViewOfFile(a);
    UnmapViewOfFile(b);
    CloseHandle(memory);

    write_File(path(u"empty"), "");
    HANDLE empty = CreateFileW(path(u"empty").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A size of 0 means the size of the file, and an empty file leaves nothing to map. This call
    // reports failure with null, not INVALID_HANDLE_VALUE.
    EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    CloseHandle(empty);
}

TEST_F(WinFiles, RuntimeOpenTakesWidePaths) {
    const std::u16string name = path(u"Ünïcode file.txt");
    // Text mode changes nothing here: the line end stays a single "\n" and does not become CR LF.
    FILE* out = _wfopen(name.c_str(), u"wt");
    ASSERT_NE(out, nullptr);
    std::fputs("line\n", out);
    std::fclose(out);
    EXPECT_EQ(*read_File(name), "line\n");
    // Reading a missing file gives null and no stream to close.
    EXPECT_EQ(_wfopen(path(u"missing").c_str(), u"rb"), nullptr);
}

}  // namespace
