// The update panel (kind 65): the two versions with the newer offered one highlighted, the panel disabled
// without a known update, the download of the installer from a local file:// URL with its progress and its
// cancel (a cancelled or failed download leaves no file), and which addresses it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/tests/library_texts.h"
#include "TavDlgX/update/CUpdateDlg.h"
#include "TavDlgX/update/UpdateDownload.h"
#include "model/IAttachment.h"
#include "platform/com/ComObject.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"

namespace {

namespace fs = std::filesystem;

// A version with its text and page (the page in the slot an offered version fills with it).
template <class... More>
class FakeVersionOf : public com::ComObject<IVersionInfo, More...> {
public:
    FakeVersionOf(std::u16string text, std::u16string page)
        : text_(std::move(text)), page_(std::move(page)) {}
    HRESULT get_Path(const char16_t**) override { return E_NOTIMPL; }
    // The text is lent and stays valid as long as the version object.
    HRESULT get_Version(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    // An empty page stands for a version without one: the call fails with E_NOTIMPL and leaves
    // *page untouched. The last test expects this very code back from open_Page.
    HRESULT get_Folder(const char16_t** page) override {
        if (page_.empty()) return E_NOTIMPL;
        *page = page_.c_str();
        return S_OK;
    }
    HRESULT get_Stream(IStream**) override { return E_NOTIMPL; }
    HRESULT is_Present() override { return S_OK; }

private:
    std::u16string text_, page_;
};
using FakeVersion = FakeVersionOf<>;

// An offered version whose attachment is the installer's location.
class FakeOffer final : public FakeVersionOf<IAttachment> {
public:
    // Version and attachment are one object, so the location is reached by querying the offered
    // version for IAttachment. A plain FakeVersion lacks that interface and therefore has no
    // location.
    FakeOffer(std::u16string text, std::u16string page, std::u16string location)
        : FakeVersionOf(std::move(text), std::move(page)), location_(std::move(location)) {}
    HRESULT get_Path(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_FullPath(const char16_t*, const char16_t**) override { return E_NOTIMPL; }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_File(const char16_t** file) override {
        *file = location_.c_str();
        return S_OK;
    }
    HRESULT file_Exists() override { return S_OK; }

private:
    std::u16string location_;
};

// Keeps references to both versions, so whoever builds it may drop its own. The two HRESULTs are
// returned exactly as given.
class FakeInfo final : public com::ComObject<IUpdateInfo> {
public:
    FakeInfo(IVersionInfo* installed, IVersionInfo* offered, HRESULT current, HRESULT beta)
        : installed_(installed), offered_(offered), current_(current), beta_(beta) {}
    HRESULT get_LocalVersion(IVersionInfo** out) override { return hand_Out(installed_, out); }
    HRESULT get_RemoteVersion(IVersionInfo** out) override { return hand_Out(offered_, out); }
    HRESULT is_Current() override { return current_; }
    HRESULT is_Beta() override { return beta_; }

private:
    // Copying the pointer adds a reference and Detach hands that one to the caller, while the
    // member keeps its own. Without a version the out value is null and the result E_FAIL.
    static HRESULT hand_Out(const ComPtr<IVersionInfo>& version, IVersionInfo** out) {
        *out = ComPtr<IVersionInfo>(version).Detach();
        return *out ? S_OK : E_FAIL;
    }
    ComPtr<IVersionInfo> installed_, offered_;
    HRESULT current_, beta_;
};

// A browser that keeps the addresses it was sent to.
class RecordingBrowser final : public ui::WebBrowser {
public:
    // The panel belongs to its wx parent, so the raw pointer is not deleted here. The page list is
    // the fixture's, so the addresses can be read after the browser is gone.
    RecordingBrowser(wxWindow* parent, int id, std::vector<std::u16string>& pages)
        : window_(new wxPanel(parent, id)), pages_(pages) {}
    wxWindow* window() const override { return window_; }
    void navigate(const std::u16string& url) override { pages_.push_back(url); }
    // Always complete and not busy, so nobody has to wait for a page to load.
    int ready_State() const override { return complete; }
    bool is_Busy() const override { return false; }
    std::u16string location() const override { return {}; }
    bool is_Supported(int) const override { return false; }
    bool execute(int) override { return false; }

private:
    wxWindow* window_;
    std::vector<std::u16string>& pages_;
};

std::u16string file_Url(const std::string& path) {
    return text::from_Utf8("file://" + path);
}

// A file of the size with varying bytes.
std::string make_File(const tavtest::TempFolder& folder, const char* name, std::size_t size) {
    std::string bytes(size, '\0');
    // The pattern repeats every 251 bytes: byte 0 is 0, byte 1 is 7, byte 36 is 252 % 251 = 1.
    // Blocks sized in powers of two do not line up with it, so a lost or exchanged block changes
    // the content.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    return folder.file(name, bytes);
}

class UpdatePanelTest : public ::testing::Test {
protected:
    // Runs once for all tests of the suite; the result is kept and checked in SetUp, where a
    // failed assertion ends the test.
    static void SetUpTestSuite() { started_ = dlgxtest::enter_Library(); }

    // The browser factory and the opener are replaced for everyone, so the old ones are kept to be
    // put back. Both must be in place before SetUp creates the panel.
    UpdatePanelTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Update", wxPoint(20, 20), wxSize(380, 420))) {
        oldBrowser_ = ui::set_WebBrowserFactory([this](wxWindow* parent, int id) {
            return std::make_unique<RecordingBrowser>(parent, id, pages_);
        });
        // Records the address and reports success, so no test starts a real browser or program.
        oldOpener_ = CUpdateDlg::set_Opener([this](const std::u16string& address, HWND) {
            opened_.push_back(address);
            return S_OK;
        });
        frame_->Show();
    }
    // The frame goes first and its pending events are handled while the replacements are still
    // set. Both replacements capture this fixture, so they must not stay behind after it.
    ~UpdatePanelTest() override {
        frame_->Destroy();
        ui::testing::pump();
        ui::set_WebBrowserFactory(std::move(oldBrowser_));
        CUpdateDlg::set_Opener(std::move(oldOpener_));
    }
    // Creation happens here and not in the constructor because a fatal assertion cannot be used in
    // a constructor. The panel is then stretched over the frame's client area.
    void SetUp() override {
        ASSERT_TRUE(started_);
        ASSERT_TRUE(panel_.Create(kUpdateTemplate, ui::hwnd_Of(frame_)));
        panel_.wx()->SetSize(frame_->GetClientSize());
        ui::testing::pump();
    }
    // Runs before the fixture's destructor, so the panel's window is gone before the frame that
    // holds it.
    void TearDown() override { panel_.DestroyWindow(); }

    bool enabled(int id) { return ui::window_Of(panel_.GetDlgItem(id))->IsEnabled(); }
    std::u16string text(int id) { return ui::get_WindowText(panel_.GetDlgItem(id)); }
    // The escape takes exactly four digits, so the texts are "3.1ß0" and "3.2ß0", with a character
    // outside ASCII on the way to the controls. The local pointers may end here, as the info
    // object holds its own references.
    ComPtr<FakeInfo> info_For(const std::u16string& location, HRESULT current = S_OK) {
        auto installed = com::make_object<FakeVersion>(u"3.1\u00df0", u"");
        auto offered = com::make_object<FakeOffer>(u"3.2\u00df0", u"https://example.org/neu", location);
        return com::make_object<FakeInfo>(installed.Get(), offered.Get(), current, S_OK);
    }
    // Starts the download into the folder and waits until it has ended; its result.
    HRESULT download_Into(const tavtest::TempFolder& folder, IUpdateInfo* info) {
        // A download that cannot start reports this at once, and there is nothing to wait for.
        // Otherwise the result is known only after the messages have been pumped to its end.
        const HRESULT hr = panel_.download(folder.wide(), info);
        if (FAILED(hr)) return hr;
        EXPECT_TRUE(ui::testing::pump_Until([&] { return !panel_.is_Downloading(); }));
        return panel_.last_Download();
    }

    // Static because SetUpTestSuite runs without a fixture object.
    static bool started_;
    wxFrame* frame_;
    // Declared before the panel, so these lists outlive it: members are destroyed in reverse
    // order.
    std::vector<std::u16string> pages_, opened_;
    ui::WebBrowserFactory oldBrowser_;
    CUpdateDlg::Opener oldOpener_;
    CUpdateDlg panel_{nullptr};
};
bool UpdatePanelTest::started_ = false;

// The controls that are enabled or disabled together with the panel. The progress bar is not
// listed, as it is live only during a download.
constexpr int kPanelControls[] = {CUpdateDlg::kMenuButton,       CUpdateDlg::kTitle,
                                  CUpdateDlg::kInstalledCaption, CUpdateDlg::kInstalled,
                                  CUpdateDlg::kAvailableCaption, CUpdateDlg::kAvailable,
                                  CUpdateDlg::kDownload,         CUpdateDlg::kOpenLocation,
                                  CUpdateDlg::kBrowser,          CUpdateDlg::kRun,
                                  CUpdateDlg::kOpenPage};

TEST_F(UpdatePanelTest, VersionsCompareAndOnlyANewerOfferIsHighlighted) {
    struct Case {
        HRESULT current;  // the update object's answer: S_OK (0) when an update is due
        wxColour colour;
    };
    // Both cases show the same two versions; only the answer of is_Current decides the colour.
    // S_OK gives the info colour, S_FALSE the menu colour, which the installed version has in
    // either case.
    for (const Case& c :
         {Case{S_OK, ui::info_Face()}, Case{S_FALSE, wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)}}) {
        auto info = info_For(u"https://example.org/setup.exe", c.current);
        ASSERT_EQ(panel_.set_Objects(info.Get(), nullptr), S_OK);
        EXPECT_EQ(text(CUpdateDlg::kInstalled), u"3.1\u00df0");
        EXPECT_EQ(text(CUpdateDlg::kAvailable), u"3.2\u00df0");
        EXPECT_EQ(panel_.available_Colour(), c.colour);
        // The colour the panel reports must also have reached the control.
        EXPECT_EQ(ui::window_Of(panel_.GetDlgItem(CUpdateDlg::kAvailable))->GetBackgroundColour(), c.colour);
        EXPECT_EQ(panel_.installed_Colour(), wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
        // Guards back(), which must not be called on an empty list.
        ASSERT_FALSE(pages_.empty());
        EXPECT_EQ(pages_.back(), u"https://example.org/neu");
        for (int id : kPanelControls)
            EXPECT_TRUE(enabled(id)) << id;
        EXPECT_FALSE(enabled(CUpdateDlg::kProgress));
    }
    EXPECT_TRUE(ui::testing::check_Layout(panel_.wx()));
    ui::testing::screenshot(frame_, "update_panel_8917");
    // Objects without update information, or an update that is not known, disable the whole panel.
    auto unknown = com::make_object<FakeInfo>(nullptr, nullptr, S_OK, S_FALSE);
    // Here the object is an update info, but it has no versions to hand out and is_Beta says
    // S_FALSE.
    ASSERT_EQ(panel_.set_Objects(unknown.Get(), nullptr), S_OK);
    for (int id : kPanelControls)
        EXPECT_FALSE(enabled(id)) << id;
    // A version is not an update info, so the panel finds nothing to show in it.
    auto other = com::make_object<FakeVersion>(u"x", u"");
    ASSERT_EQ(panel_.set_Objects(other.Get(), nullptr), S_OK);
    for (int id : kPanelControls)
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(UpdatePanelTest, DownloadStoresTheInstallerAndACancelLeavesNoFile) {
    // Source and target are separate, so the listing of the target holds only what the download
    // wrote.
    tavtest::TempFolder source, target;
    const std::string installer = make_File(source, "setup.exe", 3 << 20);
    auto info = info_For(file_Url(installer));
    ASSERT_EQ(panel_.set_Objects(info.Get(), nullptr), S_OK);
    // While it runs the button cancels and the progress bar is live; the rest waits.
    ASSERT_EQ(panel_.download(target.wide(), info.Get()), S_OK);
    // Checked before any further messages are pumped, while the download is still under way.
    EXPECT_TRUE(panel_.is_Downloading());
    EXPECT_EQ(text(CUpdateDlg::kRun), load_String(CUpdateDlg::kCancelText));
    EXPECT_TRUE(enabled(CUpdateDlg::kRun));
    EXPECT_TRUE(enabled(CUpdateDlg::kProgress));
    EXPECT_FALSE(enabled(CUpdateDlg::kDownload));
    ASSERT_TRUE(ui::testing::pump_Until([&] { return !panel_.is_Downloading(); }));
    EXPECT_EQ(panel_.last_Download(), S_OK);
    // The one button has changed back from cancelling to running, and the controls that waited are
    // enabled again.
    EXPECT_EQ(text(CUpdateDlg::kRun), load_String(CUpdateDlg::kRunText));
    EXPECT_TRUE(enabled(CUpdateDlg::kDownload));
    // The stored name comes from the product text and not from the URL: setup.exe is saved as the
    // product's name with .exe.
    const std::string stored = std::string(text::to_Utf8(load_String(CUpdateDlg::kProductText))) + ".exe";
    EXPECT_EQ(target.names(), std::vector<std::string>{stored});
    EXPECT_EQ(target.read(stored), tavtest::TempFolder::read_File(installer));
    // Not executable: it is only stored.
    EXPECT_EQ(fs::status(target.path(stored)).permissions() & fs::perms::owner_exec, fs::perms::none);

    // The button pressed again at once cancels: nothing is left in the folder.
    tavtest::TempFolder empty;
    // 48 MiB against the 3 MiB above, which leaves the copy work to do when the cancel arrives.
    const std::string big = make_File(source, "big.exe", 48 << 20);
    auto bigInfo = info_For(file_Url(big));
    ASSERT_EQ(panel_.set_Objects(bigInfo.Get(), nullptr), S_OK);
    ASSERT_EQ(panel_.download(empty.wide(), bigInfo.Get()), S_OK);
    // The same command that runs the chosen way cancels while a download is under way. It is sent
    // directly after the start, with no pumping in between.
    ui::send_Command(panel_.hwnd(), CUpdateDlg::kRun);
    ASSERT_TRUE(ui::testing::pump_Until([&] { return !panel_.is_Downloading(); }));
    // A cancel has its own result, E_ABORT, and the panel is ready for the next download.
    EXPECT_EQ(panel_.last_Download(), E_ABORT);
    EXPECT_TRUE(empty.names().empty());
    EXPECT_TRUE(enabled(CUpdateDlg::kDownload));
    // A source that is not there fails the same way.
    auto missing = info_For(file_Url(source.path("fehlt.exe")));
    // Only failure as such is asked for, since it may come from the start or from the finished
    // download; download_Into returns either.
    EXPECT_TRUE(FAILED(download_Into(empty, missing.Get())));
    EXPECT_TRUE(empty.names().empty());
}

// Records what a download reports and cancels after the given number of positions.
struct Recorder final : tavdlgx::DownloadReport {
    HRESULT begin() override { return S_OK; }
    void set_Range(long low, long high) override { ranges.emplace_back(low, high); }
    void set_Pos(long percent) override { positions.push_back(percent); }
    void reset() override { ++resets; }
    // A negative limit never cancels. With a limit of 1 the answer is S_OK while no position has
    // been reported (0 >= 1 is false) and E_ABORT from the first one on, so the cancel falls after
    // the data has begun to flow.
    HRESULT is_Cancelled() override {
        return cancelAfter >= 0 && static_cast<long>(positions.size()) >= cancelAfter ? E_ABORT : S_OK;
    }
    // The receiver counts as present throughout, so a download stops early only by a cancel or an
    // error.
    bool is_Gone() override { return false; }
    void end() override { ++ends; }

    long cancelAfter = -1;
    std::vector<std::pair<long, long>> ranges;
    std::vector<long> positions;
    int resets = 0, ends = 0;
};

TEST(UpdateDownload, ReportsRisingPercentsAndKeepsOnlyCompleteFiles) {
    tavtest::TempFolder source, target;
    const std::string file = make_File(source, "a.bin", 5 << 20);
    Recorder whole;
    ASSERT_EQ(tavdlgx::download_File(file_Url(file), target.wide("a.exe"), whole), S_OK);
    // The range is set a single time, so the positions can be read as percents.
    EXPECT_EQ(whole.ranges, (std::vector<std::pair<long, long>>{{0, 100}}));
    ASSERT_FALSE(whole.positions.empty());
    // Sorted allows equal neighbours: the same percent may be reported twice, but it must not
    // fall.
    EXPECT_TRUE(std::is_sorted(whole.positions.begin(), whole.positions.end()));
    EXPECT_EQ(whole.positions.back(), 100);
    EXPECT_EQ(whole.resets, 1);
    EXPECT_EQ(whole.ends, 1);
    EXPECT_EQ(target.read("a.exe"), tavtest::TempFolder::read_File(file));
    // A cancel during the data leaves the file that was there unchanged and no partial one beside it.
    Recorder cancelled;
    cancelled.cancelAfter = 1;
    // A file of that name already exists, with a content that the download would replace on
    // success.
    target.file("b.exe", "alt");
    EXPECT_EQ(tavdlgx::download_File(file_Url(file), target.wide("b.exe"), cancelled), E_ABORT);
    // The end is reported after a cancel too, once, just as after a complete download.
    EXPECT_EQ(cancelled.ends, 1);
    EXPECT_EQ(target.read("b.exe"), "alt");
    // The whole folder is compared, so a partial file under another name would be noticed; a.exe
    // is from the first download.
    EXPECT_EQ(target.names(), (std::vector<std::string>{"a.exe", "b.exe"}));
    // Rounded percent of a known size; nothing for an unknown one.
    EXPECT_EQ(tavdlgx::download_Percent(1, 3), 33);
    EXPECT_EQ(tavdlgx::download_Percent(2, 3), 67);
    EXPECT_EQ(tavdlgx::download_Percent(5, -1), 0);
}

TEST_F(UpdatePanelTest, OnlyWebAddressesAreOpenedAndAMissingLocationStartsNothing) {
    struct Case {
        const char16_t* location;
        HRESULT opened;
    };
    // The upper-case FTP shows that the scheme is compared without regard to case. A bare path has
    // no scheme and is refused like a file URL.
    const Case cases[] = {
        {u"https://example.org/setup.exe", S_OK},
        {u"FTP://example.org/setup.exe", S_OK},
        {u"file:///tmp/setup.exe", E_ACCESSDENIED},  // a local installer would run
        {u"/tmp/setup.exe", E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        opened_.clear();
        auto info = info_For(c.location);
        ASSERT_EQ(panel_.set_Objects(info.Get(), nullptr), S_OK);
        EXPECT_EQ(panel_.open_AvailableLocation(), c.opened) << text::to_Utf8(c.location);
        // A refused address must not get as far as the opener, so the list stays empty; an
        // accepted one arrives there once.
        EXPECT_EQ(opened_.size(), c.opened == S_OK ? 1u : 0u);
    }
    // The chosen way runs on the button: the page of the offered version.
    opened_.clear();
    // The click only chooses the way, the command then carries it out. The panel still holds the
    // info of the last case: its location was refused, but its page is a web address and may be
    // opened.
    ui::testing::click(panel_.wx(), CUpdateDlg::kOpenPage);
    ui::send_Command(panel_.hwnd(), CUpdateDlg::kRun);
    EXPECT_EQ(opened_, std::vector<std::u16string>{u"https://example.org/neu"});
    // A version without page opens nothing and says why; one without location starts no download.
    auto plain = com::make_object<FakeVersion>(u"3.2\u00df0", u"");
    opened_.clear();
    // The page's own error is passed on unchanged, E_NOTIMPL from get_Folder.
    EXPECT_EQ(panel_.open_Page(plain.Get()), E_NOTIMPL);
    EXPECT_EQ(panel_.open_Location(plain.Get()), E_INVALIDARG);
    auto noLocation = com::make_object<FakeInfo>(plain.Get(), plain.Get(), S_OK, S_OK);
    tavtest::TempFolder folder;
    // The offered version has no IAttachment, so the call fails at once with the error of that
    // query, and no download is under way afterwards.
    EXPECT_EQ(panel_.download(folder.wide(), noLocation.Get()), E_NOINTERFACE);
    EXPECT_FALSE(panel_.is_Downloading());
    EXPECT_TRUE(opened_.empty());
}

}  // namespace
