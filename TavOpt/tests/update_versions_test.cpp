// The update engine's versions: comparison, version texts, the typed lists and their enumerators, and what
// an available update does when the user starts it.
#include <gtest/gtest.h>

#include <vector>

#include "TavOpt/update/UpdateLists.h"
#include "TavOpt/update/Versions.h"

namespace {

using namespace opt::update;

// All versions built here share one name, so differing comparison results can come only from the
// numbers or the test flag.
ComPtr<IRemoteVersion> version(int major, int minor, int build, bool test = false) {
    return com::make_object<CVersion>(VersionNumbers{major, minor, build, test}, u"Ostrelle");
}

// The cases fix the ranking: major before minor before build, and between equal numbers a test
// version is older than the release. 2.10 against 2.9 catches a comparison made on text, where
// "10" would sort before "9". A missing version is older even than 0.0.0, and two missing ones are
// equal.
TEST(UpdateVersions, ComparesNumbersThenTestFlagAndUnknownIsOldest) {
    const auto missing = com::make_object<CNullVersion>();
    const struct {
        ComPtr<IRemoteVersion> a, b;
        int sign;
    } cases[] = {
        {version(2, 1, 0), version(2, 1, 5), -1},
        {version(2, 1, 5, true), version(2, 1, 5), -1},
        {version(2, 1, 5), version(2, 1, 5, true), 1},
        {version(3, 0, 0), version(2, 9, 99), 1},
        {version(2, 10, 0), version(2, 9, 0), 1},
        {version(2, 1, 5, true), version(2, 1, 5, true), 0},
        {missing, version(0, 0, 0), -1},
        {version(0, 0, 0), missing, 1},
        {missing, com::make_object<CNullVersion>(), 0},
    };
    for (const auto& c : cases) {
        const int result = compare_Versions(c.a.Get(), c.b.Get());
        // Reduces the result to -1, 0 or 1, so the test fixes the sign and leaves the size of the
        // difference free.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

// A build of 0 is left out of the text, so 3.0.0 is written "3.0" while build 12 gives "3.0(12)".
// The BETA ending is accepted when parsing but not carried over: 3.0.12 with the flag set comes
// back as 3.0.12 without it.
TEST(UpdateVersions, VersionTextsRoundTripWithoutTheTestFlag) {
    const struct {
        VersionNumbers numbers;
        const char16_t* text;
    } cases[] = {
        {{3, 0, 0, false}, u"3.0"}, {{3, 0, 12, true}, u"3.0(12) - BETA"}, {{4, 1, 7, false}, u"4.1(7)"}};
    for (const auto& c : cases) {
        std::u16string text;
        ASSERT_EQ(format_VersionText(com::make_object<CVersion>(c.numbers, u"").Get(), text), S_OK);
        EXPECT_EQ(text, c.text);
        const auto back = parse_VersionText(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->major, c.numbers.major);
        EXPECT_EQ(back->minor, c.numbers.minor);
        EXPECT_EQ(back->build, c.numbers.build);
        EXPECT_FALSE(back->test);
    }
    // One broken form each: no text, no minor number, a major that is no number, a bracket left
    // open, and an unknown ending.
    for (const char16_t* bad : {u"", u"3", u"x.1", u"3.1(", u"3.1 junk"})
        EXPECT_FALSE(parse_VersionText(bad));
}

// The dotted form puts the build after a second dot instead of in brackets, and accepts a lone
// "4", which parse_VersionText would refuse.
TEST(UpdateVersions, DottedPadVersionsFillMissingNumbersWithZero) {
    const auto four = parse_DottedVersion(u"4");
    ASSERT_TRUE(four);
    EXPECT_EQ(four->major, 4);
    EXPECT_EQ(four->minor, 0);
    const auto full = parse_DottedVersion(u"4.1.23");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->minor, 1);
    EXPECT_EQ(full->build, 23);
    EXPECT_FALSE(parse_DottedVersion(u"beta"));
}

TEST(UpdateLists, ItemsFromOneAndEnumeratorsStopAtTheEnd) {
    std::vector<ComPtr<IRemoteVersion>> items{version(1, 0, 0), version(2, 0, 0), version(3, 0, 0)};
    auto list = make_List<CRemoteVersionList>(items);
    int count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    ComPtr<IRemoteVersion> item;
    // Positions run from 1 to the count, so in a list of three both 0 and 4 fail, and position 2
    // is items[1].
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(4, &item), E_FAIL);
    ASSERT_EQ(list->get_Item(2, &item), S_OK);
    EXPECT_EQ(item.Get(), items[1].Get());

    ComPtr<IEnumRemoteVersions> cursor;
    ASSERT_EQ(list->get_Enum(&cursor), S_OK);
    list.Reset();  // the enumerator keeps the list alive
    IRemoteVersion* fetched[5] = {};
    ULONG got = 0;
    // Asking for more than is left is no error: the three remaining items are delivered, and
    // S_FALSE says that the request for five was not filled.
    EXPECT_EQ(cursor->Next(5, fetched, &got), S_FALSE);
    EXPECT_EQ(got, 3u);
    // Next hands out raw pointers that each own a reference, so the caller has to release them.
    for (ULONG i = 0; i < got; ++i)
        fetched[i]->Release();
    EXPECT_EQ(cursor->Reset(), S_OK);
    EXPECT_EQ(cursor->Skip(2), S_OK);
    // The clone starts at the cursor's position, after two items, and then moves by itself. It
    // fetches the third item while the cursor still has one left, which is why skipping two more
    // gives S_FALSE.
    ComPtr<IEnumRemoteVersions> clone;
    ASSERT_EQ(cursor->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, fetched, nullptr), S_OK);
    fetched[0]->Release();
    EXPECT_EQ(cursor->Skip(2), S_FALSE);
}

TEST(UpdateItem, VersionsAndCaptionComeFromTheOfferedVersion) {
    auto offered = com::make_object<CDownloadableVersion>(
        VersionNumbers{3, 2, 0, false}, u"Ostrelle", u"https://example.invalid/setup.exe", u"New release");
    auto update = com::make_object<CRemoteVersionUpdate>(offered.Get(), version(3, 1, 0).Get());
    ComPtr<IRemoteVersion> remote;
    ASSERT_EQ(update->get_RemoteVersion(&remote), S_OK);
    EXPECT_EQ(remote.Get(), static_cast<IRemoteVersion*>(offered.Get()));
    const char16_t *kind = nullptr, *text = nullptr;
    ASSERT_EQ(update->get_Caption(&kind, &text), S_OK);
    EXPECT_EQ(std::u16string(kind), u"Ostrelle");
    EXPECT_EQ(std::u16string(text), u"New release");

    // A version without a description still leaves the update with an IObjectInfo, but its caption
    // is refused. A missing local version is an error that leaves the output null.
    auto bare = com::make_object<CRemoteVersionUpdate>(version(3, 2, 0).Get(), nullptr);
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(bare->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    EXPECT_EQ(info->get_Caption(&kind, &text), E_NOTIMPL);
    ComPtr<IRemoteVersion> local;
    EXPECT_EQ(bare->get_LocalVersion(&local), E_INVALIDARG);
    EXPECT_FALSE(local);
    EXPECT_EQ(com::make_object<CRemoteVersionUpdate>(nullptr, nullptr)->do_Update(), E_POINTER);
}

}  // namespace
