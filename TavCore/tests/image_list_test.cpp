#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/record/images/CImageList.h"
#include "platform/testing/TempFolder.h"

namespace {

std::u16string str(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

// The stored one-letter paths in list order.
std::u16string order_Of(const CImageList& list) {
    std::u16string out(std::size_t(list.count()), u'?');
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        std::u16string name(1, c);
        int at = list.find(name.c_str());
        if (at >= 0) out[std::size_t(at)] = c;
    }
    return out;
}

CImageList letters(const char16_t* names) {
    CImageList list;
    for (const char16_t* c = names; *c; ++c) {
        std::u16string name(1, *c);
        list.add_Image(name.c_str(), nullptr);
    }
    return list;
}

TEST(ImageList, NewListIsEmptyAndFirstImageFillsThePrimary) {
    CImageList list;
    EXPECT_TRUE(list.is_Empty());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.get_PrimaryPath(), nullptr);
    EXPECT_EQ(list.add_Image(nullptr, nullptr), -1);
    EXPECT_EQ(list.add_Image(u"", nullptr), -1);
    EXPECT_EQ(list.count(), 0);

    EXPECT_EQ(list.add_Image(u"a.jpg", nullptr), 0);
    EXPECT_EQ(list.count(), 1);
    EXPECT_FALSE(list.is_Empty());
    EXPECT_EQ(list.add_Image(u"b.jpg", nullptr), 1);
    // The same file in other letter case is the entry already there.
    EXPECT_EQ(list.add_Image(u"A.JPG", nullptr), 0);
    EXPECT_EQ(list.find(u"B.Jpg"), 1);
    EXPECT_EQ(list.find(nullptr), -1);
    EXPECT_EQ(list.count(), 2);
    list.clear();
    EXPECT_TRUE(list.is_Empty());
    EXPECT_EQ(list.count(), 0);
}

TEST(ImageList, FolderIsNoImage) {
    tavtest::TempFolder folder;
    CImageList list;
    EXPECT_EQ(list.add_Image(folder.wide().c_str(), nullptr), -1);
    EXPECT_EQ(list.count(), 0);
}

struct OrderCase {
    const char* name;
    bool rotate;
    int n;
    const char16_t* expected;
};

TEST(ImageList, MoveToFrontAndRotate) {
    const OrderCase cases[] = {
        {"move 2", false, 2, u"CABD"},  {"move 0", false, 0, u"ABCD"},    {"move -1", false, -1, u"DABC"},
        {"move 6", false, 6, u"CABD"},  {"rotate 2", true, 2, u"CDAB"},   {"rotate 0", true, 0, u"ABCD"},
        {"rotate 4", true, 4, u"ABCD"}, {"rotate -1", true, -1, u"DABC"}, {"rotate -9", true, -9, u"DABC"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        CImageList list = letters(u"ABCD");
        ASSERT_EQ(order_Of(list), u"ABCD");
        EXPECT_TRUE(c.rotate ? list.rotate(c.n) : list.move_ToFront(c.n));
        EXPECT_EQ(order_Of(list), c.expected);
        EXPECT_EQ(str(list.get_PrimaryPath()), std::u16string(1, c.expected[0]));
    }
}

TEST(ImageList, ReorderingWithoutEntriesAnswersFalse) {
    CImageList list;
    EXPECT_FALSE(list.move_ToFront(2));
    EXPECT_FALSE(list.rotate(1));
    list.ensure_Primary();
    EXPECT_TRUE(list.rotate(3));
    EXPECT_TRUE(list.move_ToFront(-5));
    EXPECT_EQ(list.count(), 1);
}

struct PathCase {
    const char* name;
    const char16_t* given;
    const char16_t* stored;
};

TEST(ImageList, StoredPathForms) {
    const PathCase cases[] = {
        {"root-relative loses its backslash", u"\\pics\\a.jpg", u"pics\\a.jpg"},
        {"network path keeps both", u"\\\\server\\a.jpg", u"\\\\server\\a.jpg"},
        {"absolute path keeps its slash", u"/srv/pics/a.jpg", u"/srv/pics/a.jpg"},
        {"relative path as given", u"pics/a.jpg", u"pics/a.jpg"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        CImageList list;
        EXPECT_EQ(list.add_Image(c.given, nullptr), 0);
        EXPECT_EQ(str(list.get_PrimaryPath()), c.stored);
    }
}

TEST(ImageList, PathsAreStoredRelativeToTheBase) {
    tavtest::TempFolder folder;
    std::u16string base = folder.wide() + u"/";
    std::u16string image = folder.write("pictures/a.jpg", "x");
    CImageList list;
    EXPECT_EQ(list.add_Image(image.c_str(), base.c_str()), 0);
    std::u16string stored = str(list.get_PrimaryPath());
    EXPECT_NE(stored.front(), u'/') << std::string(stored.begin(), stored.end());
    EXPECT_EQ(str(list.get_PrimaryFullPath(base.c_str())), image);
    // The same file given again in its stored form is found.
    EXPECT_EQ(list.add_Image(image.c_str(), base.c_str()), 0);
    EXPECT_EQ(list.count(), 1);

    // A relative base has no relative form for an absolute path: the path stays absolute as given.
    CImageList other;
    EXPECT_EQ(other.add_Image(image.c_str(), u"relative/base/"), 0);
    EXPECT_EQ(str(other.get_PrimaryPath()), image);
    EXPECT_EQ(str(other.get_PrimaryFullPath(u"relative/base/")), image);
}

// A stored form given again stores as itself under the same base, so a file written and read back keeps its
// paths; the empty base is that of a tree read from a stream.
TEST(ImageList, StoredFormsStoreAsThemselves) {
    const char16_t* paths[] = {
        u"\\i", u"i", u".\\i", u"\\pics\\a.jpg", u"pics/a.jpg", u"\\\\server\\a.jpg", u"/srv/a.jpg"};
    const char16_t* bases[] = {nullptr, u"", u"relative/base/", u"/srv/"};
    for (const char16_t* base : bases)
        for (const char16_t* path : paths) {
            CImageList once;
            once.add_Image(path, base);
            const std::u16string stored = str(once.get_PrimaryPath());
            CImageList again;
            again.add_Image(stored.c_str(), base);
            EXPECT_EQ(str(again.get_PrimaryPath()), stored)
                << std::string(path, path + std::char_traits<char16_t>::length(path)) << " under "
                << (base ? std::string(base, base + std::char_traits<char16_t>::length(base)) : "no base");
        }
}

TEST(ImageList, CopiesShareTheirEntries) {
    CImageList list = letters(u"AB");
    CImageList copy(list);
    CImageList assigned;
    assigned = list;
    copy.set_PrimaryPath(u"Z");
    EXPECT_EQ(str(list.get_PrimaryPath()), u"Z");
    EXPECT_EQ(str(assigned.get_PrimaryPath()), u"Z");
    // The nodes are the copy's own: reordering one list leaves the other.
    copy.rotate(1);
    EXPECT_EQ(str(list.get_PrimaryPath()), u"Z");
    EXPECT_EQ(str(copy.get_PrimaryPath()), u"B");
    // Entries outlive the list they were made in.
    list.clear();
    EXPECT_EQ(copy.find(u"z"), 1);
}

TEST(ImageList, FailedLoadIsNotRetriedUntilThePathChanges) {
    tavtest::TempFolder folder;
    std::u16string base = folder.wide() + u"/";
    CImageList list;
    EXPECT_EQ(list.load_Primary(base.c_str()), nullptr);  // no path: nothing to load
    EXPECT_TRUE(list.is_Empty());
    list.set_PrimaryPath(u"missing.jpg");
    EXPECT_EQ(list.load_Primary(base.c_str()), nullptr);
    // The failed entry is no longer the empty primary: a new image is appended.
    EXPECT_EQ(list.add_Image(u"other.jpg", nullptr), 1);
}

}  // namespace
