// The first-run wizard over a fake main frame: nothing without the assistant manager; every page laid out;
// the screen layout's three choices on the frame's parts; the assistant's enabling rule; and what Finish
// stores, registers and runs (the registration tool is a script that writes down its arguments).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/propdlg.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TavOpt/pages/CUpdatePage.h"
#include "TavOpt/pages/WizardPages.h"
#include "TavOpt/sheet/FirstRunWizard.h"
#include "TavOpt/tests/OptTesting.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IEnumObjects.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "platform/com/ComObject.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using ui::testing::click;
using ui::testing::ExpectModal;
using ui::testing::find_Control;
using ui::testing::pump;

class FakeBar final : public com::ComObject<IDlgBarItem> {
public:
    explicit FakeBar(bool shown) : shown(shown) {}
    bool shown;
    HRESULT get_Name(const char16_t** out) override {
        *out = u"Leiste";
        return S_OK;
    }
    HRESULT show(BOOL flag) override {
        shown = flag != FALSE;
        return S_OK;
    }
    HRESULT is_Visible(BYTE* out) override {
        *out = shown ? 1 : 0;
        return S_OK;
    }
};

// Hands out the bars as many at a time as asked.
class FakeBars final : public com::ComObject<IObjectCollection, IEnumObjects> {
public:
    std::vector<ComPtr<FakeBar>> bars;
    std::size_t next = 0;
    ULONG largestBatch = 0;
    HRESULT get_Count(LONG* count) override {
        *count = static_cast<LONG>(bars.size());
        return S_OK;
    }
    HRESULT get_Item(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Enum(IEnumObjects** out) override {
        next = 0;
        AddRef();
        *out = this;
        return S_OK;
    }
    HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) override {
        largestBatch = std::max(largestBatch, count);
        ULONG given = 0;
        for (; given < count && next < bars.size(); ++given, ++next) {
            items[given] = static_cast<IDlgBarItem*>(bars[next].Get());
            items[given]->AddRef();
        }
        *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT Clone(IEnumObjects**) override { return E_NOTIMPL; }
};

class FakeAgents final : public com::ComObject<IAgentManager, IEditDialog, IConfigurable> {
public:
    bool known = true;
    std::vector<std::u16string> said;
    std::vector<int> switched;
    int chosen = 0;
    HRESULT say(const char16_t* text) override {
        said.emplace_back(text);
        return S_OK;
    }
    HRESULT enable(BYTE on) override {
        switched.push_back(on);
        return S_OK;
    }
    HRESULT set_Objects(IUnknown*, IUnknown*) override { return S_OK; }
    HRESULT get_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT is_Modified() override { return S_FALSE; }
    // S_OK: no character.
    HRESULT validate() override { return known ? E_FAIL : S_OK; }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override { return S_OK; }
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override {
        ++chosen;
        return true;
    }
};

class FakeFrame final : public com::ComObject<IObjectFactory, IDlgBarHost> {
public:
    ComPtr<FakeAgents> agents = com::make_object<FakeAgents>();
    ComPtr<FakeBars> bars = com::make_object<FakeBars>();
    bool makesAgents = true;
    HRESULT create_Object(REFIID iid, IUnknown** out) override {
        *out = nullptr;
        if (iid != IID_IAgentManager || !makesAgents) return E_FAIL;
        return agents->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    }
    HRESULT enum_DlgBars(IObjectCollection** out) override {
        return bars->QueryInterface(IID_IObjectCollection, reinterpret_cast<void**>(out));
    }
    HRESULT get_DlgBarItem(IDlgBarItem**, LONG) override { return E_NOTIMPL; }
};

class FirstRunWizard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { started_ = opttest::enter_Library(); }
    void SetUp() override {
        ASSERT_TRUE(started_);
        folder_.file("programs/readme.txt", "");
        // Twenty parts, every other one shown: they come in batches of sixteen.
        for (int i = 0; i < 20; ++i)
            frame_->bars->bars.push_back(com::make_object<FakeBar>(i % 2 == 0));
    }
    std::vector<bool> shown() const {
        std::vector<bool> states;
        for (const auto& bar : frame_->bars->bars)
            states.push_back(bar->shown);
        return states;
    }
    // Runs the wizard with the folder of the main program and the server as the current one.
    HRESULT run() {
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path("programs"));
        const HRESULT hr =
            opt::run_FirstRunWizard(nullptr, static_cast<IObjectFactory*>(frame_.Get()), nullptr);
        std::filesystem::current_path(old);
        return hr;
    }
    static bool started_;
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
    ComPtr<FakeFrame> frame_ = com::make_object<FakeFrame>();
};
bool FirstRunWizard::started_ = false;

bool enabled(opt::COptionPage* page, int id) {
    return find_Control(page->wx(), id)->IsEnabled();
}

TEST_F(FirstRunWizard, WithoutTheAssistantManagerNothingIsShown) {
    EXPECT_EQ(opt::run_FirstRunWizard(nullptr, nullptr, nullptr), E_FAIL);
    frame_->makesAgents = false;
    EXPECT_EQ(run(), E_FAIL);
}

TEST_F(FirstRunWizard, PagesActOnTheFrameAndFinishStoresRegistersAndRuns) {
    folder_.file("programs/QuivetU.exe", "");
    folder_.file("programs/TavOleDBU.ocx", "");
    const std::string tool = folder_.file(
        "bin/Regsvr32.exe", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/registered\"\n");
    chmod(tool.c_str(), 0755);
    tavtest::ScopedEnv path("PATH", folder_.path("bin") + ":" + std::getenv("PATH"));
    const std::vector<bool> before = shown();
    FakeAgents& agents = *frame_->agents.Get();
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        wxBookCtrlBase* book = d.GetBookCtrl();
        // With background downloads the update settings come before the finish page.
        EXPECT_EQ(book->GetPageCount(), 8u);
        const auto page = [&](std::size_t i) {
            return dynamic_cast<opt::COptionPage*>(ui::object_Of(ui::hwnd_Of(book->GetPage(i))));
        };
        d.Show();
        for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
            pump();
            EXPECT_EQ(static_cast<std::size_t>(book->GetSelection()), i);
            EXPECT_TRUE(ui::testing::check_Layout(book->GetPage(i))) << "page " << page(i)->template_Id();
            ui::testing::screenshot(&d, "first_run_" + std::to_string(page(i)->template_Id()));
            if (i + 1 < book->GetPageCount()) click(&d, ui::ID_WIZNEXT);
        }
        // The welcome page names the product and its version.
        const std::u16string header = ui::get_WindowText(page(0)->GetDlgItem(opt::CWelcomePage::kHeader));
        EXPECT_EQ(header.rfind(opt::get_ProductName() + u" v", 0), 0u) << ui::to_Wx(header);
        EXPECT_NE(header.find(u"(UNICODE)"), std::u16string::npos);
        // Screen layout: the parts were taken sixteen at a time.
        EXPECT_EQ(frame_->bars->largestBatch, 16u);
        opt::COptionPage* screen = page(1);
        click(screen->wx(), opt::CScreenPage::kClassic);
        EXPECT_EQ(shown(), std::vector<bool>(20, false));
        click(screen->wx(), opt::CScreenPage::kModern);
        EXPECT_EQ(shown(), std::vector<bool>(20, true));
        click(screen->wx(), opt::CScreenPage::kAsBefore);
        EXPECT_EQ(shown(), before);
        // The assistant: a character is there, sounds and reading start on.
        opt::COptionPage* agent = page(2);
        using A = opt::CAgentPage;
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(find_Control(agent->wx(), A::kUse))->GetValue());
        EXPECT_TRUE(enabled(agent, A::kSpeaks) && enabled(agent, A::kRead));
        click(agent->wx(), A::kRead);
        EXPECT_EQ(agents.said.size(), 1u);
        EXPECT_EQ(agents.said.empty() ? std::u16string() : agents.said[0].substr(0, 15), u"Willkommen bei ");
        click(agent->wx(), A::kChoose);
        EXPECT_EQ(agents.chosen, 1);
        click(agent->wx(), A::kSounds);
        EXPECT_TRUE(enabled(agent, A::kChoose));
        EXPECT_FALSE(enabled(agent, A::kSpeaks) || enabled(agent, A::kTestText) || enabled(agent, A::kRead));
        click(agent->wx(), A::kUse);
        EXPECT_FALSE(enabled(agent, A::kSounds) || enabled(agent, A::kChoose));
        EXPECT_EQ(agents.switched.back(), 0);
        click(agent->wx(), A::kUse);
        EXPECT_EQ(agents.switched.back(), 1);
        click(page(5)->wx(), opt::CExplorerPage::kIntegrate);
        EXPECT_EQ(page(6)->template_Id(), opt::CUpdatePage::kTemplate);
        click(&d, ui::ID_WIZFINISH);
        return 0;
    });
    EXPECT_EQ(run(), S_OK);
    EXPECT_EQ(opttest::product_Value(u"MSAgents"), u"1");
    EXPECT_EQ(opttest::product_Value(u"MSAgents Sound"), u"0");
    EXPECT_EQ(opttest::product_Value(u"MSAgents Speaks"), u"1");
    EXPECT_TRUE(opttest::product_Value(u"Creator"));
    // The update settings as the page starts them.
    EXPECT_EQ(opttest::product_Value(u"EnableAutoUpdate"), u"1");
    EXPECT_EQ(opttest::product_Value(u"CheckForTestUpdates"), u"0");
    // The family and settings files are registered; the filter files only beside a filter viewer.
    for (const char16_t* extension : {u".ged", u".gdf", u".sfg", u".gfg"}) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, extension, 0, KEY_READ, &key), ERROR_SUCCESS)
            << ui::to_Wx(extension);
        if (key) RegCloseKey(key);
    }
    HKEY filters = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, u".gfl", 0, KEY_READ, &filters), ERROR_SUCCESS);
    // The tool's arguments: the server's path, then "/s".
    EXPECT_EQ(folder_.read("bin/registered"), folder_.path("programs/TavOleDBU.ocx") + "|/s|");
}

TEST_F(FirstRunWizard, CancelStoresNothingAndAnUncheckedIntegrationIsRemoved) {
    const std::string tool = folder_.file(
        "bin/Regsvr32.exe", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/registered\"\n");
    chmod(tool.c_str(), 0755);
    folder_.file("programs/TavOleDBU.ocx", "");
    tavtest::ScopedEnv path("PATH", folder_.path("bin") + ":" + std::getenv("PATH"));
    ExpectModal<wxPropertySheetDialog> cancel([&](wxPropertySheetDialog& d) {
        click(&d, ui::ID_WIZNEXT);
        return wxID_CANCEL;
    });
    EXPECT_EQ(run(), E_FAIL);
    EXPECT_FALSE(opttest::product_Value(u"MSAgents"));
    EXPECT_FALSE(opttest::product_Value(u"EnableAutoUpdate"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path("bin/registered")));
    // Finishing with the file types off and the integration unchecked: nothing registered, the
    // integration removed.
    ExpectModal<wxPropertySheetDialog> finish([&](wxPropertySheetDialog& d) {
        wxBookCtrlBase* book = d.GetBookCtrl();
        for (std::size_t i = 0; i + 1 < book->GetPageCount(); ++i) {
            pump();
            click(&d, ui::ID_WIZNEXT);
        }
        pump();
        click(book->GetPage(4), opt::CFileTypePage::kRegister);
        click(&d, ui::ID_WIZFINISH);
        return 0;
    });
    EXPECT_EQ(run(), S_OK);
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, u".ged", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(folder_.read("bin/registered"), folder_.path("programs/TavOleDBU.ocx") + "|/u|/s|");
}

}  // namespace
