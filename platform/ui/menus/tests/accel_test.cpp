// Accelerator tables: the dialog library's keys, from key messages and from wx key events, and a frame's
// keys split between its menu items and its accelerator table.
#include <gtest/gtest.h>
#include <wx/event.h>

#include <memory>

#include "platform/com/hresult.h"
#include "platform/ui/Keys.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/menus/AccelTable.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/tests/fixtures.h"
#include "platform/ui/messages.h"
#include "platform/win/error.h"

namespace {

struct Key {
    BYTE mods;
    UINT vk;
};

ui::KeyMsg key_Msg(Key key) {
    ui::KeyMsg msg;
    msg.ctrl = (key.mods & FCONTROL) != 0;
    msg.shift = (key.mods & FSHIFT) != 0;
    msg.alt = (key.mods & FALT) != 0;
    msg.message = msg.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.vk = key.vk;
    return msg;
}

wxKeyEvent wx_Key(int code, BYTE mods) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = code;
    event.SetControlDown((mods & FCONTROL) != 0);
    event.SetShiftDown((mods & FSHIFT) != 0);
    event.SetAltDown((mods & FALT) != 0);
    return event;
}

ui::AccelTable dialog_Keys() {
    auto table = ui::AccelTable::load(nullptr, uitest::kDialogKeys);
    EXPECT_TRUE(table.has_value());
    return table.value_or(ui::AccelTable());
}

TEST(DialogKeys, EveryKeyOfTheTableGivesItsCommand) {
    const ui::AccelTable table = dialog_Keys();
    ASSERT_EQ(table.entries().size(), 25u);
    struct Case {
        Key key;
        UINT command;
    };
    const Case cases[] = {
        {{FCONTROL, 'D'}, 8041},
        {{0, VK_CLEAR}, 16700},
        {{FCONTROL, 'I'}, 16682},
        {{FCONTROL, 'C'}, 57634},
        {{FCONTROL, VK_INSERT}, 57634},
        {{FSHIFT, VK_DELETE}, 57635},
        {{FCONTROL, 'X'}, 57635},
        {{0, VK_F3}, 57636},
        {{FCONTROL, 'F'}, 57636},
        {{FCONTROL, 'V'}, 57637},
        {{FSHIFT, VK_INSERT}, 57637},
        {{FALT, VK_BACK}, 57643},
        {{FCONTROL, 'Z'}, 57643},
        {{FCONTROL, 'N'}, 57600},
        {{FCONTROL, 'O'}, 57601},
        {{FCONTROL, 'P'}, 57607},
        {{FCONTROL, 'S'}, 57603},
        {{0, VK_F1}, 57670},
        {{0, VK_DIVIDE}, 16672},
        {{FSHIFT, VK_F6}, 16679},
        {{0, VK_F6}, 16678},
        {{0, VK_ADD}, 16792},
        {{0, VK_SUBTRACT}, 16793},
        {{0, VK_ESCAPE}, 2},
        {{0, VK_RETURN}, 1},
        // Modifiers must match exactly; keys outside the table give nothing.
        {{0, 'C'}, 0},
        {{FCONTROL | FSHIFT, 'C'}, 0},
        {{FSHIFT, VK_ESCAPE}, 0},
        {{FCONTROL, VK_DELETE}, 0},
        {{0, VK_BACK}, 0},
        {{FCONTROL, VK_DIVIDE}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mods " + std::to_string(c.key.mods) + " key " + std::to_string(c.key.vk));
        EXPECT_EQ(table.translate(key_Msg(c.key)), c.command);
    }
    ui::KeyMsg up = key_Msg({FCONTROL, 'C'});
    up.message = WM_KEYUP;
    EXPECT_EQ(table.translate(up), 0u);
}

// The keys as the toolkit reports them reach the same commands; the numeric pad keys had no virtual key.
TEST(DialogKeys, ToolkitKeysReachTheirCommands) {
    const ui::AccelTable table = dialog_Keys();
    struct Case {
        int code;
        BYTE mods;
        UINT command;
    };
    const Case cases[] = {
        {'c', FCONTROL, 57634},
        {WXK_INSERT, FCONTROL, 57634},
        {WXK_NUMPAD_INSERT, FCONTROL, 57634},
        {WXK_NUMPAD_DIVIDE, 0, 16672},
        {WXK_NUMPAD_ADD, 0, 16792},
        {WXK_NUMPAD_SUBTRACT, 0, 16793},
        {WXK_CLEAR, 0, 16700},
        {WXK_NUMPAD_BEGIN, 0, 16700},
        {WXK_ESCAPE, 0, 2},
        {WXK_RETURN, 0, 1},
        {WXK_NUMPAD_ENTER, 0, 1},
        {WXK_F6, FSHIFT, 16679},
        {WXK_BACK, FALT, 57643},
        {'/', 0, 0},
        {WXK_NUMPAD_MULTIPLY, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wx key " + std::to_string(c.code));
        EXPECT_EQ(table.translate(ui::to_KeyMsg(wx_Key(c.code, c.mods), nullptr)), c.command);
    }
}

TEST(DialogKeys, MissingTableIsReported) {
    EXPECT_FALSE(ui::AccelTable::load(nullptr, 4711).has_value());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// The frame menu's items show the first key of their command; every other key of the table goes into the
// frame's accelerator table (the frame menu has no edit items, so Ctrl+C and Ctrl+Insert both go there).
TEST(FrameKeys, KeysNoMenuItemShowsGoToTheFrameTable) {
    const ui::AccelTable keys = *ui::AccelTable::load(nullptr, uitest::kFrameMenu);
    EXPECT_EQ(keys.key_Label(57600), "Ctrl+N");
    EXPECT_EQ(keys.key_Label(57634), "Ctrl+C");
    EXPECT_EQ(keys.key_Label(57665), "");

    HMENU menu = ui::LoadMenu(nullptr, uitest::kFrameMenu);
    const wxAcceleratorTable frame = keys.frame_Keys(menu);
    struct Case {
        int code;
        BYTE mods;
        int command;  // -1: not in the frame table
    };
    const Case cases[] = {
        {'N', FCONTROL, -1},     {'O', FCONTROL, -1},           {'S', FCONTROL, 57603},
        {'C', FCONTROL, 57634},  {WXK_INSERT, FCONTROL, 57634}, {WXK_BACK, FALT, 57643},
        {WXK_F6, FSHIFT, 57681}, {WXK_ESCAPE, 0, 16703},        {'Q', FCONTROL, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wx key " + std::to_string(c.code));
        const int command = frame.GetCommand(wx_Key(c.code, c.mods));
        EXPECT_EQ(command == -1 ? -1 : ui::WxIds::to_Control(command), c.command);
    }
    ui::DestroyMenu(menu);
}

}  // namespace
