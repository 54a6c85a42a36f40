// The panes of the main window: the tip panel (kind 57) reads its tips file one tip at a time, wraps at the
// end and starts again when the file is replaced, and keeps where it stopped per user; the help pane (kind
// 45) finds its help file where the help viewer looks and shows pages and topics of it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/help/CHtmlHelpDlg.h"
#include "TavDlgX/help/HelpFileLookup.h"
#include "TavDlgX/mail/CSendMailDlg.h"
#include "TavDlgX/plugins/CPluginDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "TavDlgX/tips/CTipDlg.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IClassInfo.h"
#include "model/IEmbeddedDialog.h"
#include "platform/com/ComObject.h"
#include "platform/registry/registry.h"
#include "platform/testing/HelpProject.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/path.h"

namespace {

namespace fs = std::filesystem;

// A comment, an empty line, tip A, a line led by a blank, tip B.
constexpr char kTips[] = ";Kommentar\n\nTip A\n Fortsetzung\nTip B\n";
// The offset after each tip's line.
constexpr LONG kAfterA = 18, kAfterB = 37;

TEST(TipFile, TipsComeInTurnAndTheReadingWrapsAtTheEnd) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.write("tips.txt", kTips);
    tavdlgx::TipPlace place;
    std::u16string tip;
    int seekFailures = 0;
    const auto failed = [&] { ++seekFailures; };
    struct Step {
        const char16_t* tip;
        LONG after;
    };
    for (const Step& step : {Step{u"Tip A", kAfterA}, {u"Tip B", kAfterB}, {u"Tip A", kAfterA}}) {
        ASSERT_EQ(tavdlgx::read_NextTip(path, place, tip, failed), tavdlgx::TipRead::Found);
        EXPECT_EQ(tip, step.tip);
        EXPECT_EQ(place.position, step.after);
    }
    EXPECT_FALSE(place.stamp.empty());
    EXPECT_EQ(place.stamp, tavdlgx::tip_FileStamp(path));
    EXPECT_EQ(seekFailures, 0);
}

TEST(TipFile, AnotherFileStartsAtItsFirstTipAndOddFilesEndTheReading) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.write("tips.txt", kTips);
    std::u16string tip;
    // A place inside the file, stored with another file's stamp: the first tip again.
    tavdlgx::TipPlace place{kAfterA, u"Mon Jan  1 00:00:00 2024"};
    ASSERT_EQ(tavdlgx::read_NextTip(path, place, tip, nullptr), tavdlgx::TipRead::Found);
    EXPECT_EQ(tip, u"Tip A");
    // A place past the end or below 0 of the same file wraps to the first tip.
    for (LONG position : {LONG{5000}, LONG{-3}}) {
        place.position = position;
        ASSERT_EQ(tavdlgx::read_NextTip(path, place, tip, nullptr), tavdlgx::TipRead::Found) << position;
        EXPECT_EQ(tip, u"Tip A");
    }
    // No tip line at all ends after one round; a missing file cannot be opened.
    place = {};
    EXPECT_EQ(tavdlgx::read_NextTip(folder.write("leer.txt", ";nur\n\n \tnichts\n"), place, tip, nullptr),
              tavdlgx::TipRead::NoTip);
    EXPECT_EQ(tavdlgx::read_NextTip(folder.wide("fehlt.txt"), place, tip, nullptr),
              tavdlgx::TipRead::Unopened);
    EXPECT_EQ(tavdlgx::tip_FileStamp(folder.wide("fehlt.txt")), u"");
    // A line longer than 999 characters is read as two tips; single bytes become their characters.
    const std::string longLine(1200, 'x');
    place = {};
    const std::u16string other = folder.write("lang.txt", longLine + "\n\xC4pfel\n");
    ASSERT_EQ(tavdlgx::read_NextTip(other, place, tip, nullptr), tavdlgx::TipRead::Found);
    EXPECT_EQ(tip.size(), 999u);
    ASSERT_EQ(tavdlgx::read_NextTip(other, place, tip, nullptr), tavdlgx::TipRead::Found);
    EXPECT_EQ(tip.size(), 201u);
    ASSERT_EQ(tavdlgx::read_NextTip(other, place, tip, nullptr), tavdlgx::TipRead::Found);
    EXPECT_EQ(tip, u"\u00c4pfel");
}

// A browser that keeps the pages written into it.
class RecordingBrowser final : public ui::WebBrowser {
public:
    RecordingBrowser(wxWindow* parent, int id, std::vector<std::u16string>& pages)
        : window_(new wxPanel(parent, id)), pages_(pages) {}
    wxWindow* window() const override { return window_; }
    void navigate(const std::u16string& url) override { pages_.push_back(u"navigate " + url); }
    int ready_State() const override { return complete; }
    bool is_Busy() const override { return false; }
    std::u16string location() const override { return u"about:blank"; }
    bool is_Supported(int) const override { return false; }
    bool execute(int) override { return false; }
    bool write_Page(const std::u16string& html) override {
        pages_.push_back(html);
        return true;
    }
    bool go_Back() override {
        pages_.push_back(u"back");
        return true;
    }
    bool go_Forward() override {
        pages_.push_back(u"forward");
        return true;
    }
    void set_Events(Events events) override { events_ = std::move(events); }

    Events events_;

private:
    wxWindow* window_;
    std::vector<std::u16string>& pages_;
};

class MainPanesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { started_ = dlgxtest::enter_Library(); }

    MainPanesTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Tips", wxPoint(20, 20), wxSize(420, 130))) {
        old_ = ui::set_WebBrowserFactory([this](wxWindow* parent, int id) {
            return std::make_unique<RecordingBrowser>(parent, id, pages_);
        });
        frame_->Show();
    }
    ~MainPanesTest() override {
        frame_->Destroy();
        ui::testing::pump();
        ui::set_WebBrowserFactory(std::move(old_));
    }
    void SetUp() override { ASSERT_TRUE(started_); }

    // Runs the test's steps with the folder as current folder, where the tip panel looks for its file.
    template <class Steps>
    void in_Folder(const tavtest::TempFolder& folder, Steps steps) {
        const fs::path old = fs::current_path();
        fs::current_path(folder.path());
        steps();
        fs::current_path(old);
    }
    bool show(CEditDlg& pane, UINT templateId) {
        if (!pane.Create(templateId, ui::hwnd_Of(frame_))) return false;
        pane.wx()->SetSize(frame_->GetClientSize());
        ui::testing::pump();
        return true;
    }
    // The tip of the last page written.
    std::u16string last_Tip() const {
        if (pages_.empty()) return {};
        const std::u16string& page = pages_.back();
        const auto start = page.find(u"<br/>");
        const auto end = page.rfind(u"</body>");
        return start == std::u16string::npos || end == std::u16string::npos
                   ? u"?"
                   : page.substr(start + 5, end - start - 5);
    }
    LONG stored_Position() {
        ComPtr<IProperties> store = create_RegistrySettings();
        int position = -1;
        store->push_Section(u"Tip");
        store->read_Int(u"FilePos", &position, -1);
        store->pop_Section();
        return position;
    }

    static bool started_;
    wxFrame* frame_;
    std::vector<std::u16string> pages_;
    ui::WebBrowserFactory old_;
    tavtest::TestRegistry registry_;
};
bool MainPanesTest::started_ = false;

TEST_F(MainPanesTest, TipPanelShowsTheNextTipAndTheNextOpeningGoesOn) {
    tavtest::TempFolder folder;
    folder.write("tips.txt", kTips);
    in_Folder(folder, [&] {
        {
            CTipDlg panel(nullptr);
            ASSERT_TRUE(show(panel, kTipTemplate));
            EXPECT_TRUE(ui::testing::check_Layout(panel.wx()));
            ui::testing::screenshot(frame_, "tip_panel_8912");
            EXPECT_TRUE(panel.has_Tips());
            EXPECT_EQ(panel.tips_Path(), folder.wide("tips.txt"));
            // The blank page first, then the heading over tip A in the panel's font.
            ASSERT_GE(pages_.size(), 2u);
            EXPECT_EQ(pages_[0], u"navigate about:blank");
            const std::u16string heading = load_String(CTipDlg::kHeadingText);
            EXPECT_FALSE(heading.empty());
            EXPECT_NE(pages_.back().find(u"<b>" + heading + u"</b>"), std::u16string::npos);
            EXPECT_NE(pages_.back().find(u"font-family:'" + ui::from_Wx(panel.wx()->GetFont().GetFaceName())),
                      std::u16string::npos);
            EXPECT_EQ(last_Tip(), u"Tip A");
            EXPECT_TRUE(ui::window_Of(panel.GetDlgItem(CTipDlg::kNextButton))->IsEnabled());
            // The button, Enter and Escape each show the next tip; the panel stays.
            ui::send_Command(panel.hwnd(), CTipDlg::kNextButton);
            EXPECT_EQ(last_Tip(), u"Tip B");
            panel.OnOK();
            EXPECT_EQ(last_Tip(), u"Tip A");
            panel.OnCancel();
            EXPECT_EQ(last_Tip(), u"Tip B");
            EXPECT_TRUE(panel.IsWindow());
            panel.OnOK();
            panel.DestroyWindow();
        }
        // Stored when the panel went: the offset after tip A, so the next opening shows tip B.
        EXPECT_EQ(stored_Position(), kAfterA);
        CTipDlg again(nullptr);
        ASSERT_TRUE(show(again, kTipTemplate));
        EXPECT_EQ(last_Tip(), u"Tip B");
        again.DestroyWindow();
    });
}

// The tips of the program's language come from the language's folder beside the German ones; a language
// without a file of its own keeps the German tips.
TEST_F(MainPanesTest, TipPanelReadsTheTipsOfTheProgramsLanguage) {
    tavtest::TempFolder folder;
    folder.write("tips.txt", kTips);
    folder.write("en/tips.txt", "; English\nTip one\n");
    CAppContext* context = get_AppContext();
    IBabel* babel = context ? context->get_Language() : nullptr;
    ASSERT_NE(babel, nullptr);
    struct German {
        IBabel* babel;
        ~German() { babel->set_Language(0); }
    } german{babel};
    const struct {
        int language;
        const char* file;
        const char16_t* tip;
    } cases[] = {{1, "en/tips.txt", u"Tip one"}, {3, "tips.txt", u"Tip A"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(babel->set_Language(c.language));
        // Each case from the first tip: both files may carry the same time stamp.
        ComPtr<IProperties> store = create_RegistrySettings();
        store->push_Section(u"Tip");
        store->write_Int(u"FilePos", 0);
        store->pop_Section();
        in_Folder(folder, [&] {
            CTipDlg panel(nullptr);
            ASSERT_TRUE(show(panel, kTipTemplate));
            EXPECT_EQ(panel.tips_Path(), folder.wide(c.file)) << c.language;
            EXPECT_EQ(last_Tip(), c.tip) << c.language;
            panel.DestroyWindow();
        });
    }
}

TEST_F(MainPanesTest, WithoutTipsTheButtonIsDisabledAndTheTipEmpty) {
    tavtest::TempFolder folder;
    in_Folder(folder, [&] {
        CTipDlg panel(nullptr);
        ASSERT_TRUE(show(panel, kTipTemplate));
        EXPECT_FALSE(panel.has_Tips());
        EXPECT_FALSE(ui::window_Of(panel.GetDlgItem(CTipDlg::kNextButton))->IsEnabled());
        EXPECT_EQ(last_Tip(), u"");
        EXPECT_EQ(panel.read_NextTip(), u"");
        panel.DestroyWindow();
    });
    // The kind makes the panel.
    ComPtr<IEmbeddedDialog> dialog;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(57, &dialog, nullptr), S_OK);
}

// Writes a text value under HKEY_LOCAL_MACHINE.
void set_MachineText(const char16_t* key, const char16_t* name, const std::u16string& value) {
    HKEY opened = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(opened);
}

TEST_F(MainPanesTest, HelpFilesAreFoundWhereTheHelpViewerLooks) {
    tavtest::TempFolder shared, listed, current;
    set_MachineText(u"Software\\Microsoft\\Windows\\CurrentVersion\\Setup", u"SharedDir", shared.wide());
    set_MachineText(u"Software\\Microsoft\\Windows\\HTML Help", u"eigen.chm", listed.wide());
    listed.write("eigen.chm", "x");
    shared.write("Help/geteilt.chm", "x");
    current.write("hier.chm", "x");
    // A file next to the program, given with a folder part written with "/" that does not exist.
    const std::u16string besideName = u"beside_" + text::widen(std::to_string(::getpid())) + u".chm";
    const std::u16string beside = win::get_ProgramFolder() + u"/" + besideName;
    tavtest::TempFolder::write_To(win::to_NativePath(beside), "x");
    shared.write("hh.ini", "[files]\nohne=/fehlt/ohne.chm\nkurz=x\nmeldung=" + shared.path("spaet.chm") +
                               ",Bitte die CD einlegen\n");
    int asked = 0;
    std::u16string message;
    // The user chooses OK twice; the file appears at the second time.
    const tavdlgx::AskForHelpFile ask = [&](const std::u16string& text) {
        message = text;
        if (++asked == 2) shared.write("spaet.chm", "x");
        return asked <= 2;
    };
    in_Folder(current, [&] {
        struct Case {
            std::u16string name;
            std::u16string found;
        };
        const Case cases[] = {
            {listed.wide("eigen.chm"), listed.wide("eigen.chm")},  // the name itself
            {u"/nirgends/ordner/" + besideName, beside},
            {u"eigen.chm", listed.wide("eigen.chm")},
            {u"a/b/geteilt.chm", shared.wide("Help/geteilt.chm")},
            {u"hier.chm", current.wide("hier.chm")},
            {u"ohne", u""},  // an entry without message whose file is missing
            {u"kurz", u""},  // an entry of one character
            {u"fehlt.chm", u""},
        };
        for (const Case& c : cases)
            EXPECT_EQ(fs::path(tavdlgx::resolve_HelpFile(c.name, ask)), fs::path(c.found))
                << text::to_Utf8(c.name);
        EXPECT_EQ(asked, 0);
        // The message shows until the file is there, and then the entry's path counts.
        EXPECT_EQ(fs::path(tavdlgx::resolve_HelpFile(u"meldung", ask)), fs::path(shared.wide("spaet.chm")));
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(message, u"Bitte die CD einlegen");
    });
    fs::remove(win::to_NativePath(beside));
}

// The map table and the topic names of one help file, counting the readings of the table.
struct FakeHelpStorage final : CHtmlHelpDlg::HelpStorage {
    explicit FakeHelpStorage(int& reads) : reads_(reads) {}
    HRESULT read_MapTable(const std::u16string&, std::vector<CHtmlHelpDlg::MapEntry>& table) override {
        ++reads_;
        table = {{7, 0}, {9, 6}};
        return S_OK;
    }
    HRESULT read_String(const std::u16string&, std::uint32_t offset, std::u16string& name) override {
        name = offset == 0 ? u"a.htm" : u"sub/b.htm";
        return S_OK;
    }
    int& reads_;
};

TEST_F(MainPanesTest, HelpPaneShowsPagesAndTopicsAndFollowsTheBrowser) {
    CHtmlHelpDlg pane(nullptr);
    ASSERT_TRUE(show(pane, kHtmlHelpTemplate));
    pane.create_Panes();
    ASSERT_NE(pane.browser(), nullptr);
    ASSERT_NE(pane.toolbar(), nullptr);
    EXPECT_EQ(pane.toolbar()->GetToolsCount(), 5u);
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "help_pane_8838");
    // The program's help file is not there: its name stays, and a page of ours says so in place of the start
    // page.
    EXPECT_EQ(pane.help_File(), u"Vozizidid.chm");
    ASSERT_FALSE(pages_.empty());
    EXPECT_TRUE(pages_.back().starts_with(u"<!DOCTYPE html>")) << text::to_Utf8(pages_.back());
    EXPECT_NE(pages_.back().find(u"<code>Vozizidid.chm</code>"), std::u16string::npos);
    // A start page with ":" is a complete address.
    pane.set_StartPage(u"https://example.org/hilfe");
    ui::send_Command(pane.hwnd(), CHtmlHelpDlg::kStart);
    EXPECT_EQ(pages_.back(), u"navigate https://example.org/hilfe");
    // Topics by map id: the table is read once; an id not in it navigates nowhere.
    int reads = 0;
    pane.set_Storage(std::make_unique<FakeHelpStorage>(reads));
    EXPECT_EQ(pane.show_Topic(9u), S_OK);
    EXPECT_EQ(pages_.back(), u"navigate its:Vozizidid.chm::sub/b.htm");
    const std::size_t shown = pages_.size();
    EXPECT_EQ(pane.show_Topic(5u), E_FAIL);
    EXPECT_EQ(pages_.size(), shown);
    // Without a start page the start map id's topic.
    pane.set_StartPage(u"");
    pane.set_StartMapId(7);
    ui::send_Command(pane.hwnd(), CHtmlHelpDlg::kStart);
    EXPECT_EQ(pages_.back(), u"navigate its:Vozizidid.chm::a.htm");
    EXPECT_EQ(reads, 1);
    // The browser's title and history states reach the title line and the back and forward buttons.
    auto* browser = static_cast<RecordingBrowser*>(pane.browser());
    ASSERT_TRUE(browser->events_.title && browser->events_.history);
    browser->events_.title(u"Einleitung");
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CHtmlHelpDlg::kTitle)), u"Einleitung");
    for (const auto& [back, forward] : {std::pair{true, false}, {false, true}}) {
        browser->events_.history(back, forward);
        EXPECT_EQ(pane.toolbar()->GetToolEnabled(CHtmlHelpDlg::kBack), back);
        EXPECT_EQ(pane.toolbar()->GetToolEnabled(CHtmlHelpDlg::kForward), forward);
    }
    ui::send_Command(pane.hwnd(), CHtmlHelpDlg::kBack);
    EXPECT_EQ(pages_.back(), u"back");
    // The help file as text: a file that is found replaces it, with its map table.
    tavtest::TempFolder folder;
    const std::u16string file = folder.write("andere.chm", "x");
    ComPtr<IText> text;
    ASSERT_EQ(pane.QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    EXPECT_EQ(text->put_Text(file.c_str()), S_OK);
    ComPtr<IStringable> name;
    ASSERT_EQ(pane.QueryInterface(IID_PPV_ARGS(&name)), S_OK);
    const char16_t* value = nullptr;
    ASSERT_EQ(name->get_String(&value), S_OK);
    EXPECT_EQ(std::u16string(value), file);
    EXPECT_EQ(pane.show_Topic(7u), S_OK);
    EXPECT_EQ(reads, 2);
    pane.DestroyWindow();
}

TEST_F(MainPanesTest, HelpPaneReadsTopicsOfACompiledHelpFile) {
    TAV_NEED_TOOLS("chmcmd");
    tavtest::TempFolder folder;
    const std::string chm = tavtest::compile_HelpProject(
        folder, "hilfe", {{"index.html", "<html><body>Start</body></html>"}, {"sub/b.html", "<html></html>"}},
        {{8800, "sub/b.html"}});
    ASSERT_FALSE(chm.empty());
    const std::u16string unreadable = folder.write("kaputt.chm", "keine Hilfedatei");
    CHtmlHelpDlg pane(nullptr);
    ASSERT_TRUE(show(pane, kHtmlHelpTemplate));
    pane.create_Panes();
    const std::u16string file = text::from_Utf8(chm);
    ASSERT_EQ(pane.set_HelpFile(file.c_str()), S_OK);
    // The map id's topic is the page inside the file, whatever path the help compiler wrote for it.
    EXPECT_EQ(pane.show_Topic(8800u), S_OK);
    EXPECT_EQ(pages_.back(), u"navigate its:" + file + u"::sub/b.html");
    EXPECT_EQ(pane.show_Topic(1u), E_FAIL);
    EXPECT_EQ(pane.show_Page(u"index.html"), S_OK);
    EXPECT_EQ(pages_.back(), u"navigate its:" + file + u"::index.html");
    // A file that is no help file: a page of ours with the reason, no address that cannot be shown.
    ASSERT_EQ(pane.set_HelpFile(unreadable.c_str()), S_OK);
    EXPECT_EQ(pane.show_Page(u"index.html"), STG_E_INVALIDHEADER);
    EXPECT_TRUE(pages_.back().starts_with(u"<!DOCTYPE html>"));
    EXPECT_NE(pages_.back().find(u"kaputt.chm"), std::u16string::npos);
    pane.DestroyWindow();
}

TEST_F(MainPanesTest, HelpPaneWithoutBrowserSaysSoAndShowsNothing) {
    ui::set_WebBrowserFactory([](wxWindow*, int) { return std::unique_ptr<ui::WebBrowser>(); });
    CHtmlHelpDlg pane(nullptr);
    ASSERT_TRUE(show(pane, kHtmlHelpTemplate));
    pane.create_Panes();
    EXPECT_EQ(pane.browser(), nullptr);
    EXPECT_NE(pane.toolbar(), nullptr);
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CHtmlHelpDlg::kTitle)),
              load_String(CHtmlHelpDlg::kNoBrowserText));
    EXPECT_EQ(pane.show_Page(u"a.htm"), E_POINTER);
    EXPECT_EQ(pane.show_Topic(1u), E_POINTER);
    pane.DestroyWindow();
    ComPtr<IEmbeddedDialog> dialog;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(45, &dialog, nullptr), S_OK);
}

GUID filter_Id(unsigned char n) {
    return GUID{0x1000u + n, 0, 0, {0, 0, 0, 0, 0, 0, 0, n}};
}

TEST_F(MainPanesTest, FilterCacheKeepsTheRecentIdsOnceAndReadsBackInOrder) {
    tavdlgx::FilterCache cache;
    for (unsigned char n : {1, 2, 1})
        cache.put_Front(filter_Id(n));
    EXPECT_EQ(cache.ids(), (std::deque<GUID>{filter_Id(1), filter_Id(2)}));
    // A sixth different id drops the oldest.
    for (unsigned char n : {3, 4, 5, 6})
        cache.put_Front(filter_Id(n));
    EXPECT_EQ(cache.ids().size(), 5u);
    EXPECT_EQ(cache.ids().front(), filter_Id(6));
    EXPECT_EQ(cache.ids().back(), filter_Id(1));
    // Three entries written read back the same; "MaxCache" goes with them.
    tavdlgx::FilterCache three, read;
    for (unsigned char n : {7, 8, 9})
        three.put_Front(filter_Id(n));
    ComPtr<IProperties> store = create_RegistrySettings();
    store->push_Section(u"CPluginDlg");
    ASSERT_TRUE(three.save(*store));
    int count = 0;
    store->read_Int(u"Count", &count, 0);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(read.load(*store));
    EXPECT_EQ(read.ids(), three.ids());
    EXPECT_EQ(read.max_Size(), 5);
    store->pop_Section();
}

// A filter with a path and a class id that records how it was applied.
class FakeFilter final : public com::ComObject<IPluginFilter, IClassInfo, IObjectFilter> {
public:
    FakeFilter(std::u16string path, GUID id) : path_(std::move(path)), id_(id) {}
    HRESULT get_Path(const char16_t** path, HMODULE*) override {
        if (path) *path = path_.c_str();
        return S_OK;
    }
    HRESULT show_Info(IUnknown*, HWND) override { return S_OK; }
    HRESULT get_ClassID(GUID* id) override {
        *id = id_;
        return S_OK;
    }
    const char16_t* get_ClassName() override { return u"Filter"; }
    const GUID* get_ClassId() override { return &id_; }
    HRESULT apply(IUnknown*, IUnknown*, LONG_PTR, HWND) override {
        ++applied;
        return S_OK;
    }
    int applied = 0;

private:
    std::u16string path_;
    GUID id_;
};

class FakeFilters final : public com::ComObject<IFilterCollection> {
public:
    explicit FakeFilters(std::vector<ComPtr<FakeFilter>>& filters) : filters_(filters) {}
    HRESULT get_Count(int* count) override {
        *count = static_cast<int>(filters_.size());
        return S_OK;
    }
    HRESULT get_Item(int index, IPluginFilter** item) override {
        if (index < 1 || index > static_cast<int>(filters_.size())) return E_INVALIDARG;
        *item = filters_[static_cast<std::size_t>(index - 1)].Get();
        (*item)->AddRef();
        return S_OK;
    }
    HRESULT get__NewEnum(IEnumFilters**) override { return E_NOTIMPL; }

private:
    std::vector<ComPtr<FakeFilter>>& filters_;
};

class FakePluginManager final : public com::ComObject<IPluginManager> {
public:
    HRESULT find_Plugin(IPluginFilter** out, const GUID* classId, HWND) override {
        for (const auto& filter : filters)
            if (*filter->get_ClassId() == *classId) {
                *out = filter.Get();
                filter->AddRef();
                return S_OK;
            }
        return E_FAIL;
    }
    HRESULT get_Plugins(IFilterCollection** out) override {
        *out = com::make_object<FakeFilters>(filters).Detach();
        return S_OK;
    }
    HRESULT apply_Plugin(IUnknown*, IUnknown*, IUnknown*, HWND) override { return E_NOTIMPL; }
    std::vector<ComPtr<FakeFilter>> filters;
};

class TestPluginDlg final : public CPluginDlg {
public:
    TestPluginDlg() : CPluginDlg(nullptr) {}
    HRESULT get_PluginManager(IPluginManager** out) override {
        *out = manager.Get();
        manager->AddRef();
        return S_OK;
    }
    ComPtr<FakePluginManager> manager = com::make_object<FakePluginManager>();
};

std::vector<std::u16string> labels_Of(wxTreeCtrl* tree) {
    std::vector<std::u16string> labels;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie))
        labels.push_back(ui::from_Wx(tree->GetItemText(item)));
    return labels;
}

TEST_F(MainPanesTest, PluginPaneListsFiltersAndPutsTheAppliedOneFirstInItsCache) {
    {
        // A stored cache naming a filter that is gone and one that is there.
        tavdlgx::FilterCache stored;
        for (unsigned char n : {9, 2})
            stored.put_Front(filter_Id(n));
        ComPtr<IProperties> store = create_RegistrySettings();
        store->set_Section(u"default");
        store->push_Section(u"CPluginDlg");
        stored.save(*store);
        store->pop_Section();
    }
    TestPluginDlg pane;
    pane.manager->filters = {com::make_object<FakeFilter>(u"Export/Tabellen/Zeilen", filter_Id(1)),
                             com::make_object<FakeFilter>(u"Bericht", filter_Id(2)),
                             com::make_object<FakeFilter>(u"Ordner\\Alt", filter_Id(3))};
    ASSERT_TRUE(show(pane, kPluginTemplate));
    // The first paint loads the lists, once.
    ASSERT_TRUE(SUCCEEDED(pane.load_Lists()));
    EXPECT_EQ(pane.load_Lists(), S_FALSE);
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "plugin_pane_8877");
    // Labels are the paths' last parts, sorted; the gone filter shows nothing and stays cached.
    EXPECT_EQ(labels_Of(pane.tree_Of(CPluginDlg::kPluginTree)),
              (std::vector<std::u16string>{u"Alt", u"Bericht", u"Zeilen"}));
    EXPECT_EQ(labels_Of(pane.tree_Of(CPluginDlg::kCacheTree)), (std::vector<std::u16string>{u"Bericht"}));
    EXPECT_EQ(pane.cache().ids().size(), 2u);
    // Without a family tree the menu button is off.
    EXPECT_FALSE(ui::window_Of(pane.GetDlgItem(CPluginDlg::kMenuButton))->IsEnabled());
    // Applying puts the filter first in the cache, once.
    FakeFilter& first = *pane.manager->filters[0].Get();
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(pane.apply_Filter(&first), S_OK);
    EXPECT_EQ(first.applied, 2);
    EXPECT_EQ(pane.cache().ids(), (std::deque<GUID>{filter_Id(1), filter_Id(2), filter_Id(9)}));
    EXPECT_EQ(labels_Of(pane.tree_Of(CPluginDlg::kCacheTree)),
              (std::vector<std::u16string>{u"Zeilen", u"Bericht"}));
    // The cache's selection is the current filter; the manager's change refills the list.
    wxTreeCtrl* cache = pane.tree_Of(CPluginDlg::kCacheTree);
    wxTreeItemIdValue cookie;
    cache->SelectItem(cache->GetFirstChild(cache->GetRootItem(), cookie));
    EXPECT_EQ(pane.current_Filter().Get(), static_cast<IPluginFilter*>(&first));
    pane.manager->filters.pop_back();
    ComPtr<IPluginManagerEvents> events;
    ASSERT_EQ(pane.QueryInterface(IID_PPV_ARGS(&events)), S_OK);
    EXPECT_EQ(events->on_Changed(nullptr), S_OK);
    EXPECT_EQ(labels_Of(pane.tree_Of(CPluginDlg::kPluginTree)).size(), 2u);
    pane.DestroyWindow();
    // The cache is stored when the pane goes.
    tavdlgx::FilterCache stored;
    ComPtr<IProperties> store = create_RegistrySettings();
    store->set_Section(u"default");
    store->push_Section(u"CPluginDlg");
    stored.load(*store);
    EXPECT_EQ(stored.ids(), pane.cache().ids());
    ComPtr<IEmbeddedDialog> dialog;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(44, &dialog, nullptr), S_OK);
}

// A mail, with or without attachments of its own.
class FakeMail final : public com::ComObject<IMailSender, IAttachments> {
public:
    explicit FakeMail(bool attachments) : attachments_(attachments) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid == com::iid_of<IAttachments> && !attachments_) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(iid, out);
    }
    HRESULT send() override { return S_OK; }
    HRESULT make_JpegAttachment(IAttachments**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT make_ZipAttachment(IAttachments**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT send_Mail(IAttachments*) override { return E_NOTIMPL; }
    HRESULT get_Session(IUnknown**) override { return E_NOTIMPL; }
    HRESULT prepare_Attachments() override { return S_OK; }
    HRESULT get_Attachments(IUnknown**) override { return E_NOTIMPL; }

private:
    bool attachments_;
};

// The attachment list's place: records the objects it is given.
class RecordingListDlg final : public CEditDlg {
public:
    explicit RecordingListDlg(IUnknown* context) : CEditDlg(8782, context, nullptr) {}
    const char16_t* get_ClassKeyText() const override { return u"RecordingListDlg"; }
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        given.push_back(object);
        return CEditDlg::set_Objects(object, other);
    }
    static std::vector<IUnknown*> given;
};
std::vector<IUnknown*> RecordingListDlg::given;

TEST_F(MainPanesTest, MailPaneHandsTheMailsAttachmentsToItsList) {
    RecordingListDlg::given.clear();
    tavdlgx::DialogFactory list = tavdlgx::set_KindFactory(
        CSendMailDlg::kAttachmentListKind,
        [](IUnknown* context) { return std::make_unique<RecordingListDlg>(context); });
    {
        CSendMailDlg pane(nullptr);
        frame_->SetClientSize(640, 260);
        ASSERT_TRUE(show(pane, kSendMailTemplate));
        EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
        ui::testing::screenshot(frame_, "send_mail_8893");
        auto mail = com::make_object<FakeMail>(true);
        auto bare = com::make_object<FakeMail>(false);
        // The mail as the other object: its attachments go to the list, whose answer is the pane's.
        const std::size_t before = RecordingListDlg::given.size();
        EXPECT_TRUE(SUCCEEDED(pane.set_Objects(nullptr, static_cast<IMailSender*>(mail.Get()))));
        EXPECT_EQ(pane.mail(), static_cast<IMailSender*>(mail.Get()));
        ASSERT_EQ(RecordingListDlg::given.size(), before + 1);
        EXPECT_EQ(RecordingListDlg::given.back(),
                  static_cast<IUnknown*>(static_cast<IAttachments*>(mail.Get())));
        // A mail without attachments and objects without a mail leave the list as it was.
        EXPECT_EQ(pane.set_Objects(static_cast<IMailSender*>(bare.Get()), nullptr), S_OK);
        EXPECT_EQ(pane.mail(), static_cast<IMailSender*>(bare.Get()));
        auto plain = com::make_object<FakeFilter>(u"x", filter_Id(1));
        EXPECT_EQ(pane.set_Objects(static_cast<IPluginFilter*>(plain.Get()), nullptr), S_OK);
        EXPECT_EQ(pane.mail(), nullptr);
        EXPECT_EQ(RecordingListDlg::given.size(), before + 1);
        pane.DestroyWindow();
    }
    tavdlgx::set_KindFactory(CSendMailDlg::kAttachmentListKind, std::move(list));
    ComPtr<IEmbeddedDialog> dialog;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(63, &dialog, nullptr), S_OK);
}

}  // namespace
