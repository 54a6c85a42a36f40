/*
 * Builds drop handles and URI lists from UTF-16 paths and reads them back, checking what is
 * refused as well as what is kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/dropfiles.h"

namespace {

TEST(DropFiles, NamesAreReadWhole) {
    std::u16string longName = u"/srv/" + std::u16string(400, u'x') + u".jpg";
    HGLOBAL drop = new_DropFiles({u"/a.jpg", longName});
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    // A null buffer asks for the length without the terminator: 5 + 400 + 4 = 409 characters here.
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), longName.size());
    EXPECT_EQ(win::drop_FileName(drop, 1), longName);
    // Index 2 is one past the last of the two names and gives an empty string.
    EXPECT_EQ(win::drop_FileName(drop, 2), u"");
    // A short buffer gets what fits and a terminator.
    char16_t buffer[4] = {u'?', u'?', u'?', u'?'};
    // Four units hold three characters and the terminator, and the result counts the three copied,
    // not the six of the whole name.
    EXPECT_EQ(DragQueryFileW(drop, 0, buffer, 4), 3u);
    EXPECT_EQ(std::u16string(buffer), u"/a.");
    EXPECT_EQ(DragQueryFileW(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
    DragFinish(drop);
    DragFinish(nullptr);
}

struct UriCase {
    const char* name;
    const char* list;
    std::vector<std::u16string> paths;
};

TEST(DropFiles, UriListsFromOutside) {
    const UriCase cases[] = {
        {"three files in order",
         "file:///a/1.jpg\r\nfile:///a/2.jpg\nfile:///a/3.jpg",
         {u"/a/1.jpg", u"/a/2.jpg", u"/a/3.jpg"}},
        {"escapes and UTF-8", "file:///tmp/Gr%C3%BC%C3%9Fe%20a.jpg\r\n", {u"/tmp/Grüße a.jpg"}},
        {"localhost counts, other hosts not",
         "file://localhost/x.jpg\r\nfile://server/y.jpg\r\n",
         {u"/x.jpg"}},
        {"comments and other schemes are skipped",
         "# comment\r\nhttp://h/x.jpg\r\n\r\nfile:///z.jpg",
         {u"/z.jpg"}},
        {"gnome copy line is no file", "copy\nfile:///g.jpg\n", {u"/g.jpg"}},
        {"broken escapes, NUL and bad UTF-8 are refused",
         "file:///a%2\r\nfile:///a%zz\r\nfile:///a%00b\r\nfile:///a%C3\r\nfile:///a%ED%A0%80\r\nfile:///"
         "ok\r\n",
         {u"/ok"}},
        {"relative or query forms are refused", "file:relative\r\nfile:///q.jpg?x=1\r\n", {}},
        {"empty list", "", {}},
    };
    // Order matters in the comparison, and a refused line must drop out without ending the parse.
    for (const UriCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win::parse_UriList(c.list), c.paths);
    }
}

TEST(DropFiles, UriListRoundTrip) {
    // Space, percent sign, hash and umlaut all have to be escaped: a bare "%/" would read back as
    // a broken escape.
    std::vector<std::u16string> paths = {u"/tmp/a b.jpg", u"/tmp/100%/ä#1.png"};
    std::string list = win::make_UriList(paths);
    // The first URI takes 21 characters and its line end two, so character 24 is the start of the
    // second entry.
    EXPECT_EQ(list.substr(0, 24), "file:///tmp/a%20b.jpg\r\nf");
    EXPECT_EQ(win::parse_UriList(list), paths);
}

}  // namespace
