// The update feed against a local HTTP server: the search offers the products whose PAD file is newer than
// the installed version, test versions only with "CheckForTestUpdates"; a feed that cannot be read fails
// clearly; products remembered in the registry are polled beside those of the feed.
#include <gtest/gtest.h>

#include "TavOpt/tests/UpdateFeedTesting.h"
#include "TavOpt/update/UpdateLists.h"
#include "TavOpt/update/Versions.h"

#include <tuple>

namespace {

using namespace opt::update;
using opttest::FeedServer;

class FeedSearch : public ::testing::Test {
protected:
    void SetUp() override { TAV_NEED_JUDGE(server_.is_Up(), "python3's http.server"); }
    // The updates the search finds; the result code in `hr`.
    ComPtr<IRemoteVersionUpdateList> search(HRESULT& hr) {
        ComPtr<IRemoteVersionUpdateList> found;
        hr = CUpdateRSS(server_.source(), 1, nullptr).download_All(found);
        return found;
    }
    static int count_Of(IRemoteVersionUpdateList* list) {
        int count = -1;
        if (list) list->get_Count(&count);
        return count;
    }

    tavtest::TestRegistry registry_;
    FeedServer server_;
};

TEST_F(FeedSearch, SearchOffersNewerVersionsAndTestVersionsOnlyWhenAskedFor) {
    const struct {
        GUID product;
        int majorStep;
        bool testVersions;
        int offered;
    } cases[] = {
        {kProgramProduct, 1, false, 1},       // newer
        {kProgramProduct, 0, false, 0},       // the installed one
        {kProgramProduct, -1, false, 0},      // older
        {kProgramTestProduct, 1, false, 0},   // a test version, not asked for
        {kProgramTestProduct, 1, true, 1},    // asked for
        {kUnhandledTestProduct, 1, true, 0},  // no installation handles it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::to_Utf8(com::to_U16String(c.product)) + " " + std::to_string(c.majorStep));
        opttest::set_ProductValue(u"CheckForTestUpdates", c.testVersions ? u"1" : u"0");
        server_.write_Feed({{c.product, "Ostrelle"}});
        server_.write_Pad(0, opttest::program_Version(c.majorStep));
        HRESULT hr = E_FAIL;
        const auto found = search(hr);
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(count_Of(found.Get()), c.offered);
        if (!c.offered) continue;
        ComPtr<IRemoteVersionUpdate> update;
        ASSERT_EQ(found->get_Item(1, &update), S_OK);
        ComPtr<IRemoteVersion> remote, local;
        ASSERT_EQ(update->get_RemoteVersion(&remote), S_OK);
        ASSERT_EQ(update->get_LocalVersion(&local), S_OK);
        EXPECT_GT(compare_Versions(remote.Get(), local.Get()), 0);
        const char16_t* address = nullptr;
        remote->get_Path(&address);
        EXPECT_EQ(text::to_Utf8(address), server_.url("setup.exe"));
    }
}

TEST_F(FeedSearch, AFeedThatCannotBeReadFailsClearly) {
    HRESULT hr = S_OK;
    // No feed at all.
    EXPECT_FALSE(search(hr));
    EXPECT_TRUE(FAILED(hr));
    // Not XML.
    server_.write("feed.rss", "<rss><channel><item>");
    search(hr);
    EXPECT_TRUE(FAILED(hr));
    // An item whose GUID is none.
    server_.write_Feed({{kProgramProduct, "Ostrelle"}}, "not-a-guid");
    search(hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    // A feed without items offers nothing.
    server_.write_Feed({});
    EXPECT_EQ(count_Of(search(hr).Get()), 0);
    EXPECT_EQ(hr, S_OK);
}

TEST_F(FeedSearch, ProductsOfEarlierFeedsArePolledOnceBesideTheFeedsOwn) {
    CUpdateRSS feed(server_.source(), 1, nullptr);
    CVersionFactory factory;
    ComPtr<IRemoteUpdateList> entries;
    tavtest::TempFolder local("tav-feed-local");
    const std::u16string path =
        local.write("feed.rss", "<rss><channel><item><title>Ostrelle</title><guid>" +
                                    text::to_Utf8(com::to_U16String(kProgramProduct)) +
                                    "</guid><link>https://e.invalid/o.xml</link></item></channel></rss>");
    ASSERT_EQ(feed.parse_Feed(entries, path, factory, nullptr), S_OK);
    // Remembered: the program (again), a product of no row, and the feed's own key.
    for (const GUID& product : {kProgramProduct, kUnhandledTestProduct})
        CUpdateKey(CUpdateConstants::product_Key(product), true)
            .write(u"Pad.URL", u"https://e.invalid/r.xml");
    CUpdateKey(CUpdateConstants::feed_Key(), true).write(u"RSS.URL", u"https://e.invalid/feed.rss");
    opttest::set_ProductValue(u"CheckForTestUpdates", u"1");
    CUpdateKey updates(CUpdateConstants::update_Key(), false);
    ASSERT_TRUE(updates.is_Open());
    auto all = feed.GetRegistryUpdate(entries.Get(), updates, CVersionFactory(), nullptr);
    int count = 0;
    all->get_Count(&count);
    ASSERT_EQ(count, 1);
    // Without the feed, the remembered product comes from its key, titled with its GUID.
    all = feed.GetRegistryUpdate(nullptr, updates, CVersionFactory(), nullptr);
    all->get_Count(&count);
    ASSERT_EQ(count, 1);
    ComPtr<IRemoteUpdate> entry;
    ASSERT_EQ(all->get_Item(1, &entry), S_OK);
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(entry->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    const char16_t *title = nullptr, *pad = nullptr;
    info->get_Caption(&title, &pad);
    EXPECT_EQ(std::u16string(title), com::to_U16String(kProgramProduct));
    EXPECT_EQ(std::u16string(pad), u"https://e.invalid/r.xml");
}

}  // namespace

namespace {

TEST(LocalVersions, TheProgramComesFirstAndItsTestVersionsAreNotListed) {
    tavtest::TestRegistry registry;
    opttest::set_ProductValue(u"CheckForTestUpdates", u"1");
    ComPtr<IRemoteVersionList> versions;
    ASSERT_EQ(opt::update::CVersionFactory().get_LocalVersions(&versions), S_OK);
    int count = 0;
    versions->get_Count(&count);
    // The program, then those of the ten tools whose version objects can be made; the test row is left out.
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 10);
    ComPtr<IRemoteVersion> program;
    ASSERT_EQ(versions->get_Item(1, &program), S_OK);
    const auto expected = opt::update::running_ProgramVersion();
    opt::update::VersionNumbers n;
    ASSERT_EQ(program->get_Version(&n.major, &n.minor, &n.build, &n.test), S_OK);
    EXPECT_EQ(std::tie(n.major, n.minor, n.build), std::tie(expected.major, expected.minor, expected.build));
}

}  // namespace
