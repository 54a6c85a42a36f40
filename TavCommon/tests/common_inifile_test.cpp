// The profile-file functions the settings store writes through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common_file_support.h"
#include "platform/win/file.h"
#include "platform/win/inifile.h"

namespace {

using common_test::read_File;
using common_test::write_File;

// Tests the profile functions against real files in a temporary folder. Most write a file byte by
// byte or through the functions, call one of them, and compare the returned text or the bytes left
// on disk. They fix how names are matched, what is trimmed, where new lines go, and which
// properties of a file survive a rewrite.
class CommonIniFile : public testing::Test {
protected:
    std::u16string get(const char16_t* section, const char16_t* key, const char16_t* fallback = u"-") {
        char16_t buffer[64];
        DWORD n = GetPrivateProfileStringW(section, key, fallback, buffer, 64, path_.c_str());
        // The string is built from the returned length and not up to the first null, since name
        // lists contain nulls. The buffer holds values of up to 63 characters.
        return std::u16string(buffer, n);
    }

    win::CTempFolder folder_{u"tavini"};
    std::u16string path_ = folder_.get_Path(u"a.ini");
};

TEST_F(CommonIniFile, NamesCompareWithoutCaseAndValuesAreTrimmed) {
    // Two sections differ in case alone. The first match wins, so Key reads as "value" and
    // "second" is never reached.
    write_File(path_, "[Main]\nKey = value  \r\nQuoted='x y'\nEmpty=\nNoEquals\n[main]\nKey=second\n");
    EXPECT_EQ(get(u"MAIN", u"key"), u"value");
    EXPECT_EQ(get(u"Main", u"Quoted"), u"x y");
    EXPECT_EQ(get(u"Main", u"Empty"), u"");
    // Trailing blanks are cut from the fallback as well, not just from values in the file.
    EXPECT_EQ(get(u"Main", u"Missing", u"fallback  "), u"fallback");
    EXPECT_EQ(get(u"Nowhere", u"Key"), u"-");
    // Names of sections and of keys, each ended by a null character.
    EXPECT_EQ(get(nullptr, nullptr), std::u16string(u"Main\0main\0", 10));
    // The length counts the null after each name but not the extra one that ends the list: 4 + 7 +
    // 6 + 9 = 26. A line without an equals sign counts as a key.
    EXPECT_EQ(get(u"Main", nullptr), std::u16string(u"Key\0Quoted\0Empty\0NoEquals\0", 26));
    // The key exists but "value" is no number, which gives 0. The fallback 5 is used for a missing
    // key only.
    EXPECT_EQ(GetPrivateProfileIntW(u"main", u"key", 5, path_.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntW(u"main", u"none", 5, path_.c_str()), 5u);
}

TEST_F(CommonIniFile, DeletingKeysAndSections) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"x", u"1", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"y", u"2", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"z", u"3", path_.c_str()));
    // A new key goes to the end of its own section: z lands before [B] although it was written
    // last.
    EXPECT_EQ(read_File(path_), "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"X", nullptr, path_.c_str()));
    EXPECT_EQ(read_File(path_), "[A]\r\nz=3\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(WritePrivateProfileStructW(u"B", u"y", nullptr, 0, path_.c_str()));
    // A null key removes the section with its header. Deleting the last key of B, one line
    // earlier, leaves that header in place.
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", nullptr, nullptr, path_.c_str()));
    EXPECT_EQ(read_File(path_), "[B]\r\n");
    // Deleting what is not there changes nothing.
    EXPECT_TRUE(WritePrivateProfileStringW(u"C", u"k", nullptr, path_.c_str()));
    EXPECT_EQ(read_File(path_), "[B]\r\n");
}

TEST_F(CommonIniFile, FilesKeepTheirEncoding) {
    // UTF-16 with its byte-order mark stays UTF-16.
    std::string utf16 = "\xFF\xFE";
    // A zero byte after each ASCII character makes UTF-16 with the low byte first, as the mark FF
    // FE announces.
    for (char c : std::string("[S]\r\nk=v\r\n"))
        utf16 += c, utf16 += '\0';
    write_File(path_, utf16);
    EXPECT_EQ(get(u"S", u"k"), u"v");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"ä", path_.c_str()));
    // The length is given because the text contains zero bytes: 2 for the mark and 2 for each of
    // 10 characters make 22.
    EXPECT_EQ(read_File(path_), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE4\0\r\0\n\0", 22));
    // Bytes that are no UTF-8 are read as Windows-1252 and written back as UTF-8.
    write_File(path_, "[S]\r\nk=M\xFCller\r\n");
    EXPECT_EQ(get(u"S", u"k"), u"Müller");
    // Writing one key converts the whole file: the untouched "Müller" changes from the byte FC to
    // C3 BC.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"n", u"1", path_.c_str()));
    EXPECT_EQ(read_File(path_), "[S]\r\nk=M\xC3\xBCller\r\nn=1\r\n");
}

TEST_F(CommonIniFile, RewritesKeepTheFilesModeAndLinks) {
    write_File(path_, "[S]\r\n");
    ASSERT_EQ(::chmod(win::to_NativePath(path_).c_str(), 0640), 0);
    const std::u16string link = folder_.get_Path(u"link.ini");
    ASSERT_EQ(::symlink(win::to_NativePath(path_).c_str(), win::to_NativePath(link).c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", link.c_str()));
    struct stat st;
    // lstat looks at the link itself and would report a regular file if the rewrite had replaced
    // it. stat below checks the file behind it.
    ASSERT_EQ(::lstat(win::to_NativePath(link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(win::to_NativePath(path_).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(read_File(path_), "[S]\r\nk=v\r\n");
}

TEST_F(CommonIniFile, ShortBuffersGetWholeTerminatedTexts) {
    write_File(path_, "[S]\r\nk=abcdef\r\n");
    char16_t buffer[4];
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", nullptr, buffer, 4, path_.c_str()), 3u);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // The list is "S", its null and the final null. The returned 2 leaves out the final one.
    EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, 4, path_.c_str()), 2u);
    EXPECT_EQ(std::u16string(buffer, 3), std::u16string(u"S\0\0", 3));
}

}  // namespace
