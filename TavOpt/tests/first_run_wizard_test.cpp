// The first-run wizard over a fake main frame: nothing without the assistant manager; every page laid out;
// the screen layout's three choices on the frame's parts; the assistant's enabling rule; and what Finish
// stores and registers with the desktop: the build's own main program and desktop forms, the defaults as
// xdg-mime reads them back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/propdlg.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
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
#include "platform/testing/RunTool.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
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
    // Runs the wizard with the build's programs folder, where the main program lies, as the current one.
    HRESULT run() {
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(TAV_BINARY_DIR "/bin");
        const HRESULT hr =
            opt::run_FirstRunWizard(nullptr, static_cast<IObjectFactory*>(frame_.Get()), nullptr);
        std::filesystem::current_path(old);
        return hr;
    }
    // The user's desktop folders in the temporary folder; the system's are the build's desktop forms, as
    // for an installed program.
    struct Desktop {
        explicit Desktop(const tavtest::TempFolder& folder) : folder(folder) {}
        void set() {
            home.emplace("HOME", folder.path("home"));
            data.emplace("XDG_DATA_HOME", folder.path("data"));
            config.emplace("XDG_CONFIG_HOME", folder.path("config"));
            // The toolkit's icons and picture loaders stay where they are.
            dirs.emplace("XDG_DATA_DIRS", forms() + ":/usr/share");
        }
        static std::string forms() { return std::string(TAV_BINARY_DIR "/bin") + "/desktop"; }
        // The default application of the type as the desktop's tool answers, over the build's forms alone:
        // the system's programs may claim the types as well.
        std::string query(const std::string& type) const {
            tavtest::ScopedEnv only("XDG_DATA_DIRS", forms());
            std::string answer = tavtest::run_Tool({"xdg-mime", "query", "default", type}).out;
            while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' '))
                answer.pop_back();
            return answer;
        }
        const tavtest::TempFolder& folder;
        std::optional<tavtest::ScopedEnv> home, data, config, dirs;
    };
    static bool started_;
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
    Desktop desktop_{folder_};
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
    TAV_NEED_TOOLS("xdg-mime");
    ASSERT_TRUE(std::filesystem::exists(std::string(TAV_BINARY_DIR "/bin") + "/Quivet"));
    desktop_.set();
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
    // The family files open with the program's own menu entry, the plug-in files with the filter viewer's;
    // the settings files stay with the desktop's text editor.
    EXPECT_EQ(desktop_.query("application/x-gedcom"), "ostrelle.desktop");
    EXPECT_EQ(desktop_.query("application/x-tarvolin-data"), "ostrelle.desktop");
    EXPECT_EQ(desktop_.query("application/x-ostrelle-plugin"), "ostrelle-sievlook.desktop");
    const std::string defaults = folder_.read("config/mimeapps.list");
    for (const char* type : {"application/x-ostrelle-chart-config", "application/x-ostrelle-settings"})
        EXPECT_EQ(defaults.find(type), std::string::npos) << defaults;
    // The integration switched on: the user's thumbnailer runs the thumbnail program beside the main one.
    EXPECT_EQ(opttest::product_Value(u"ExplorerIntegration"), u"1");
    const std::string thumbnailer = folder_.read("data/thumbnailers/ostrelle.thumbnailer");
    EXPECT_NE(thumbnailer.find("Exec=\"" + std::string(TAV_BINARY_DIR "/bin") + "/Sippin\" --format png"),
              std::string::npos)
        << thumbnailer;
    // No Windows program names anywhere in what the desktop reads.
    for (const char* name : {"notepad", ".exe", "Regsvr32"})
        EXPECT_EQ(folder_.read("config/mimeapps.list").find(name), std::string::npos) << name;
}

TEST_F(FirstRunWizard, CancelStoresNothingAndAnUncheckedIntegrationIsRemoved) {
    TAV_NEED_TOOLS("xdg-mime");
    desktop_.set();
    folder_.file("data/thumbnailers/ostrelle.thumbnailer", "[Thumbnailer Entry]\n");
    ExpectModal<wxPropertySheetDialog> cancel([&](wxPropertySheetDialog& d) {
        click(&d, ui::ID_WIZNEXT);
        return wxID_CANCEL;
    });
    EXPECT_EQ(run(), E_FAIL);
    EXPECT_FALSE(opttest::product_Value(u"MSAgents"));
    EXPECT_FALSE(opttest::product_Value(u"EnableAutoUpdate"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path("config/mimeapps.list")));
    EXPECT_TRUE(std::filesystem::exists(folder_.path("data/thumbnailers/ostrelle.thumbnailer")));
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
    // No default of the user's: the desktop's own choice stands.
    EXPECT_FALSE(std::filesystem::exists(folder_.path("config/mimeapps.list")));
    EXPECT_EQ(opttest::product_Value(u"ExplorerIntegration"), u"0");
    EXPECT_FALSE(std::filesystem::exists(folder_.path("data/thumbnailers/ostrelle.thumbnailer")));
}

TEST_F(FirstRunWizard, WithoutTheMainProgramNothingIsRegistered) {
    TAV_NEED_TOOLS("xdg-mime");
    desktop_.set();
    {
        // The main program is not found: the user is asked for it and cancels.
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path("programs"));
        tavtest::ScopedEnv path("PATH", folder_.path("programs"));
        ExpectModal<wxFileDialog> ask([&](wxFileDialog& d) {
            EXPECT_NE((d.GetPath() + d.GetFilename()).Find("Quivet"), wxNOT_FOUND) << d.GetPath();
            return wxID_CANCEL;
        });
        opt::register_FileTypes();
        std::filesystem::current_path(old);
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.path("config/mimeapps.list")));
}

}  // namespace
