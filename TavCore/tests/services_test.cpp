// The core's small services: product texts and registry keys, the version object's numbers and the message
// broadcast.
#include <gtest/gtest.h>

#include <ctime>

#include <string>
#include <utility>
#include <vector>

#include "TavCore/app/CVersionInfo.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "general/IFileInfo.h"
#include "platform/text/text.h"

namespace {

// Shows a null text as "(null)", so a comparison fails with a readable message.
std::string u8(const char16_t* text) {
    return text ? text::to_Utf8(text) : "(null)";
}

TEST(ProductTexts, VersionTextAndKeys) {
    // The build number counts days, with 1 January 1900 as day 2, so 7 April 2009 becomes 39910. A
    // one-digit day is padded with a blank, and an unknown month gives -1.
    EXPECT_EQ(core::build_NumberOf("Apr  7 2009"), 39910);
    EXPECT_EQ(core::build_NumberOf("Jan  1 1900"), 2);
    EXPECT_EQ(core::build_NumberOf("Foo  7 2009"), -1);
    EXPECT_EQ(u8(core::format_VersionText(3, 1, core::build_NumberOf("Apr  7 2009"))),
              "v3.1(39910) (UNICODE)");
    // The title is put in as it stands, so a "%s" survives as a placeholder. The common key below
    // has "all" where this one has the version.
    EXPECT_EQ(u8(core::format_VersionKey(u"%s", 3, 1)),
              "SOFTWARE\\%s\\3.1\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}");
    EXPECT_EQ(u8(get_CommonKey()),
              "SOFTWARE\\" + u8(load_DefaultTitle()) + "\\all\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}");

    LONG major = -1, minor = -1;
    // Refused are an empty text, a single number, a letter in place of a number and a comma as
    // separator.
    for (const char16_t* bad : {u"", u"3", u"x.1", u"3,1"})
        EXPECT_FALSE(core::scan_VersionNumbers(bad, &major, &minor)) << u8(bad);
    // Both parts are read as numbers, so the zero in "04" is lost and the minor version is 4.
    ASSERT_TRUE(core::scan_VersionNumbers(u"12.04", &major, &minor));
    EXPECT_EQ(major, 12);
    EXPECT_EQ(minor, 4);

    // This build's own texts: a version of two numbers and the date it was compiled.
    bool beta = true;
    LONG build = 0;
    ASSERT_TRUE(get_Version(&major, &minor, &beta, &build));
    EXPECT_FALSE(beta);
    // The library or this test may come from the compiler cache of an earlier day: the build is a day
    // between the first of this code and today.
    char today[16] = {};
    const std::time_t now = std::time(nullptr);
    // %e pads the day with a blank, matching the form of date that build_NumberOf was given above.
    std::strftime(today, sizeof today, "%b %e %Y", std::localtime(&now));
    EXPECT_GE(build, core::build_NumberOf("Jan  1 2026"));
    EXPECT_LE(build, core::build_NumberOf(today));
    EXPECT_EQ(u8(get_VersionText()), u8(core::format_VersionText(major, minor, build)));
}

// A file-information list of given entries.
class CListedInfo final : public IFileInfo {
public:
    explicit CListedInfo(std::vector<std::pair<std::u16string, std::u16string>> entries)
        : entries_(std::move(entries)) {}
    // The list lives on the test's stack, so there is nothing to free.
    void release() override {}
    IFileInfo* first() override { return at(0); }
    IFileInfo* last() override { return at(entries_.size() - 1); }
    IFileInfo* next() override { return at(cursor_ + 1); }
    IFileInfo* previous() override { return at(cursor_ - 1); }
    LPCWSTR get_Name() override { return entries_[cursor_].first.c_str(); }
    LPCWSTR get_Value() override { return entries_[cursor_].second.c_str(); }
    int print() override { return 0; }
    bool load(LPCWSTR) override { return false; }
    bool add_FileFacts(LPCWSTR) override { return false; }

private:
    // Moves the cursor even when the place doesn't exist, and then returns null. Stepping back
    // from 0, or taking the last of an empty list, wraps to a huge index and so gives null too.
    // Names and values may be read only after a move that returned the list.
    IFileInfo* at(std::size_t index) {
        cursor_ = index;
        return index < entries_.size() ? this : nullptr;
    }
    std::vector<std::pair<std::u16string, std::u16string>> entries_;
    std::size_t cursor_ = 0;
};

TEST(VersionInfo, FileVersionEntry) {
    struct Case {
        const char16_t* name;
        const char16_t* value;
        bool found;
        const char* text;
    };
    // In "2,6,3,1" the fourth number, not being 0, marks a beta. With dots just the leading 2 is
    // read, giving 2.0. A major version of 0 counts as not found, though the numbers are still
    // filled in. Entry names match without regard to case and by their beginning, so
    // "FileVersionX" is accepted, while "Version" is passed over for the 9,9,9,9 entry after it.
    const Case cases[] = {
        {u"FileVersion", u"2,6,0,0", true, "2.6 (0)"},  {u"FileVersion", u"2,6,3,1", true, "2.6(3) BETA"},
        {u"FileVersion", u"2.6.0.0", true, "2.0 (0)"},  {u"fileversion", u"3,1,4,0", true, "3.1 (4)"},
        {u"FileVersion", u"0,9,0,0", false, "0.9 (0)"}, {u"Version", u"2,6,0,0", true, "9.9(9) BETA"},
        {u"FileVersionX", u"4,2,0,0", true, "4.2 (0)"},
    };
    for (const auto& c : cases) {
        // The entry under test stands before a second valid one, so the 9s show up just when the
        // first is skipped.
        CListedInfo info({{u"FileName", u"TavQuivetU.so"}, {c.name, c.value}, {u"FileVersion", u"9,9,9,9"}});
        LONG major = -1, minor = -1, third = -1;
        bool beta = false;
        EXPECT_EQ(read_FileVersion(&info, &major, &minor, &third, &beta), c.found) << u8(c.value);
        EXPECT_EQ(u8(format_FileVersion(major, minor, third, beta)), c.text)
            << u8(c.name) << " " << u8(c.value);
    }
}

TEST(VersionInfo, Object) {
    ComPtr<IVersionInfo> info;
    ASSERT_EQ(create_VersionInfo(&info), S_OK);
    EXPECT_EQ(create_VersionInfo(nullptr), E_POINTER);
    const char16_t* text = nullptr;
    ASSERT_EQ(info->get_Version(&text), S_OK);
    // No core library lies beside the test program.
    EXPECT_EQ(u8(text), "0.0 (0)");
    // The installed library offers no file to copy.
    ComPtr<IStream> stream;
    EXPECT_EQ(info->get_Stream(&stream), E_NOTIMPL);
    EXPECT_EQ(stream.Get(), nullptr);
    ComPtr<IStringable> stringable;
    ASSERT_EQ(info->QueryInterface(stringable.GetAddressOf()), S_OK);
    const char16_t* path = nullptr;
    ASSERT_EQ(stringable->get_String(&path), S_OK);
    ASSERT_EQ(info->get_Path(&text), S_OK);
    // Compares the pointers, not the characters: both interfaces must hand out the same stored
    // path.
    EXPECT_EQ(path, text);
    // Presence follows from the path: an empty one answers S_FALSE, which is still a success code,
    // so SUCCEEDED would not tell the two apart.
    EXPECT_EQ(info->is_Present(), *path ? S_OK : S_FALSE);
}

}  // namespace
