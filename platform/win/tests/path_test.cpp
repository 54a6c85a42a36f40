/*
 * Checks the Windows path functions as they behave on a file system whose separator is '/'. The
 * text tests run tables of inputs and expected results through a caller's buffer and read it back
 * with buffer_Text, without creating files. The file tests derive from a fixture whose path() is a
 * temporary folder, and build full paths, temporary files and searches inside it. Several of them
 * steer process-wide state, the current folder or TMPDIR, through guard objects, so a guard has to
 * stay in scope until the last call that depends on it.
 */
#include "platform/win/path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <thread>
#include <vector>

#include "platform/win/error.h"
#include "platform/win/tests/helpers.h"

namespace {

using wintest::u16;
using wintest::utf8;

// Copies the text out of the buffer, because comparing a char16_t array directly would compare
// addresses instead of characters.
std::u16string buffer_Text(const char16_t* buffer) {
    return std::u16string(text::view(buffer));
}

// A rooted second path replaces the folder, so /home/u with /etc/x.conf gives /etc/x.conf. Surplus
// ".." parts depend on the start: /a/b with ../../../c uses two to remove b and a and drops the
// third at the root, while the relative a\b keeps the third and gives ..\c. One slash in either
// text turns the backslashes of the result into slashes.
TEST(WinPathText, CombineAppendAndCanonicalize) {
    const struct {
        const char16_t* folder;
        const char16_t* file;
        const char16_t* combined;
    } combine[] = {
        {u"C:\\Family", u"pics\\a.jpg", u"C:\\Family\\pics\\a.jpg"},
        {u"\\home\\u\\Family\\", u"..\\Other\\b.jpg", u"\\home\\u\\Other\\b.jpg"},
        {u"/home/u/Family", u"./pics/../a.jpg", u"/home/u/Family/a.jpg"},
        {u"/home/u", u"/etc/x.conf", u"/etc/x.conf"},
        {u"/home/u/", u"", u"/home/u/"},
        {u"", u"a/b", u"a/b"},
        {u"/a/b", u"../../../c", u"/c"},
        {u"a\\b", u"..\\..\\..\\c", u"..\\c"},
        {u"\\\\server\\share", u"dir\\f.txt", u"\\\\server\\share\\dir\\f.txt"},
        {u"/home/u/Family", u"pics\\a.jpg", u"/home/u/Family/pics/a.jpg"},
    };
    for (const auto& c : combine) {
        char16_t out[MAX_PATH];
        // Success returns the caller's own buffer and failure returns nullptr. The ASSERT stops
        // here because out is uninitialised until the call fills it.
        ASSERT_EQ(PathCombineW(out, c.folder, c.file), out) << utf8(c.folder) << " + " << utf8(c.file);
        EXPECT_EQ(buffer_Text(out), c.combined) << utf8(c.folder) << " + " << utf8(c.file);
    }

    char16_t path[MAX_PATH] = u"/data/family";
    // Appending differs from combining for a second path with a leading separator: \sub\file.ged
    // goes below /data/family instead of replacing it.
    ASSERT_TRUE(PathAppendW(path, u"\\sub\\file.ged"));
    EXPECT_EQ(buffer_Text(path), u"/data/family/sub/file.ged");

    char16_t canonical[MAX_PATH];
    ASSERT_TRUE(PathCanonicalizeW(canonical, u"\\a\\.\\b\\..\\c\\"));
    EXPECT_EQ(buffer_Text(canonical), u"\\a\\c\\");

    // Results longer than the buffer are refused, and the caller's path stays.
    std::u16string longName(MAX_PATH, u'x');
    // The name alone has MAX_PATH characters, which already leaves no room for the terminator, so
    // no folder is short enough for the result to fit.
    EXPECT_FALSE(PathAppendW(path, longName.c_str()));
    EXPECT_EQ(buffer_Text(path), u"/data/family/sub/file.ged");
    EXPECT_EQ(PathCombineW(canonical, u"/a", longName.c_str()), nullptr);
}

// The separators are the text's own (backslashes only if it has no slash), doubled ones go, a network
// start keeps two, and ".." climbs no higher than the root but stays at the front of a relative path.
TEST(WinPathText, CanonicalForms) {
    // Two rows worth tracing: in ../a/../../b the first ".." has nothing to remove and stays, the
    // second removes a, and the third again has nothing and stays, giving ../../b. In
    // \\srv\..\..\x the first ".." removes srv and the second stops at the root, but the two
    // leading backslashes remain. A trailing separator survives after a name, as in a/b/, yet "./"
    // becomes empty because keeping the separator would turn a relative path into the root.
    const struct {
        const char16_t* path;
        const char16_t* canonical;
    } cases[] = {
        {u"", u""},
        {u"//", u"/"},
        {u"\\\\", u"\\"},
        {u"\\\\srv\\share\\a", u"\\\\srv\\share\\a"},
        {u"//srv/share/../x", u"//srv/x"},
        {u"\\\\srv\\..\\..\\x", u"\\\\x"},
        {u"a/", u"a/"},
        {u"./a/./b/", u"a/b/"},
        {u"a/../..", u".."},
        {u"../a/../../b", u"../../b"},
        {u"/../a", u"/a"},
        {u"/a/../../b/", u"/b/"},
        {u"a\\b/c", u"a/b/c"},
        {u"a\\b\\..\\c\\", u"a\\c\\"},
        {u"/a//b///c/", u"/a/b/c/"},
        {u"..", u".."},
        {u"/..", u"/"},
        {u"./", u""},
        {u"a/b/c/../../..", u""},
        {u"a/b/c/../../../..", u".."},
        {u"/x/./../y/..", u"/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::canonicalize_Path(c.path), c.canonical) << utf8(c.path);
}

// Only the last dot of the last part starts an extension: archive.tar.gz gives .gz, and the dot in
// my.dir is ignored. A space after the dot means there is no extension, and .profile is extension
// from its first character. For /home/u/dir/ the two functions differ: the file name is dir/, with
// its separator, while removing the file part cuts only that separator.
TEST(WinPathText, PiecesOfAPath) {
    const struct {
        const char16_t* path;
        const char16_t* fileName;
        const char16_t* extension;
        const char16_t* folder;  // after PathRemoveFileSpecW
    } cases[] = {
        {u"C:\\dir\\file.txt", u"file.txt", u".txt", u"C:\\dir"},
        {u"/home/u/archive.tar.gz", u"archive.tar.gz", u".gz", u"/home/u"},
        {u"/home/u/dir/", u"dir/", u"", u"/home/u/dir"},
        {u"file.ged", u"file.ged", u".ged", u""},
        {u"/file", u"file", u"", u"/"},
        {u"/home/my.dir/noext", u"noext", u"", u"/home/my.dir"},
        {u"/home/u/.profile", u".profile", u".profile", u"/home/u"},
        {u"/a/name.with space", u"name.with space", u"", u"/a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::u16string(PathFindFileNameW(c.path)), c.fileName) << utf8(c.path);
        EXPECT_EQ(std::u16string(PathFindExtensionW(c.path)), c.extension) << utf8(c.path);
        char16_t path[MAX_PATH];
        // PathRemoveFileSpecW edits its argument in place, so each literal is copied into a
        // writable buffer first. std::u16string::copy writes no terminator, which is why the next
        // line adds one.
        std::u16string(c.path).copy(path, MAX_PATH);
        path[text::length(c.path)] = 0;
        PathRemoveFileSpecW(path);
        EXPECT_EQ(buffer_Text(path), c.folder) << utf8(c.path);
    }
    char16_t root[MAX_PATH] = u"/";
    // FALSE says that nothing was removed: the root has no file part, and its separator has to
    // stay.
    EXPECT_FALSE(PathRemoveFileSpecW(root));
    EXPECT_EQ(buffer_Text(root), u"/");
}

TEST(WinPathText, EditingHelpers) {
    char16_t path[MAX_PATH] = u"/tmp/report.txt";
    // An existing extension is replaced, and a name without one, as in the second call, gets the
    // new one added.
    ASSERT_TRUE(PathRenameExtensionW(path, u".html"));
    EXPECT_EQ(buffer_Text(path), u"/tmp/report.html");
    char16_t bare[MAX_PATH] = u"/tmp/report";
    ASSERT_TRUE(PathRenameExtensionW(bare, u".ged"));
    EXPECT_EQ(buffer_Text(bare), u"/tmp/report.ged");

    // The root keeps its only separator, since removing it would leave an empty, relative path.
    const struct {
        const char16_t* before;
        const char16_t* after;
    } backslash[] = {{u"C:\\dir\\", u"C:\\dir"}, {u"/tmp/", u"/tmp"}, {u"/", u"/"}, {u"/tmp", u"/tmp"}};
    for (const auto& c : backslash) {
        char16_t text[MAX_PATH];
        std::u16string(c.before).copy(text, MAX_PATH);
        text[text::length(c.before)] = 0;
        PathRemoveBackslashW(text);
        EXPECT_EQ(buffer_Text(text), c.after) << utf8(c.before);
    }

    char16_t spaced[MAX_PATH] = u"/opt/Program Files/dot";
    // The quotes are put into the caller's buffer, so it needs room for two more characters. The
    // result tells whether quotes were added, so FALSE for the plain path is not an error.
    EXPECT_TRUE(PathQuoteSpacesW(spaced));
    EXPECT_EQ(buffer_Text(spaced), u"\"/opt/Program Files/dot\"");
    char16_t plain[MAX_PATH] = u"/usr/bin/dot";
    EXPECT_FALSE(PathQuoteSpacesW(plain));
    EXPECT_EQ(buffer_Text(plain), u"/usr/bin/dot");
}

// Only a leading separator makes a path absolute here, so C:\x and URLs count as relative. A URL
// needs a scheme that starts with a letter, which rules out 1http, and the single letter of C: is
// not taken as one.
TEST(WinPathText, Classification) {
    const struct {
        const char16_t* path;
        bool relative;
        bool url;
    } cases[] = {
        {u"/abs/path", false, false},   {u"\\abs\\path", false, false},
        {u"rel/path", true, false},     {u"", true, false},
        {u"http://host/x", true, true}, {u"file:///tmp/x", true, true},
        {u"mailto:a@b.c", true, true},  {u"C:\\x", true, false},
        {u"1http://x", true, false},    {u"\\\\server\\share", false, false},
    };
    for (const auto& c : cases) {
        // Comparing with FALSE reduces the BOOL to a bool, so a nonzero result other than 1 still
        // matches.
        EXPECT_EQ(PathIsRelativeW(c.path) != FALSE, c.relative) << utf8(c.path);
        EXPECT_EQ(PathIsURLW(c.path) != FALSE, c.url) << utf8(c.path);
    }
}

// The attributes decide how the last part of the start is read. With 0, tree.ini counts as a file
// and is dropped, so the way to /srv/x.jpg starts in /home/u/Family: nothing is shared, three
// folders give three "..", then srv/x.jpg follows. With 0x10 the last part is itself a folder.
// Both paths are canonicalized first, so /a/b/../c/ and /a/c/./d share /a/c and give ./d.
TEST(WinPathText, RelativePaths) {
    const struct {
        const char16_t* from;
        DWORD fromAttributes;
        const char16_t* to;
        const char16_t* relative;
    } cases[] = {
        {u"\\home\\u\\Family", 0x10, u"\\home\\u\\Family\\pics\\a.jpg", u".\\pics\\a.jpg"},
        {u"\\home\\u\\Family", 0x10, u"\\home\\u\\Other\\b.jpg", u"..\\Other\\b.jpg"},
        {u"/home/u/Family/tree.ini", 0, u"/home/u/Family/pics/a.jpg", u"./pics/a.jpg"},
        {u"/home/u/Family/tree.ini", 0, u"/srv/x.jpg", u"../../../srv/x.jpg"},
        {u"/a/b", 0x10, u"/a/b", u"."},
        {u"/a/b/c", 0x10, u"/a", u"../.."},
        {u"/a/b/../c/", 0x10, u"/a/c/./d", u"./d"},
        {u"\\a\\b\\", 0x10, u"/a/x", u"../x"},
        {u"/x/y", 0x10, u"/", u"../.."},
        {u"/", 0x10, u"/x/y", u"./x/y"},
        {u"../x", 0x10, u"../y", u"../y"},
        {u"\\t\\two\\", 0x10, u"\\t\\one\\pictures\\p1.jpg", u"..\\one\\pictures\\p1.jpg"},
    };
    for (const auto& c : cases) {
        char16_t out[MAX_PATH];
        ASSERT_TRUE(PathRelativePathToW(out, c.from, c.fromAttributes, c.to, 0)) << utf8(c.to);
        EXPECT_EQ(buffer_Text(out), c.relative) << utf8(c.from) << " -> " << utf8(c.to);
    }
    char16_t out[MAX_PATH];
    // An absolute and a relative path share no starting point, so no relative path can be formed.
    EXPECT_FALSE(PathRelativePathToW(out, u"/abs", 0x10, u"relative/x", 0));
}

class WinPathFiles : public wintest::TempTest {};

TEST_F(WinPathFiles, FullPathsResolveAgainstTheCurrentFolder) {
    wintest::CwdGuard cwd(path());
    char16_t buffer[MAX_PATH];
    LPWSTR filePart = nullptr;
    // Nothing here creates sub or x, so the call has to work on the text alone: sub\.. cancels out
    // and the current folder goes in front. The result counts characters without the terminator.
    DWORD n = GetFullPathNameW(u"sub\\..\\x\\file.ged", MAX_PATH, buffer, &filePart);
    const std::u16string expected = path(u"x/file.ged");
    ASSERT_EQ(n, expected.size());
    EXPECT_EQ(buffer_Text(buffer), expected);
    ASSERT_NE(filePart, nullptr);
    EXPECT_EQ(buffer_Text(filePart), u"file.ged");

    // Too small: the size needed with its terminator, nothing written.
    char16_t small[4] = u"abc";
    // The result of path(u"x").size() + 1 exceeds the buffer size passed in, which is how a caller
    // tells this case from success, where the terminator is not counted.
    EXPECT_EQ(GetFullPathNameW(u"x", 4, small, nullptr), path(u"x").size() + 1);
    EXPECT_EQ(buffer_Text(small), u"abc");

    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), path().size());
    EXPECT_EQ(buffer_Text(buffer), path());
    EXPECT_FALSE(SetCurrentDirectoryW(path(u"missing").c_str()));
    // A missing folder gives ERROR_FILE_NOT_FOUND here, while GetTempFileNameW reports
    // ERROR_DIRECTORY for one.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(WinPathFiles, TempPathFollowsTmpdirWithATrailingSeparator) {
    const std::string folder = utf8(path());
    wintest::EnvGuard tmp("TMPDIR", folder.c_str());
    char16_t buffer[MAX_PATH];
    // The extra character is the separator added to TMPDIR. In the call with size 3 the result is
    // one higher again, because a size that is needed includes the terminator.
    EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), path().size() + 1);
    EXPECT_EQ(buffer_Text(buffer), path() + u"/");
    EXPECT_EQ(GetTempPathW(3, buffer), path().size() + 2);
    // Without TMPDIR the folder falls back to /tmp/. This guard is declared after the first one
    // and so is destroyed before it, which undoes the two changes in reverse order.
    wintest::EnvGuard none("TMPDIR", nullptr);
    EXPECT_EQ(win::get_TempFolder(), u"/tmp/");
}

TEST_F(WinPathFiles, TempFileNamesAreUniqueAndMadeExclusively) {
    // One slot for each call, sized in advance. Thread t writes only slots t * 40 to t * 40 + 39,
    // for example thread 2 with i = 5 writes slot 85, so the threads need no lock as long as the
    // vector is not resized.
    std::vector<std::u16string> names(8 * 40);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                char16_t name[MAX_PATH];
                // A failed call leaves its slot empty. Two or more empty slots shrink the set
                // below, and a single one fails the prefix check.
                if (GetTempFileNameW(path().c_str(), u"vmorav", 0, name)) names[t * 40 + i] = name;
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::set<std::u16string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (const auto& name : names) {
        // Only the first three characters of the prefix are used, so vmorav becomes vmo. Searching
        // backwards from position 0 tests for a match at the very start.
        ASSERT_EQ(name.rfind(path(u"vmo"), 0), 0u) << utf8(name);
        EXPECT_EQ(name.substr(name.size() - 4), u".tmp");
        struct stat st;
        ASSERT_EQ(::stat(utf8(name).c_str(), &st), 0);
        // A zero number makes the call create the file, empty and open to its owner only, which
        // reserves the name against the other threads.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);
    }

    // A given number only builds the name.
    char16_t name[MAX_PATH];
    // The number appears in the name as hexadecimal digits and is also the result. A prefix
    // shorter than three characters is used as it is.
    EXPECT_EQ(GetTempFileNameW(path().c_str(), u"ab", 0x1A2B, name), 0x1A2Bu);
    EXPECT_EQ(buffer_Text(name), path(u"ab1A2B.tmp"));
    EXPECT_FALSE(PathFileExistsW(name));
    // With number 0 a file has to be created, so the folder must exist, and 0 is the failure
    // result.
    EXPECT_EQ(GetTempFileNameW(path(u"missing").c_str(), u"x", 0, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(WinPathFiles, TempFileAndFolderHelpers) {
    const std::string folder = utf8(path());
    wintest::EnvGuard tmp("TMPDIR", folder.c_str());
    std::u16string a = win::create_TempFile(u"copy", u".ini"), b = win::create_TempFile(u"copy", u".ini");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    // The whole prefix is kept, unlike the three characters of GetTempFileNameW.
    EXPECT_EQ(a.rfind(path(u"copy"), 0), 0u);
    EXPECT_EQ(a.substr(a.size() - 4), u".ini");
    struct stat st;
    ASSERT_EQ(::stat(utf8(a).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::u16string sub = win::create_TempFolder(u"dir");
    EXPECT_TRUE(PathIsDirectoryW(sub.c_str()));
    // A prefix cannot lead out of the temporary folder.
    EXPECT_TRUE(win::create_TempFile(u"../escape").empty());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    {
        win::CTempFolder scoped(u"scoped");
        // The file makes the folder non-empty, so its removal at the end of the scope has to
        // delete the contents too. The path is saved in sub because scoped is gone by the time of
        // the last check.
        wintest::write_File(scoped.get_Path(u"f.txt"), "x");
        sub = scoped.get_Path();
        EXPECT_TRUE(PathIsDirectoryW(sub.c_str()));
    }
    EXPECT_FALSE(PathFileExistsW(sub.c_str()));
}

TEST_F(WinPathFiles, SearchPathMatchesNamesIgnoringCase) {
    CreateDirectoryW(path(u"lib").c_str(), nullptr);
    wintest::write_File(path(u"lib/TavQuivetU.so"), "x");
    wintest::write_File(path(u"gsview32.ini"), "x");
    char16_t found[MAX_PATH];
    LPWSTR filePart = nullptr;
    // The folders are separated by semicolons and tried in order. The first does not exist, which
    // must not end the search.
    const std::u16string list = path(u"nothing") + u";" + path(u"lib");
    DWORD n = SearchPathW(list.c_str(), u"tavquivetu.so", nullptr, MAX_PATH, found, &filePart);
    // The result carries the spelling found on disk, not the one asked for, so it can be opened on
    // a case-sensitive file system.
    ASSERT_EQ(n, path(u"lib/TavQuivetU.so").size());
    EXPECT_EQ(buffer_Text(found), path(u"lib/TavQuivetU.so"));
    EXPECT_EQ(buffer_Text(filePart), u"TavQuivetU.so");
    // The extension is added to a name without one.
    EXPECT_GT(SearchPathW(path().c_str(), u"GSVIEW32", u".ini", MAX_PATH, found, nullptr), 0u);
    {
        wintest::CwdGuard cwd(path());
        // With a null list the current folder is searched, and the result is still a full path.
        EXPECT_GT(SearchPathW(nullptr, u"gsview32.ini", nullptr, MAX_PATH, found, nullptr), 0u);
        EXPECT_EQ(buffer_Text(found), path(u"gsview32.ini"));
    }
    EXPECT_EQ(SearchPathW(path().c_str(), u"missing.ini", nullptr, MAX_PATH, found, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    char16_t shortPath[MAX_PATH];
    const std::u16string ini = path(u"gsview32.ini");
    // An existing path comes back unchanged as its own short form, while a missing one fails with
    // 0.
    EXPECT_EQ(GetShortPathNameW(ini.c_str(), shortPath, MAX_PATH), ini.size());
    EXPECT_EQ(buffer_Text(shortPath), ini);
    EXPECT_EQ(GetShortPathNameW(path(u"missing").c_str(), shortPath, MAX_PATH), 0u);
}

TEST_F(WinPathFiles, ExistenceTests) {
    wintest::write_File(path(u"f.txt"), "x");
    EXPECT_TRUE(PathFileExistsW(path(u"f.txt").c_str()));
    EXPECT_TRUE(PathFileExistsW(path().c_str()));
    EXPECT_FALSE(PathFileExistsW(path(u"none").c_str()));
    // The result for a folder is 0x10, not 1, so callers have to test for nonzero and must not
    // compare with TRUE.
    EXPECT_EQ(PathIsDirectoryW(path().c_str()), 0x10);
    EXPECT_FALSE(PathIsDirectoryW(path(u"f.txt").c_str()));
    // Backslashes reach the file system as '/'.
    std::u16string backslashed = path(u"f.txt");
    // Only the last separator is changed. To a POSIX file system a backslash is an ordinary name
    // character, so without conversion no such file would be found.
    backslashed[backslashed.rfind(u'/')] = u'\\';
    EXPECT_TRUE(PathFileExistsW(backslashed.c_str()));
}

}  // namespace
