// The key chain: the focused window's opted-in parents pre-translate keys, the nearest first; the top-level
// window ends the chain with help and label mnemonics.
#include <gtest/gtest.h>

#include "platform/ui/MessageQueue.h"
#include "platform/ui/messages.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/tests/probe_window.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>

namespace {

using ui::testing::pump;
using ui::testing::pump_Until;
using uitest::ProbeWindow;

constexpr int kName = 100, kNotes = 101, kButton = 102, kPlace = 103;
constexpr UINT kSave = 57603, kPrint = 57607;

// A frame (Esc and accelerators) over a panel (Enter, except in a multi-line field) with a name field after
// the label "&Name", a notes field, a button and a place field after "&Ort".
class KeyChain {
public:
    KeyChain() : frame_(new wxFrame(nullptr, wxID_ANY, "keys")) {
        auto* panel = new wxPanel(frame_);
        auto* rows = new wxBoxSizer(wxVERTICAL);
        rows->Add(new wxStaticText(panel, wxID_ANY, "&Name"));
        rows->Add(new wxTextCtrl(panel, kName));
        rows->Add(new wxTextCtrl(panel, kNotes, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE));
        rows->Add(new wxButton(panel, kButton, "Knopf"));
        rows->Add(new wxStaticText(panel, wxID_ANY, "&Ort"));
        rows->Add(new wxTextCtrl(panel, kPlace));
        panel->SetSizer(rows);
        frameProbe_ = std::make_unique<ProbeWindow>(frame_);
        panelProbe_ = std::make_unique<ProbeWindow>(panel);
        frameProbe_->enable_KeyChain();
        panelProbe_->enable_KeyChain();
        const ui::Accel accels[] = {{ui::FCONTROL, 'S', kSave}, {ui::FCONTROL, 'P', kPrint}};
        ui::AccelTable table(accels);
        frameProbe_->keys = [this, table](ui::KeyMsg& key) {
            log += "frame ";
            if (key.vk == VK_ESCAPE) return true;
            if (UINT command = table.translate(key)) {
                frameProbe_->execute_Command(command);
                return true;
            }
            return false;
        };
        panelProbe_->keys = [this](ui::KeyMsg& key) {
            log += "panel ";
            if (key.vk != VK_RETURN) return false;
            return !ui::window_Of(key.target)->HasFlag(wxTE_MULTILINE);
        };
        frameProbe_->commands().on(kSave, [this] { log += "save "; });
        frameProbe_->commands().on(kPrint, [this] { log += "print "; });
        frameProbe_->commands().on_update(kPrint, [](ui::CmdUI& state) { state.Enable(false); });
        frame_->Bind(wxEVT_HELP, [this](wxHelpEvent& event) {
            log += "help(" + std::to_string(ui::WxIds::to_Control(event.GetId())) + ") ";
        });
        frame_->Show();
        frame_->Raise();
        pump();
    }
    ~KeyChain() {
        panelProbe_.reset();
        frameProbe_.reset();
        frame_->Destroy();
        pump();
    }

    wxWindow* control(int id) { return ui::testing::find_Control(frame_, id); }

    // A key pressed in the control: what wx sends first, climbing from the control. True: consumed.
    bool press(int id, int code, int modifiers) {
        wxWindow* target = control(id);
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        key.m_altDown = (modifiers & wxMOD_ALT) != 0;
        key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        key.SetEventObject(target);
        return target->GetEventHandler()->ProcessEvent(key);
    }

    wxFrame* frame_;
    std::unique_ptr<ProbeWindow> frameProbe_, panelProbe_;
    std::string log;
};

TEST(KeyChain, EachKeyGoesUpTheChainUntilOneConsumesIt) {
    struct Case {
        int focus;
        int code;
        int modifiers;
        const char* log;
        bool consumed;
    };
    const Case cases[] = {
        {kName, WXK_RETURN, 0, "panel ", true},
        {kNotes, WXK_RETURN, 0, "panel frame ", false},  // the field takes the new line
        {kButton, WXK_ESCAPE, 0, "panel frame ", true},
        {kName, 'A', 0, "panel frame ", false},
        {kName, WXK_F1, 0, "panel frame help(100) ", true},
        {kNotes, 'S', wxMOD_CONTROL, "panel frame save ", true},
        {kNotes, 'P', wxMOD_CONTROL, "panel frame ", true},  // a disabled command runs nothing
        {kButton, 'N', wxMOD_ALT, "panel frame ", true},
        {kName, 'Q', wxMOD_ALT, "panel frame ", false},  // no label has Q
    };
    KeyChain chain;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus << " " << c.code << " " << c.modifiers);
        chain.log.clear();
        EXPECT_EQ(chain.press(c.focus, c.code, c.modifiers), c.consumed);
        EXPECT_EQ(chain.log, c.log);
    }
}

// Where the toolkit's help event finds no handler, the help key sends the help command (ID_HELP) to the
// innermost window around the focus that handles it: a dialog's page before the dialog.
TEST(KeyChain, HelpKeyGivesTheHelpCommandToTheInnermostWindowThatHandlesIt) {
    constexpr UINT kHelp = 0xE146;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "help");
    auto* dialog = new wxPanel(frame);
    auto* page = new wxPanel(dialog);
    new wxTextCtrl(page, kName);
    std::string log;
    {
        ProbeWindow frameProbe(frame), dialogProbe(dialog), pageProbe(page);
        frameProbe.enable_KeyChain();
        dialogProbe.commands().on(kHelp, [&] { log += "dialog "; });
        frame->Show();
        pump();
        const auto press_F1 = [&] {
            wxWindow* target = ui::testing::find_Control(frame, kName);
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_F1;
            key.SetEventObject(target);
            return target->GetEventHandler()->ProcessEvent(key);
        };
        EXPECT_TRUE(press_F1());
        EXPECT_EQ(log, "dialog ");
        pageProbe.commands().on(kHelp, [&] { log += "page "; });
        log.clear();
        EXPECT_TRUE(press_F1());
        EXPECT_EQ(log, "page ");
    }
    frame->Destroy();
    pump();
}

TEST(KeyChain, AltAndALabelsMnemonicFocusTheFieldAfterTheLabel) {
    KeyChain chain;
    chain.control(kButton)->SetFocus();
    chain.press(kButton, 'N', wxMOD_ALT);
    EXPECT_TRUE(pump_Until([&] { return wxWindow::FindFocus() == chain.control(kName); }));
    chain.press(kName, 'O', wxMOD_ALT);
    EXPECT_TRUE(pump_Until([&] { return wxWindow::FindFocus() == chain.control(kPlace); }));
}

TEST(KeyChain, RealKeysFromTheToolkitTakeTheSameWay) {
    KeyChain chain;
    ASSERT_TRUE(pump_Until([&] { return chain.frame_->IsActive(); }));
    chain.control(kButton)->SetFocus();
    ASSERT_TRUE(pump_Until([&] { return wxWindow::FindFocus() == chain.control(kButton); }));
    wxUIActionSimulator simulator;
    simulator.Char('n', wxMOD_ALT);
    EXPECT_TRUE(pump_Until([&] { return wxWindow::FindFocus() == chain.control(kName); }));
    // Alt itself comes first, as Win32's VK_MENU does.
    EXPECT_EQ(chain.log, "panel frame panel frame ");
    chain.log.clear();
    simulator.Char(WXK_RETURN);
    EXPECT_TRUE(pump_Until([&] { return !chain.log.empty(); }));
    pump();
    EXPECT_EQ(chain.log, "panel ");
}

}  // namespace
