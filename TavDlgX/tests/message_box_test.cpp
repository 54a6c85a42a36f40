// The library's message box: the template each style word gives (controls, ids, default, rectangles in
// dialog units) with pinned metrics, what every button, Esc and the close box answer on screen, a picture
// of each button set, and the remembered answers of boxes with a check box.
#include <gtest/gtest.h>

// Before the toolkit's headers: wx brings fcntl's LOCK_* macros, which the stream interfaces name.
#include "platform/com/stream.h"

#include <wx/checkbox.h>

#include <string>

#include <wx/frame.h>
#include <wx/stattext.h>

#include <filesystem>

// DlgXModule.h speaks HRESULT.
#include "platform/com/hresult.h"

#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "model/IMessageNotify.h"
#include "platform/registry/registry.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using msgbox::MsgBoxItem;
using msgbox::MsgBoxTemplate;
using ui::testing::ExpectModal;

// A 12-pixel font, a 1280-pixel screen, 32-pixel icons, base units 6 x 13; the message measures 200 x 26,
// the check-box caption 150 wide.
msgbox::Metrics pinned() {
    msgbox::Metrics metrics;
    metrics.fontHeight = 12;
    metrics.screenWidth = 1280;
    metrics.icon = wxSize(32, 32);
    metrics.bx = 6;
    metrics.by = 13;
    metrics.measure = [](std::u16string_view, int, bool wrap) {
        return wrap ? wxSize(200, 26) : wxSize(150, 13);
    };
    return metrics;
}

struct LayoutCase {
    DWORD style;
    std::vector<int> ids;  // after the text (and icon)
    int focus;             // the default button
    bool onlyOk, hasCancel;
};

const LayoutCase kLayoutCases[] = {
    {MB_OK, {1}, 1, true, false},
    {MB_OKCANCEL | MB_DEFBUTTON2, {1, 2}, 2, false, true},
    {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {3, 4, 5}, 5, false, false},
    {MB_YESNOCANCEL | kBoxExtraYes | kBoxExtraNo | MB_DEFBUTTON4, {6, 12, 7, 13, 2}, 13, false, true},
    {MB_YESNO | 0x500, {6, 7}, 6, false, false},  // sixth of two: the first
    {MB_RETRYCANCEL, {4, 2}, 4, false, true},
    {8, {11, 3}, 11, false, false},
    {MB_OK | MB_HELP | MB_DEFBUTTON2, {1, 300}, 300, true, false},
    {MB_OKCANCEL | kBoxExtraYes, {1, 2}, 1, false, true},  // extras only for Yes/No boxes
    {0xE, {1}, 1, false, false},                           // an unknown type: OK alone
};

std::vector<int> ids_Of(const MsgBoxTemplate& layout) {
    std::vector<int> ids;
    for (const MsgBoxItem& item : layout.items())
        if (item.id != msgbox::kTextId && item.id != msgbox::kIconId) ids.push_back(item.id);
    return ids;
}

TEST(MessageBoxTemplate, EachButtonTypeGivesItsButtonsDefaultAndEscape) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << std::hex << "style 0x" << c.style);
        MsgBoxTemplate layout(pinned(), {});
        layout.build_Template(u"Text", c.style);
        EXPECT_EQ(ids_Of(layout), c.ids);
        EXPECT_EQ(layout.focus_Id(), c.focus);
        EXPECT_EQ(layout.only_Ok(), c.onlyOk);
        EXPECT_EQ(layout.has_Cancel(), c.hasCancel);
        int defaults = 0;
        for (const MsgBoxItem& item : layout.items())
            defaults += item.kind == ui::Ctl::DefButton;
        EXPECT_EQ(defaults, 1);
        EXPECT_EQ(layout.style(), 0x90C80880u);
    }
}

bool same(const ui::RectDlu& a, const ui::RectDlu& b) {
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
}

TEST(MessageBoxTemplate, RectanglesInDialogUnitsWithIconAndCheckBox) {
    MsgBoxTemplate layout(pinned(), [](UINT id) { return id == 4562 ? u"Nicht mehr fragen" : u""; });
    layout.build_Template(u"Frage?",
                          MB_YESNO | MB_ICONQUESTION | kBoxCheckFirst | MB_DEFBUTTON2 | MB_SYSTEMMODAL);
    struct Expected {
        int id;
        ui::Ctl kind;
        ui::RectDlu rc;
    };
    // Pixels: icon (8,8,42,42); text (56,16,268,47); row at 55, 28 high, 170 wide in a 276-wide box, so
    // x0 = 53; check box (17,95,217,123); box 276 x 131.
    const Expected expected[] = {
        {1000, ui::Ctl::Static, {5, 4, 22, 20}},   {1001, ui::Ctl::Static, {37, 9, 141, 19}},
        {6, ui::Ctl::Button, {35, 33, 54, 17}},    {7, ui::Ctl::DefButton, {94, 33, 54, 17}},
        {5555, ui::Ctl::Check, {11, 58, 133, 17}},
    };
    ASSERT_EQ(layout.items().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].id);
        const MsgBoxItem& item = layout.items()[i];
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.kind, expected[i].kind);
        EXPECT_TRUE(same(item.rc, expected[i].rc))
            << item.rc.x << "," << item.rc.y << "," << item.rc.cx << "," << item.rc.cy;
    }
    EXPECT_EQ(layout.items()[4].title, u"Nicht mehr fragen");
    EXPECT_EQ(layout.size().cx, 184);
    EXPECT_EQ(layout.size().cy, 80);
    EXPECT_EQ(layout.style(), 0x90C80882u);
    EXPECT_EQ(layout.check_Bit(), kBoxCheckFirst);
}

TEST(MessageBoxTemplate, AnIconTallerThanTheTextPutsTheRowBelowItAndLongTextsAreCut) {
    msgbox::Metrics metrics = pinned();
    metrics.measure = [](std::u16string_view, int, bool) { return wxSize(100, 13); };
    MsgBoxTemplate layout(metrics, {});
    const std::u16string longText(1500, u'x');
    layout.build_Template(longText, MB_OK | MB_ICONHAND);
    // The icon ends at 42, the text at 34: the row starts at 50 pixels, 30 dialog units.
    EXPECT_EQ(layout.items()[2].rc.y, 50 * 8 / 13);
    EXPECT_EQ(layout.items()[1].title.size(), 1023u);
}

// Runs the box on screen (intercepted) and lets the script act on it.
int run_Box(DWORD style, const std::function<void(ui::Dialog&)>& act) {
    ExpectModal<ui::Dialog> script([&](ui::Dialog& box) {
        act(box);
        return box.is_Ended() ? 0 : -7;  // -7: still open
    });
    return msgbox::show_MessageBox(nullptr, u"Eine Meldung", u"Titel", style | kBoxSilent, 0, {});
}

struct AnswerCase {
    DWORD style;
    std::vector<int> buttons;
    int escape;  // what Esc and the close box answer; -7 when they do nothing
};

const AnswerCase kAnswerCases[] = {
    {MB_OK, {1}, 1},
    {MB_OKCANCEL, {1, 2}, 2},
    {MB_ABORTRETRYIGNORE, {3, 4, 5}, -7},
    {MB_YESNOCANCEL | kBoxExtraYes | kBoxExtraNo, {6, 12, 7, 13, 2}, 2},
    {MB_YESNO, {6, 7}, -7},
    {MB_RETRYCANCEL, {4, 2}, 2},
    {8, {11, 3}, -7},
};

TEST(MessageBox, EveryButtonEscAndTheCloseBoxAnswer) {
    for (const AnswerCase& c : kAnswerCases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        for (int id : c.buttons) {
            EXPECT_EQ(
                run_Box(c.style, [id](ui::Dialog& box) { EXPECT_TRUE(ui::testing::click(box.wx(), id)); }),
                id);
        }
        EXPECT_EQ(run_Box(c.style, [](ui::Dialog& box) { box.handle_Command(2); }), c.escape);
        EXPECT_EQ(run_Box(c.style, [](ui::Dialog& box) { box.wx()->Close(); }), c.escape);
    }
    // The help button keeps the box open.
    EXPECT_EQ(run_Box(MB_OK | MB_HELP, [](ui::Dialog& box) { box.handle_Command(8); }), -7);
}

TEST(MessageBox, EachButtonSetOnScreenLaysOutWithAPicture) {
    const std::pair<DWORD, const char*> sets[] = {
        {MB_OK | MB_ICONINFORMATION, "ok"},
        {MB_OKCANCEL | MB_ICONQUESTION, "ok_cancel"},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, "abort_retry_ignore"},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION | kBoxExtraYes | kBoxExtraNo | kBoxCheckFirst, "yes_no_cancel"},
        {MB_YESNO | MB_ICONQUESTION | kBoxCheckSecond | MB_HELP, "yes_no"},
        {MB_RETRYCANCEL, "retry_cancel"},
        {8 | MB_ICONASTERISK, "extra_abort"},
    };
    for (const auto& [style, name] : sets) {
        SCOPED_TRACE(name);
        ExpectModal<ui::Dialog> script(
            [name = std::string(name)](ui::Dialog& box) {
                ui::testing::pump_Until([&] { return box.wx()->IsShownOnScreen(); });
                ui::testing::pump(std::chrono::milliseconds(100));
                EXPECT_TRUE(ui::testing::check_Layout(box.wx())) << ui::testing::dump(box.hwnd());
                EXPECT_TRUE(tavtest::check_Screenshot(box.wx(), "message_box_" + name));
                box.EndDialog(1);
                return 0;
            },
            ui::testing::ModalMode::live);
        msgbox::show_MessageBox(nullptr,
                                u"Die Datei konnte nicht gespeichert werden.\nSoll sie unter einem anderen "
                                u"Namen gespeichert werden?",
                                u"Ostrelle", style | kBoxSilent, 0, {});
    }
}

TEST(MessageBox, ATickedAnswerComesBackWithoutABoxPerTextId) {
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Velmor Morav\\default\\TavMessageBox");
    int shown = 0;
    // Ticked Yes: remembered as 6, and given back without showing anything.
    auto tickedYes = [&] {
        ++shown;
        return 6 | static_cast<int>(kBoxCheckFirst);
    };
    EXPECT_EQ(msgbox::ask_Remembered(0x1234, MB_YESNO | kBoxCheckFirst, tickedYes), 6);
    EXPECT_EQ(msgbox::get_Suppressed(0x1234), 6u);
    EXPECT_EQ(msgbox::ask_Remembered(0x1234, MB_YESNO | kBoxCheckFirst, tickedYes), 6);
    EXPECT_EQ(shown, 1);
    // Another text id is asked; a ticked Cancel remembers nothing.
    EXPECT_EQ(msgbox::ask_Remembered(0x1235, MB_YESNOCANCEL | kBoxCheckSecond,
                                     [&] {
                                         ++shown;
                                         return 2 | static_cast<int>(kBoxCheckSecond);
                                     }),
              2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(msgbox::get_Suppressed(0x1235), 0u);
    // A ticked No is remembered as No.
    EXPECT_EQ(msgbox::ask_Remembered(0x1236, MB_YESNO | kBoxCheckFirst,
                                     [] { return 7 | static_cast<int>(kBoxCheckFirst); }),
              7);
    EXPECT_EQ(msgbox::ask_Remembered(0x1236, MB_YESNO | kBoxCheckFirst, [] { return -1; }), 7);
    // The value's name is the id in lower-case hex.
    DWORD value = 0, size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\Velmor Morav\\default\\TavMessageBox", u"0x1236",
                           RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    // Without a check box nothing is read or written.
    EXPECT_EQ(msgbox::ask_Remembered(0x1234, MB_YESNO, [] { return 7; }), 7);
}

TEST(MessageBox, ATickedCheckBoxAddsItsBitToTheButton) {
    const int result = run_Box(MB_YESNO | kBoxCheckFirst, [](ui::Dialog& box) {
        EXPECT_TRUE(ui::testing::click(box.wx(), msgbox::kCheckId));
        EXPECT_FALSE(box.is_Ended());
        ui::testing::click(box.wx(), 6);
    });
    EXPECT_EQ(result, 6 | static_cast<int>(kBoxCheckFirst));
}

// The exported box with the library started: texts through the language object, the sink, balloons and a
// remembered answer.
class TavMessageBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The language library lies in the libraries' folder, apart from this test program.
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
        started_ = dlgx_App().enter();
        std::filesystem::current_path(old);
    }
    void SetUp() override { ASSERT_TRUE(started_); }
    static bool started_;
};
bool TavMessageBox::started_ = false;

// A sink that records what it hears.
struct RecordingSink : IMessageNotify {
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR caption, LONG_PTR owner) override {
        style = static_cast<DWORD>(kind);
        message = text;
        title = reinterpret_cast<const char16_t*>(caption);
        window = reinterpret_cast<HWND>(owner);
        ++calls;
        return S_OK;
    }
    IConnectionPointContainer* get_Connections() override { return nullptr; }
    DWORD style = 0;
    std::u16string message, title;
    HWND window = nullptr;
    int calls = 0;
};

TEST_F(TavMessageBox, ASinkOnlyBoxTellsTheSinkAndShowsNothing) {
    RecordingSink sink;
    const DWORD style = kBoxSinkOnly | kBoxBalloon | kBoxCheckFirst | kBoxCheckSecond | MB_YESNO | 0x20000000;
    EXPECT_EQ(TavMessageBoxW(&sink, nullptr, style, 30002, u"stamm.ged", 42), 1);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(sink.style, kBoxSinkOnly | MB_YESNO | 0x20000000u);
    EXPECT_EQ(sink.message, std::u16string(format_String(30002, u"stamm.ged", 42)));
    EXPECT_FALSE(sink.message.empty());
    EXPECT_EQ(sink.title, std::u16string(load_String(4096)));
    EXPECT_EQ(TavMessageBoxW(nullptr, nullptr, kBoxSinkOnly, 30002, u"x", 1), 1);
}

TEST_F(TavMessageBox, OnlyASingleButtonBoxBecomesABalloonBesideItsOwner) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(400, 300));
    frame->Show();
    const wxSize client = frame->GetClientSize();
    {
        ui::Balloon::Recorder balloons;
        EXPECT_EQ(TavMessageBoxW(nullptr, ui::hwnd_Of(frame), MB_OK | MB_ICONINFORMATION | kBoxBalloon, 30002,
                                 u"a.ged", 3),
                  1);
        ASSERT_EQ(balloons.balloons().size(), 1u);
        const ui::Balloon& shown = balloons.balloons()[0];
        EXPECT_EQ(shown.anchor.x, client.x / 2);
        EXPECT_EQ(shown.anchor.y, client.y / 2);
        EXPECT_EQ(shown.icon, ui::Balloon::Icon::information);
        EXPECT_EQ(shown.timeoutMs, 10000u);
        EXPECT_EQ(shown.title, std::u16string(load_String(4096)));
        // A box with more buttons is a box.
        ExpectModal<ui::Dialog> box([](ui::Dialog& d) {
            ui::testing::click(d.wx(), 7);
            return 0;
        });
        EXPECT_EQ(TavMessageBoxW(nullptr, ui::hwnd_Of(frame), MB_YESNO | kBoxBalloon, 30002, u"a.ged", 3), 7);
        EXPECT_EQ(balloons.balloons().size(), 1u);
    }
    frame->Destroy();
    ui::testing::pump();
}

TEST_F(TavMessageBox, ATickedYesAnswersSixNextTimeWithNoWindow) {
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Velmor Morav\\default\\TavMessageBox");
    {
        ExpectModal<ui::Dialog> box([](ui::Dialog& d) {
            auto* text = dynamic_cast<wxStaticText*>(ui::window_Of(d.GetDlgItem(msgbox::kTextId)));
            EXPECT_EQ(text ? ui::from_Wx(text->GetLabel()) : u"",
                      std::u16string(format_String(30002, u"b.ged", 7)));
            // The captions are the translations.
            EXPECT_EQ(ui::from_Wx(ui::window_Of(d.GetDlgItem(2))->GetLabel()),
                      std::u16string(load_String(2)));
            EXPECT_EQ(ui::from_Wx(ui::window_Of(d.GetDlgItem(6))->GetLabel()), u"Ja");
            EXPECT_EQ(std::u16string(load_String(6)), u"Ja");
            ui::testing::click(d.wx(), msgbox::kCheckId);
            ui::testing::click(d.wx(), 6);
            return 0;
        });
        EXPECT_EQ(TavMessageBoxW(nullptr, nullptr, MB_YESNOCANCEL | kBoxCheckFirst, 30002, u"b.ged", 7), 6);
    }
    // No ExpectModal: a box now would fail the test.
    EXPECT_EQ(TavMessageBoxW(nullptr, nullptr, MB_YESNOCANCEL | kBoxCheckFirst, 30002, u"b.ged", 7), 6);
}

}  // namespace
