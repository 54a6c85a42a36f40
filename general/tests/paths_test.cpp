// Path texts and escaping: pure text operations of the system-services object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <string>

#include "general/IGeneral.h"
#include "general/tests/TestHelpers.h"

namespace {

using test::str;

struct NormalizeCase {
    const char* name;
    const char16_t* in;
    const char16_t* out;
};
// GoogleTest finds this overload by the parameter's type and shows the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.name;
}

class GeneralNormalizePath : public testing::TestWithParam<NormalizeCase> {};

// The text is rewritten in place: the returned pointer must be the one passed in. That is why the
// case's literal is first copied into a string that may be written to.
TEST_P(GeneralNormalizePath, FoldsSeparatorsIntoSingleBackslashes) {
    std::u16string text = GetParam().in;
    LPWSTR result = NewGeneral()->normalize_Path(text.data());
    EXPECT_EQ(result, text.data());
    EXPECT_EQ(str(result), GetParam().out);
}

// Two separators at the start survive only when a name follows: "\\\\server" keeps both, while the
// text of two backslashes alone shrinks to one. A third one at the start is dropped, and slashes
// count just like backslashes.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralNormalizePath,
    testing::Values(NormalizeCase{"drive", u"C:/a//b", u"C:\\a\\b"},
                    NormalizeCase{"unc", u"\\\\server//share", u"\\\\server\\share"},
                    NormalizeCase{"unc_slashes", u"//server/share", u"\\\\server\\share"},
                    NormalizeCase{"unc_third", u"\\\\\\server", u"\\\\server"},
                    NormalizeCase{"rooted", u"/home//user/", u"\\home\\user\\"},
                    NormalizeCase{"two_only", u"\\\\", u"\\"},
                    NormalizeCase{"mixed_run", u"a\\/\\b", u"a\\b"}, NormalizeCase{"empty", u"", u""},
                    NormalizeCase{"plain", u"plain", u"plain"}));

TEST(GeneralPaths, FileNameExtensionAndParts) {
    IGeneral* g = NewGeneral();
    const char16_t* mixed = u"C:/dir\\sub/file.txt";
    // The result points at the separator, not behind it: in "C:/dir\sub/file.txt" the backslash
    // has index 6.
    EXPECT_EQ(g->find_FileName(mixed), mixed + 6);  // a backslash counts before any later slash
    const char16_t* slashes = u"/a/b/c";
    // Without a backslash the last slash counts, which is at index 4 here.
    EXPECT_EQ(g->find_FileName(slashes), slashes + 4);
    EXPECT_EQ(g->find_FileName(u"name"), nullptr);

    // Entries are separated by zeros and the list ends with an empty entry: the written zero after
    // "png" and the literal's own terminator together make that end.
    const char16_t list[] = u"bmp\0jpg\0png\0";
    // The answer is the index in the list counted from 0, and case is ignored: "JPG" finds the
    // second entry, 1. No extension, an unlisted one or a null name gives -1.
    EXPECT_EQ(g->find_Extension(u"pic.JPG", list), 1);
    EXPECT_EQ(g->find_Extension(u"pic", list), -1);
    EXPECT_EQ(g->find_Extension(u"pic.gif", list), -1);
    EXPECT_EQ(g->find_Extension(nullptr, list), -1);

    EXPECT_EQ(str(g->get_NamePart(u"C:\\dir\\file.txt")), u"file.txt");
    EXPECT_EQ(str(g->get_NamePart(u"/dir/file.txt")), u"file.txt");
    EXPECT_EQ(str(g->get_NamePart(u"file.txt")), u"file.txt");
    // A bare name has no folder, so the current one is named; otherwise the folder keeps its
    // closing separator and its kind of slash.
    EXPECT_EQ(str(g->get_FolderOrDot(u"file.txt")), u"./");
    EXPECT_EQ(str(g->get_FolderOrDot(u"C:\\dir\\file.txt")), u"C:\\dir\\");
    EXPECT_EQ(str(g->get_FolderOrDot(u"/dir/file.txt")), u"/dir/");
    EXPECT_EQ(g->get_NamePart(nullptr), nullptr);

    EXPECT_TRUE(g->is_AbsolutePath(u"/x"));
    EXPECT_TRUE(g->is_AbsolutePath(u"\\x"));
    // A drive letter with a colon is enough, even with no separator behind it.
    EXPECT_TRUE(g->is_AbsolutePath(u"D:y"));
    EXPECT_FALSE(g->is_AbsolutePath(u"x/y"));
    EXPECT_FALSE(g->is_AbsolutePath(nullptr));
}

TEST(GeneralPaths, NamePartLeavesItsFolderInTheRing) {
    IGeneral* g = NewGeneral();
    LPCWSTR name = g->get_NamePart(u"/dir/file.txt");
    // Takes the next piece of the ring. If only the folder part "/dir/" had been reserved, this
    // text would land on top of the file name, which is checked after this call for that reason.
    LPCWSTR next = g->format_String(u"next");
    EXPECT_EQ(str(name), u"file.txt");  // the whole copy was committed, not only its folder part
    EXPECT_NE(next, name);
}

TEST(GeneralPaths, FullAndCombinedPaths) {
    IGeneral* g = NewGeneral();
    EXPECT_EQ(str(g->combine_Path(u"/dir/", u"x.txt")), u"/dir/x.txt");
    // A second part that is absolute replaces the folder instead of being appended.
    EXPECT_EQ(str(g->combine_Path(u"/dir/", u"/y.txt")), u"/y.txt");
    // Backslashes become slashes and "sub\.." cancels out, so the result is a cleaned path in the
    // system's form.
    EXPECT_EQ(str(g->combine_Path(u"\\dir\\", u"sub\\..\\x.txt")), u"/dir/x.txt");
    // A missing name is answered with the readable text "<null>", unlike get_FullPathName below,
    // which returns null.
    EXPECT_EQ(str(g->combine_Path(u"/dir/", nullptr)), u"<null>");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::u16string here(cwd, cwd + std::strlen(cwd));
    // Without a folder the current directory is the base, so the expected value is built from
    // getcwd and not written down.
    EXPECT_EQ(str(g->combine_Path(nullptr, u"a.txt")), here + u"/a.txt");
    EXPECT_EQ(str(g->get_FullPathName(u"/a/./b/../c")), u"/a/c");
    EXPECT_EQ(g->get_FullPathName(nullptr), nullptr);
}

TEST(GeneralPaths, RelativePaths) {
    IGeneral* g = NewGeneral();
    // Folders that do not exist count as files: their own folder is the base then.
    EXPECT_EQ(str(g->get_RelativePath(u"/srv/data/a/x.ged", u"/srv/data/b/y.ged")), u"..\\a\\x.ged");
    // A file in the base folder itself gets the prefix ".\", and the result uses backslashes
    // although both inputs have slashes.
    EXPECT_EQ(str(g->get_RelativePath(u"/srv/data/x.ged", u"/srv/data/y.ged")), u".\\x.ged");
    // /tmp exists as a folder and so serves as the base itself; if it were taken for a file, the
    // base would be the root.
    EXPECT_EQ(str(g->get_RelativePath(u"/tmp/x.ged", u"/tmp")), u".\\x.ged");
    // No common root: the normalized path comes back.
    EXPECT_EQ(str(g->get_RelativePath(u"rel/x.ged", u"/tmp")), u"rel\\x.ged");
    EXPECT_EQ(g->get_RelativePath(nullptr, u"/tmp"), nullptr);
    EXPECT_EQ(str(g->get_ShortPath(u"/tmp/some name.ged")), u"/tmp/some name.ged");
}

struct EscapeCase {
    const char* name;
    const char16_t* plain;
    const char16_t* escaped;
};
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class GeneralEscaping : public testing::TestWithParam<EscapeCase> {};

// Each case is checked in both directions; the escaped text that was produced, not the table's,
// goes back through unescape_Text.
TEST_P(GeneralEscaping, EscapesAndRoundTrips) {
    IGeneral* g = NewGeneral();
    std::u16string escaped = str(g->escape_Text(GetParam().plain));
    EXPECT_EQ(escaped, GetParam().escaped);
    EXPECT_EQ(str(g->unescape_Text(escaped.c_str())), GetParam().plain);
}

// Quotes of both kinds, backslashes and the control characters shown get a backslash, while
// umlauts pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralEscaping,
    testing::Values(EscapeCase{"tab_quote", u"tab\there \"quoted\"", u"tab\\there \\\"quoted\\\""},
                    EscapeCase{"line_ends", u"a\nb\rc", u"a\\nb\\rc"},
                    EscapeCase{"apostrophe_backslash", u"it's C:\\dir", u"it\\'s C:\\\\dir"},
                    EscapeCase{"backspace", u"back\bspace", u"back\\bspace"}, EscapeCase{"empty", u"", u""},
                    EscapeCase{"umlauts", u"\u00e4\u00f6\u00fc", u"\u00e4\u00f6\u00fc"}));

TEST(GeneralEscaping, UnknownSequencesStay) {
    IGeneral* g = NewGeneral();
    // An unknown letter keeps its backslash, and so does a single backslash at the end; nothing is
    // swallowed.
    EXPECT_EQ(str(g->unescape_Text(u"\\x")), u"\\x");
    EXPECT_EQ(str(g->unescape_Text(u"end\\")), u"end\\");
    // The two backslashes are read first as one pair and give one backslash, so the n behind them
    // stays a letter and doesn't become a line feed.
    EXPECT_EQ(str(g->unescape_Text(u"\\\\n")), u"\\n");
    EXPECT_EQ(g->escape_Text(nullptr), nullptr);
    EXPECT_EQ(g->unescape_Text(nullptr), nullptr);
}

}  // namespace
