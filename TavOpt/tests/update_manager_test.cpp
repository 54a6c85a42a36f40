// The update objects over a local feed: the version manager's poll only with "EnableAutoUpdate", the
// start-up check following the background downloads until an update is ready (its listeners hearing each
// finished download), the search with and without something newer, the holder of a list, and the options
// object's factory.
#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <filesystem>

#include "TavOpt/COptions.h"
#include "TavOpt/dialogs/CBitsUpdateDlg.h"
#include "TavOpt/tests/UpdateFeedTesting.h"
#include "TavOpt/update/PadInfo.h"
#include "TavOpt/update/UpdateCheck.h"
#include "TavOpt/update/UpdateLists.h"
#include "TavOpt/update/VersionManager.h"
#include "model/IVersionInfo.h"
#include "platform/com/connection.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using namespace opt::update;
using opttest::FeedServer;
using ui::testing::ExpectModal;

// Counts the refreshes an update check announces.
class CRefreshSink : public com::ComObject<IPropertyNotifySink> {
public:
    int refreshes = 0;
    HRESULT OnChanged(DISPID id) override {
        if (id == DISPID_REFRESH) ++refreshes;
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
};

class UpdateManagers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { entered_ = opttest::enter_Library(); }
    void SetUp() override {
        ASSERT_TRUE(entered_);
        TAV_NEED_JUDGE(server_.is_Up(), "python3's http.server");
    }
    void TearDown() override {
        // The downloaded installer lies in a folder of its product, title and version.
        const auto installer =
            CUpdateKey(CUpdateConstants::product_Key(kProgramProduct), false).read(u"Install");
        std::error_code ignored;
        if (installer) std::filesystem::remove_all(std::filesystem::path(*installer).parent_path(), ignored);
    }
    int rows_Of(opt::CBitsUpdateDlg& dialog) { return dialog.get_List().get_List()->GetItemCount(); }

    static bool entered_;
    tavtest::TestRegistry registry_;
    FeedServer server_;
};
bool UpdateManagers::entered_ = false;

TEST_F(UpdateManagers, WithoutEnableAutoUpdateNothingIsPolledOrDownloaded) {
    server_.write_Feed({{kProgramProduct, "Ostrelle"}});
    for (const char16_t* setting : {static_cast<const char16_t*>(nullptr), u"0"}) {
        if (setting) opttest::set_ProductValue(u"EnableAutoUpdate", setting);
        auto manager = com::make_object<CVersionManager>(nullptr, server_.source());
        ComPtr<IRemoteVersionUpdateList> updates =
            make_List<CRemoteVersionUpdateList, IRemoteVersionUpdate>({});
        EXPECT_EQ(manager->poll_Updates(&updates, nullptr), S_FALSE);
        EXPECT_FALSE(updates);
        EXPECT_EQ(com::make_object<CUpdateCheck>(server_.source())->has_Updates(), S_FALSE);
        EXPECT_FALSE(CUpdateKey(CUpdateConstants::feed_Key(), false).read(u"RSS.GUID"));
    }
}

TEST_F(UpdateManagers, TheStartUpCheckFollowsTheDownloadsUntilAnUpdateIsReady) {
    opttest::set_ProductValue(u"EnableAutoUpdate", u"1");
    server_.write_Feed({{kProgramProduct, "Ostrelle"}});
    server_.write_Pad(0, opttest::program_Version(1));
    auto check = com::make_object<CUpdateCheck>(server_.source());
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(check->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, &point), S_OK);
    auto sink = com::make_object<CRefreshSink>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IPropertyNotifySink*>(sink.Get()), &cookie), S_OK);
    const auto next_Download = [&] {
        const int before = sink->refreshes;
        return ui::testing::pump_Until([&] { return sink->refreshes > before; });
    };

    // The feed, then the PAD file, then the installer: each poll starts the next download.
    for (const char* step : {"feed", "PAD file", "installer"}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(check->has_Updates(), S_FALSE);
        // The answer is kept until the download has finished.
        EXPECT_EQ(check->has_Updates(), S_FALSE);
        ASSERT_TRUE(next_Download());
        EXPECT_EQ(check->get_State(), CUpdateCheck::State::Unknown);
    }
    EXPECT_EQ(check->has_Updates(), S_OK);
    EXPECT_EQ(check->get_State(), CUpdateCheck::State::Available);

    ExpectModal<opt::CBitsUpdateDlg> shown([&](opt::CBitsUpdateDlg& d) {
        EXPECT_EQ(rows_Of(d), 1);
        return 2;
    });
    // A handle that is no window: the program's main window is the parent.
    EXPECT_EQ(check->show_Updates(reinterpret_cast<HWND>(0x1234)), S_OK);
    point->Unadvise(cookie);
}

TEST_F(UpdateManagers, TheSearchShowsTheDialogOnlyWhenSomethingIsNewer) {
    server_.write_Feed({{kProgramProduct, "Ostrelle"}});
    server_.write_Pad(0, opttest::program_Version(0));
    auto search = com::make_object<CDownloadVersionManager>(nullptr, server_.source());
    EXPECT_EQ(search->search_Updates(nullptr), S_FALSE);

    server_.write_Pad(0, opttest::program_Version(2));
    ExpectModal<opt::CBitsUpdateDlg> shown([&](opt::CBitsUpdateDlg& d) {
        EXPECT_EQ(rows_Of(d), 1);
        EXPECT_EQ(d.get_List().get_List()->GetItemText(0, 0), "Ostrelle");
        return 2;
    });
    EXPECT_EQ(search->search_Updates(nullptr), S_OK);

    // A feed that cannot be read is the search's failure.
    server_.write("feed.rss", "no feed");
    EXPECT_TRUE(FAILED(search->search_Updates(nullptr)));
}

TEST_F(UpdateManagers, TheHolderHandsOutItsListOrNothing) {
    auto list = make_List<CRemoteVersionUpdateList, IRemoteVersionUpdate>({});
    ComPtr<IRemoteVersionUpdateList> out;
    EXPECT_EQ(com::make_object<CUpdateListHolder>(list.Get())->get_Updates(&out), S_OK);
    EXPECT_EQ(out.Get(), static_cast<IRemoteVersionUpdateList*>(list.Get()));
    EXPECT_EQ(com::make_object<CUpdateListHolder>(nullptr)->get_Updates(&out), E_INVALIDARG);
    EXPECT_FALSE(out);
}

TEST_F(UpdateManagers, TheOptionsObjectMakesTheUpdateObjects) {
    auto options = com::make_object<opt::COptions>();
    const struct {
        const IID& iid;
    } cases[] = {{IID_IVersionInfo}, {IID_IVersionManager}, {IID_IUpdateCheck}, {IID_IUpdateSearch}};
    for (const auto& c : cases) {
        ComPtr<IUnknown> made;
        ASSERT_EQ(options->create_Object(c.iid, &made), S_OK);
        ComPtr<IUnknown> face;
        EXPECT_EQ(made->QueryInterface(c.iid, reinterpret_cast<void**>(face.GetAddressOf())), S_OK);
    }
    // The PAD information without a file is never valid.
    ComPtr<IUnknown> made;
    options->create_Object(IID_IVersionInfo, &made);
    ComPtr<IVersionInfo> info;
    made.As(&info);
    EXPECT_EQ(info->is_Present(), S_FALSE);
    EXPECT_EQ(options->create_Object(IID_IUnknown, &made), E_FAIL);
    EXPECT_FALSE(made);
}

}  // namespace
