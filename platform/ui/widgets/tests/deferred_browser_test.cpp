// Browsers made while the program starts: an empty panel whose engine starts at the first idle time (or
// when a command needs it), with the last page asked for and the event handlers handed on; outside a start
// the engine starts at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>

#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/WebBrowser.h"

namespace {

// What the engines made were asked, in order.
struct Journal {
    // One entry for each call of the factory, even one that makes no engine, so the size counts
    // the attempts to start.
    std::vector<wxWindow*> parents;
    std::vector<std::string> calls;
    // The handlers last handed to an engine; a test calls them to play the engine's part.
    ui::WebBrowser::Events events;
};

// An engine that writes its calls into the journal and gives fixed answers. Its location "engine"
// and its state complete differ from what a browser without an engine reports, so a test can tell
// which of the two answered.
class FakeEngine final : public ui::WebBrowser {
public:
    FakeEngine(wxWindow* parent, Journal& journal) : window_(new wxPanel(parent)), journal_(journal) {}
    wxWindow* window() const override { return window_; }
    void navigate(const std::u16string& url) override {
        // Copies character by character into a narrow string, which is enough for the plain ASCII
        // addresses of these tests.
        journal_.calls.push_back("navigate " + std::string(url.begin(), url.end()));
    }
    int ready_State() const override { return complete; }
    bool is_Busy() const override { return false; }
    std::u16string location() const override { return u"engine"; }
    bool is_Supported(int command) const override { return command == print; }
    bool execute(int command) override {
        // Noted before the answer, so a refused command appears in the journal too.
        journal_.calls.push_back("execute " + std::to_string(command));
        return command == print;
    }
    bool write_Page(const std::u16string& html) override {
        journal_.calls.push_back("write " + std::string(html.begin(), html.end()));
        return true;
    }
    // Kept apart from calls, so that handing on the handlers does not disturb the comparisons of
    // that list.
    void set_Events(Events events) override { journal_.events = std::move(events); }

private:
    // Created as a child of the given parent, which destroys it; the engine only points to it.
    wxWindow* window_;
    Journal& journal_;
};

// Puts a factory of fake engines in place of the browser library for the length of each test and
// gives the browsers a visible frame as parent.
class DeferredBrowserTest : public ::testing::Test {
protected:
    DeferredBrowserTest()
        : frame_(new wxFrame(nullptr, wxID_ANY, "Browsers", wxPoint(50, 50), wxSize(300, 200))) {
        replaced_ =
            ui::set_WebBrowserFactory([this](wxWindow* parent, int) -> std::unique_ptr<ui::WebBrowser> {
                // Noted before the check of engines_, so that refused starts are counted as well.
                journal_.parents.push_back(parent);
                if (!engines_) return nullptr;
                return std::make_unique<FakeEngine>(parent, journal_);
            });
        frame_->Show();
    }
    ~DeferredBrowserTest() override {
        // The factory captures this fixture, so the former one must be back before the fixture is
        // gone.
        ui::set_WebBrowserFactory(std::move(replaced_));
        frame_->Destroy();
        // Destroy only marks the frame for deletion; handling the pending events lets that happen
        // before the next test.
        ui::testing::pump();
    }

    wxFrame* frame_;
    Journal journal_;
    // Set to false, it makes the factory return null, like a library that is not there.
    bool engines_ = true;
    ui::WebBrowserFactory replaced_;
};

TEST_F(DeferredBrowserTest, StartsTheEngineAtTheFirstIdleTimeWithTheLastPageAskedFor) {
    std::unique_ptr<ui::WebBrowser> browser;
    {
        // Lives only while the browser is made. The browser must still wait for its engine after
        // this object is gone.
        const ui::DeferredBrowserEngines starting;
        browser = ui::create_WebBrowser(frame_, 4711);
    }
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->window(), nullptr);
    // The window the caller lays out carries the id it asked for; no engine yet.
    EXPECT_EQ(browser->window()->GetId(), 4711);
    // The frame's child is the browser's own panel, not yet an engine's window.
    EXPECT_EQ(browser->window()->GetParent(), frame_);
    EXPECT_TRUE(journal_.parents.empty());
    EXPECT_EQ(browser->ready_State(), ui::WebBrowser::uninitialized);

    bool titled = false;
    ui::WebBrowser::Events events;
    events.title = [&titled](const std::u16string&) { titled = true; };
    // Set while there is no engine, so the handlers have to be kept and handed on later.
    browser->set_Events(std::move(events));
    browser->navigate(u"about:blank");
    EXPECT_EQ(browser->location(), u"about:blank");
    EXPECT_TRUE(browser->write_Page(u"<p>tip</p>"));
    // Loading is reported from the moment a page is asked for, although no engine exists to load
    // it.
    EXPECT_EQ(browser->ready_State(), ui::WebBrowser::loading);
    EXPECT_TRUE(browser->is_Busy());
    EXPECT_TRUE(journal_.parents.empty());

    // Brings the first idle time, at which the engine has to start.
    ui::testing::pump();
    ASSERT_EQ(journal_.parents.size(), 1u);
    // The engine goes inside the panel the caller already laid out, so the window the caller holds
    // stays valid.
    EXPECT_EQ(journal_.parents.front(), browser->window());
    // The page written last replaces the address asked for before it.
    EXPECT_EQ(journal_.calls, (std::vector<std::string>{"write <p>tip</p>"}));
    ASSERT_TRUE(journal_.events.title);
    // Called as the engine would: the flag shows that the handler set before the start arrived
    // unchanged.
    journal_.events.title(u"Welcome");
    EXPECT_TRUE(titled);

    // From now on the engine answers and gets every call.
    EXPECT_EQ(browser->ready_State(), ui::WebBrowser::complete);
    EXPECT_EQ(browser->location(), u"engine");
    browser->navigate(u"its:help.chm::/start.htm");
    EXPECT_EQ(journal_.calls.back(), "navigate its:help.chm::/start.htm");
    // A further idle time must not start a second engine.
    ui::testing::pump();
    EXPECT_EQ(journal_.parents.size(), 1u);
}

// Asking whether a command is supported is enough to start the engine, since only the engine knows
// the answer. No idle time passes in this test.
TEST_F(DeferredBrowserTest, ACommandStartsTheEngineAtOnce) {
    std::unique_ptr<ui::WebBrowser> browser;
    {
        const ui::DeferredBrowserEngines starting;
        browser = ui::create_WebBrowser(frame_, wxID_ANY);
    }
    ASSERT_NE(browser, nullptr);
    browser->navigate(u"file:///tmp/page.htm");
    EXPECT_TRUE(browser->is_Supported(ui::WebBrowser::print));
    ASSERT_EQ(journal_.parents.size(), 1u);
    // The page asked for earlier has to reach the engine as part of the start, before any command,
    // or print would find no page.
    EXPECT_EQ(journal_.calls, (std::vector<std::string>{"navigate file:///tmp/page.htm"}));
    EXPECT_TRUE(browser->execute(ui::WebBrowser::print));
    // The refusal comes from the engine, which supports only print, and has to be passed through.
    EXPECT_FALSE(browser->execute(ui::WebBrowser::copy));
    EXPECT_EQ(journal_.parents.size(), 1u);
}

// Without a DeferredBrowserEngines object the factory is called inside create_WebBrowser, and the
// engine's parent is the frame itself, with no panel between.
TEST_F(DeferredBrowserTest, OutsideAStartTheEngineStartsWithTheBrowser) {
    const std::unique_ptr<ui::WebBrowser> browser = ui::create_WebBrowser(frame_, 12);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(journal_.parents.size(), 1u);
    EXPECT_EQ(journal_.parents.front(), frame_);
    EXPECT_EQ(browser->ready_State(), ui::WebBrowser::complete);
}

// The browser object outlives the failed start, so callers need no null check later; it goes back
// to uninitialized and refuses pages and commands.
TEST_F(DeferredBrowserTest, AnEngineThatCannotStartLeavesAnEmptyBrowser) {
    engines_ = false;
    std::unique_ptr<ui::WebBrowser> browser;
    {
        const ui::DeferredBrowserEngines starting;
        browser = ui::create_WebBrowser(frame_, wxID_ANY);
    }
    ASSERT_NE(browser, nullptr);
    browser->navigate(u"about:blank");
    ui::testing::pump();
    // One attempt was made, though it gave no engine.
    EXPECT_EQ(journal_.parents.size(), 1u);
    EXPECT_EQ(browser->ready_State(), ui::WebBrowser::uninitialized);
    // The page asked for before the failed start must not leave the browser busy, or a caller
    // waiting for it would wait forever.
    EXPECT_FALSE(browser->is_Busy());
    EXPECT_FALSE(browser->is_Supported(ui::WebBrowser::print));
    EXPECT_FALSE(browser->execute(ui::WebBrowser::print));
    EXPECT_FALSE(browser->write_Page(u"<p>x</p>"));
    // Asked once only.
    EXPECT_EQ(journal_.parents.size(), 1u);
}

}  // namespace
