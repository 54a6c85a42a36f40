// Menus by handle: the frame menu loaded from its table, read and changed by position and by command, with
// built wx menus following every change; handles of destroyed menus are refused for good.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/menus/AccelTable.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/WxMenus.h"
#include "platform/ui/menus/tests/fixtures.h"
#include "platform/ui/menus/tests/menu_check.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/error.h"

namespace {

using uitest::expect_Built;
using uitest::lines_Of;
using Lines = std::vector<std::string>;

// The frame menu, loaded; destroyed at the end.
class FrameMenu : public ::testing::Test {
protected:
    // The test body is skipped when the load fails, but TearDown still runs, with menu null.
    void SetUp() override {
        menu = ui::LoadMenu(nullptr, uitest::kFrameMenu);
        ASSERT_NE(menu, nullptr);
        // This handle belongs to the loaded menu and is destroyed with it, so TearDown destroys
        // just the top one.
        file = ui::GetSubMenu(menu, 0);
    }
    void TearDown() override {
        if (ui::IsMenu(menu)) ui::DestroyMenu(menu);
    }
    HMENU menu = nullptr;
    HMENU file = nullptr;
};

// Checks the loaded menu against the resource table, first level by level through positions, then
// through command ids from the top. The grayed item's state has to equal MF_GRAYED exactly, so no
// other flag may be set on a plain command. An unknown command answers -1 as a state and leaves
// its reason in the last error.
TEST_F(FrameMenu, ReadsAsItsTableByPositionAndByCommand) {
    EXPECT_EQ(lines_Of(menu),
              (Lines{"popup 0x300e (8)", "popup 0x3000 (2)", "popup 0x3010 (5)", "popup 0x3012 (7)"}));
    EXPECT_EQ(lines_Of(file),
              (Lines{"57600 &Neu\tStrg+N", "57601 Ö&ffnen...\tStrg+O", "-", "57606 Drucker&einrichtung...",
                     "-", "57616 Letzte Datei grayed", "-", "57665 &Beenden"}));
    HMENU view = ui::GetSubMenu(menu, 1);
    EXPECT_EQ(lines_Of(view), (Lines{"popup 0x3013 (1)", "59393 S&tatusleiste"}));
    EXPECT_EQ(lines_Of(ui::GetSubMenu(view, 0)), (Lines{"16649 "}));
    EXPECT_EQ(ui::GetMenuItemID(menu, 0), static_cast<UINT>(-1));  // a popup
    EXPECT_EQ(ui::GetMenuItemID(file, 2), 0u);                     // a separator
    EXPECT_EQ(ui::GetSubMenu(file, 0), nullptr);

    // By command, sub-menus at any depth are searched.
    EXPECT_EQ(ui::GetMenuState(menu, 57616, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(ui::get_MenuString(menu, 16815, MF_BYCOMMAND), u"&Dank");
    EXPECT_EQ(ui::get_MenuString(menu, 16778, MF_BYCOMMAND), u"&MAC ®");
    EXPECT_EQ(ui::GetMenuState(menu, 4711, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));

    std::unique_ptr<wxMenu> built(ui::build_Menu(menu));
    expect_Built(menu, built.get());
}

// Each step changes the file menu; the menu then reads as given, and a wx menu built before the first
// step (and its sub-menus) shows the same.
TEST_F(FrameMenu, ChangesReachTheModelAndTheBuiltMenuAlike) {
    // Built once, before any step, and compared after every one: a step passes only if the change
    // itself reached this wx menu. Building afresh in the loop would hide a menu that had stopped
    // following.
    std::unique_ptr<wxMenu> built(ui::build_Menu(file));
    // A popup's handle travels in the parameter that otherwise carries the command id, hence the
    // cast.
    const auto popup = [](HMENU sub) { return reinterpret_cast<UINT_PTR>(sub); };
    // Starts as a menu of its own with one item. The step that inserts it makes it part of the
    // file menu, and the last step destroys it along with the popup entry, so the test does not
    // destroy it itself.
    HMENU languages = ui::CreatePopupMenu();
    ui::AppendMenuW(languages, MF_STRING, 16813, u"&Deutsch");
    // The answer is a DWORD because the calls differ: modify, insert, append, delete and remove
    // answer TRUE, while enable and check answer the item's former flag, such as MF_GRAYED or
    // MF_CHECKED.
    struct Step {
        const char* what;
        std::function<DWORD()> change;
        DWORD answer;
        Lines lines;
    };
    // The steps build on one another, so their order is fixed and a position means the place left
    // by the steps before. For example, "delete by position" removes item 3, the first of two
    // neighbouring separators, which stands there because 57602 was inserted at position 1
    // earlier. A step added in the middle changes the expected lines of every step after it.
    const Step steps[] = {
        {"modify a text",
         [&] { return ui::ModifyMenuW(file, 0, MF_BYPOSITION, 57600, u"&Neu anlegen\tStrg+N"); },
         TRUE,
         {"57600 &Neu anlegen\tStrg+N", "57601 Ö&ffnen...\tStrg+O", "-", "57606 Drucker&einrichtung...", "-",
          "57616 Letzte Datei grayed", "-", "57665 &Beenden"}},
        {"a command becomes a separator",
         [&] { return ui::ModifyMenuW(file, 3, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr); },
         TRUE,
         {"57600 &Neu anlegen\tStrg+N", "57601 Ö&ffnen...\tStrg+O", "-", "-", "-",
          "57616 Letzte Datei grayed", "-", "57665 &Beenden"}},
        {"a separator becomes a command",
         [&] { return ui::ModifyMenuW(file, 4, MF_BYPOSITION, 57603, u"S&peichern\tStrg+S"); },
         TRUE,
         {"57600 &Neu anlegen\tStrg+N", "57601 Ö&ffnen...\tStrg+O", "-", "-", "57603 S&peichern\tStrg+S",
          "57616 Letzte Datei grayed", "-", "57665 &Beenden"}},
        {"insert by position",
         [&] { return ui::InsertMenuW(file, 1, MF_BYPOSITION | MF_GRAYED, 57602, u"&Schließen"); },
         TRUE,
         {"57600 &Neu anlegen\tStrg+N", "57602 &Schließen grayed", "57601 Ö&ffnen...\tStrg+O", "-", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei grayed", "-", "57665 &Beenden"}},
        {"insert before a command",
         [&] { return ui::InsertMenuW(file, 57665, MF_BYCOMMAND, 57604, u"Speichern &unter..."); },
         TRUE,
         {"57600 &Neu anlegen\tStrg+N", "57602 &Schließen grayed", "57601 Ö&ffnen...\tStrg+O", "-", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei grayed", "-", "57604 Speichern &unter...",
          "57665 &Beenden"}},
        {"append checked",
         [&] { return ui::AppendMenuW(file, MF_CHECKED, 16644, u"&Personen"); },
         TRUE,
         {"57600 &Neu anlegen\tStrg+N", "57602 &Schließen grayed", "57601 Ö&ffnen...\tStrg+O", "-", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei grayed", "-", "57604 Speichern &unter...",
          "57665 &Beenden", "16644 &Personen checked"}},
        {"delete by position",
         [&] { return ui::DeleteMenu(file, 3, MF_BYPOSITION); },
         TRUE,
         {"57600 &Neu anlegen\tStrg+N", "57602 &Schließen grayed", "57601 Ö&ffnen...\tStrg+O", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei grayed", "-", "57604 Speichern &unter...",
          "57665 &Beenden", "16644 &Personen checked"}},
        {"remove by command",
         [&] { return ui::RemoveMenu(file, 57602, MF_BYCOMMAND); },
         TRUE,
         {"57600 &Neu anlegen\tStrg+N", "57601 Ö&ffnen...\tStrg+O", "-", "57603 S&peichern\tStrg+S",
          "57616 Letzte Datei grayed", "-", "57604 Speichern &unter...", "57665 &Beenden",
          "16644 &Personen checked"}},
        {"enable by command answers the old state",
         [&] { return ui::EnableMenuItem(file, 57616, MF_BYCOMMAND | MF_ENABLED); },
         MF_GRAYED,
         {"57600 &Neu anlegen\tStrg+N", "57601 Ö&ffnen...\tStrg+O", "-", "57603 S&peichern\tStrg+S",
          "57616 Letzte Datei", "-", "57604 Speichern &unter...", "57665 &Beenden",
          "16644 &Personen checked"}},
        {"gray by position",
         [&] { return ui::EnableMenuItem(file, 0, MF_BYPOSITION | MF_GRAYED); },
         MF_ENABLED,
         {"57600 &Neu anlegen\tStrg+N grayed", "57601 Ö&ffnen...\tStrg+O", "-", "57603 S&peichern\tStrg+S",
          "57616 Letzte Datei", "-", "57604 Speichern &unter...", "57665 &Beenden",
          "16644 &Personen checked"}},
        {"check by position",
         [&] { return ui::CheckMenuItem(file, 1, MF_BYPOSITION | MF_CHECKED); },
         MF_UNCHECKED,
         {"57600 &Neu anlegen\tStrg+N grayed", "57601 Ö&ffnen...\tStrg+O checked", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei", "-", "57604 Speichern &unter...",
          "57665 &Beenden", "16644 &Personen checked"}},
        {"uncheck by command",
         [&] { return ui::CheckMenuItem(file, 16644, MF_BYCOMMAND | MF_UNCHECKED); },
         MF_CHECKED,
         {"57600 &Neu anlegen\tStrg+N grayed", "57601 Ö&ffnen...\tStrg+O checked", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei", "-", "57604 Speichern &unter...",
          "57665 &Beenden", "16644 &Personen"}},
        {"insert a popup",
         [&] { return ui::InsertMenuW(file, 0, MF_BYPOSITION | MF_POPUP, popup(languages), u"0x301e"); },
         TRUE,
         {"popup 0x301e (1)", "57600 &Neu anlegen\tStrg+N grayed", "57601 Ö&ffnen...\tStrg+O checked", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei", "-", "57604 Speichern &unter...",
          "57665 &Beenden", "16644 &Personen"}},
        {"change inside the popup",
         [&] { return ui::AppendMenuW(languages, MF_STRING, 16814, u"&English"); },
         TRUE,
         {"popup 0x301e (2)", "57600 &Neu anlegen\tStrg+N grayed", "57601 Ö&ffnen...\tStrg+O checked", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei", "-", "57604 Speichern &unter...",
          "57665 &Beenden", "16644 &Personen"}},
        {"relabel the popup, keeping it",
         [&] { return ui::ModifyMenuW(file, 0, MF_BYPOSITION | MF_POPUP, popup(languages), u"&Sprache"); },
         TRUE,
         {"popup &Sprache (2)", "57600 &Neu anlegen\tStrg+N grayed", "57601 Ö&ffnen...\tStrg+O checked", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei", "-", "57604 Speichern &unter...",
          "57665 &Beenden", "16644 &Personen"}},
        {"a popup becomes a command",
         [&] { return ui::ModifyMenuW(file, 0, MF_BYPOSITION, 16813, u"&Deutsch"); },
         TRUE,
         {"16813 &Deutsch", "57600 &Neu anlegen\tStrg+N grayed", "57601 Ö&ffnen...\tStrg+O checked", "-",
          "57603 S&peichern\tStrg+S", "57616 Letzte Datei", "-", "57604 Speichern &unter...",
          "57665 &Beenden", "16644 &Personen"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.change(), step.answer);
        // The menu is checked first, against the written lines; the wx menu is then compared with
        // the menu. A failure in just the second check therefore points to the following, not to
        // the menu call.
        EXPECT_EQ(lines_Of(file), step.lines);
        expect_Built(file, built.get());
    }
    // The relabel step passed the same handle again and the sub-menu had to survive that;
    // replacing the popup by a command is what ends it.
    EXPECT_FALSE(ui::IsMenu(languages)) << "the replaced popup's sub-menu is destroyed";
}

// Refused calls have to answer FALSE, set the matching error and leave the menu as it was. The
// loop cases matter because code that walks into sub-menus, such as a search by command or
// expect_Built, would not come to an end in a menu that contains itself.
TEST_F(FrameMenu, RefusesWhatNamesNoItemOrWouldLoop) {
    HMENU extras = ui::GetSubMenu(menu, 2);
    const auto popup = [](HMENU sub) { return reinterpret_cast<UINT_PTR>(sub); };
    struct Case {
        const char* what;
        std::function<BOOL()> call;
        LONG error;
    };
    // The file menu has items 0 to 7, so position 8 is the first one past the end. The second loop
    // is indirect: the frame menu holds extras, extras holds the popup at its position 0, and
    // appending the frame menu there would close the circle.
    const Case cases[] = {
        {"position past the end", [&] { return ui::ModifyMenuW(file, 8, MF_BYPOSITION, 1, u"x"); },
         ERROR_MENU_ITEM_NOT_FOUND},
        {"unknown command", [&] { return ui::DeleteMenu(menu, 4711, MF_BYCOMMAND); },
         ERROR_MENU_ITEM_NOT_FOUND},
        {"a menu inside itself", [&] { return ui::AppendMenuW(file, MF_POPUP, popup(file), u"x"); },
         ERROR_INVALID_MENU_HANDLE},
        {"a menu inside its own sub-menu",
         [&] { return ui::AppendMenuW(ui::GetSubMenu(extras, 0), MF_POPUP, popup(menu), u"x"); },
         ERROR_INVALID_MENU_HANDLE},
        {"a popup that is no menu", [&] { return ui::AppendMenuW(file, MF_POPUP, 12345, u"x"); },
         ERROR_INVALID_MENU_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what an earlier case left, so the error read below can only come from this call.
        // Without it, a call that set no error could pass on the previous case's code.
        SetLastError(0);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    }
    // Still the eight items of the resource: the refused appends left no half-made entry behind.
    // The next two lines ask for the positions just outside either end, 8 and -1.
    EXPECT_EQ(ui::GetMenuItemCount(file), 8);
    EXPECT_EQ(ui::GetMenuItemID(file, 8), static_cast<UINT>(-1));
    EXPECT_EQ(ui::GetMenuItemID(file, -1), static_cast<UINT>(-1));
    EXPECT_EQ(ui::LoadMenu(nullptr, 4711), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// Labels are held whole: no text is cut at a buffer's size on its way into the menu or the wx label.
TEST_F(FrameMenu, LongTextsStayWhole) {
    std::unique_ptr<wxMenu> built(ui::build_Menu(file));
    // 3000 + 4 characters stand before the tab and 7 from the tab on, so the menu text has 3011
    // characters and the wx label 3004.
    const std::u16string text = std::u16string(3000, u'x') + u"Ende\tStrg+N";
    ASSERT_TRUE(ui::ModifyMenuW(file, 0, MF_BYPOSITION, 57600, text.c_str()));
    EXPECT_EQ(ui::get_MenuString(file, 57600, MF_BYCOMMAND), text);
    // With no buffer the call answers the full length, 3011, which lets a caller size its buffer
    // first.
    EXPECT_EQ(ui::GetMenuStringW(file, 0, nullptr, 0, MF_BYPOSITION), static_cast<int>(text.size()));
    // Filled with question marks so that the terminator has to be written to be seen. Of 1024
    // places, 1023 take text and the last takes the zero, and the answer counts the text alone.
    std::u16string buffer(1024, u'?');
    EXPECT_EQ(ui::GetMenuStringW(file, 0, buffer.data(), 1024, MF_BYPOSITION), 1023);
    EXPECT_EQ(buffer.substr(0, 1023), text.substr(0, 1023));
    EXPECT_EQ(buffer[1023], u'\0');
    // The label was changed after the wx menu was built, so this also shows that a long text gets
    // through when the wx menu follows a change.
    EXPECT_EQ(built->FindItemByPosition(0)->GetItemLabel().length(), 3004u);
    EXPECT_TRUE(built->FindItemByPosition(0)->GetItemLabel().EndsWith("xEnde"));
}

// A destroyed menu's handle is refused by every call from then on, its sub-menus' too, and no later menu
// gets any of them: a record kept by handle never mistakes a new menu for an old one.
TEST(MenuHandles, DestroyedHandlesAreRefusedAndNeverGivenOutAgain) {
    // The sub-menu's handle and a wx menu built from it are taken before the destroy, as both are
    // needed afterwards: one has to be refused, the other has to keep its items.
    HMENU menu = ui::LoadMenu(nullptr, uitest::kFrameMenu);
    HMENU file = ui::GetSubMenu(menu, 0);
    std::unique_ptr<wxMenu> built(ui::build_Menu(file));
    ASSERT_TRUE(ui::DestroyMenu(menu));
    // Both handles went with the single DestroyMenu above, the sub-menu's through its parent. The
    // failure answers differ by call: -1 for the count and for enabling, FALSE for append and
    // destroy, null for building.
    for (HMENU gone : {menu, file}) {
        EXPECT_FALSE(ui::IsMenu(gone));
        EXPECT_EQ(ui::GetMenuItemCount(gone), -1);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
        EXPECT_FALSE(ui::AppendMenuW(gone, MF_STRING, 1, u"x"));
        EXPECT_EQ(ui::EnableMenuItem(gone, 0, MF_BYPOSITION), static_cast<DWORD>(-1));
        EXPECT_FALSE(ui::DestroyMenu(gone));
        EXPECT_EQ(ui::build_Menu(gone), nullptr);
    }
    // What was built stays as it was.
    EXPECT_EQ(built->GetMenuItemCount(), 8u);

    // Starts with the two destroyed handles, so a new menu that got one of them would fail as
    // well.
    std::set<HMENU> seen{menu, file};
    for (int i = 0; i < 2000; ++i) {
        // Alternates the two ways of creating a menu, so their handles are also checked against
        // each other. Each menu is destroyed before the next is created, which is when a plain
        // allocator would be most likely to hand the same value out again.
        HMENU fresh = i % 2 ? ui::CreateMenu() : ui::CreatePopupMenu();
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(seen.insert(fresh).second) << "handle given out twice";
        // Records that keep handles as 32-bit values tell them apart too.
        EXPECT_LE(reinterpret_cast<std::uintptr_t>(fresh), 0xFFFFFFFFu);
        ui::DestroyMenu(fresh);
    }
    EXPECT_FALSE(ui::IsMenu(nullptr));
}

// A menu bar shows the menu's popups and follows changes of the top level; frame keys label the items.
TEST_F(FrameMenu, FrameMenuBarFollowsAndShowsTheTableKeys) {
    auto keys = std::make_shared<const ui::AccelTable>(*ui::AccelTable::load(nullptr, uitest::kFrameMenu));
    // A wx top-level window is not deleted by its creator: Destroy at the end schedules the
    // deletion, and the pump after it lets that happen.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Quivet");
    ASSERT_TRUE(ui::set_FrameMenu(frame, menu, keys));
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "0x300e");
    // Items show the table's key, never the resource's; a command without a key shows none.
    const wxMenu* fileMenu = bar->GetMenu(0);
    EXPECT_EQ(fileMenu->FindItemByPosition(0)->GetItemLabel(), "&Neu\tCtrl+N");
    // FromUTF8 is needed for the umlaut, as a plain narrow literal would be converted by the
    // current locale. The resource text says "Strg+O"; the label has to carry the table's "Ctrl+O"
    // in its place.
    EXPECT_EQ(fileMenu->FindItemByPosition(1)->GetItemLabel(), wxString::FromUTF8("Ö&ffnen...\tCtrl+O"));
    EXPECT_EQ(fileMenu->FindItemByPosition(3)->GetItemLabel(), "Drucker&einrichtung...");
    frame->SetSize(640, 300);
    frame->Show();
    ui::testing::pump();
    EXPECT_TRUE(tavtest::check_Screenshot(frame, "menu bar 8942"));

    // Passing the popup's own sub-menu handle again changes the label and keeps the sub-menu,
    // which the comparison further down still reads.
    ASSERT_TRUE(ui::ModifyMenuW(menu, 1, MF_BYPOSITION | MF_POPUP,
                                reinterpret_cast<UINT_PTR>(ui::GetSubMenu(menu, 1)), u"&Ansicht"));
    EXPECT_EQ(bar->GetMenuLabel(1), "&Ansicht");
    ui::EnableMenuItem(menu, 2, MF_BYPOSITION | MF_GRAYED);
    EXPECT_FALSE(bar->IsEnabledTop(2));
    // From here on the counts differ: the menu has five top-level items and the bar four. A
    // position in the menu therefore need not be the same position in the bar.
    ui::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);  // no place in a bar
    EXPECT_EQ(bar->GetMenuCount(), 4u);
    // The popup relabelled above moves from position 1 to 0 in both the menu and the bar.
    ui::DeleteMenu(menu, 0, MF_BYPOSITION);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Ansicht");
    // expect_Built wants labels without a key, while this bar was built with the key table. It
    // fits here because neither 59393 nor 16649 has a key in that table; the file menu would fail
    // with "&Neu\tCtrl+N".
    expect_Built(ui::GetSubMenu(menu, 0), bar->GetMenu(0));
    frame->Destroy();
    ui::testing::pump();
}

// With the frame toolbar's images registered, a menu item whose command is a button of it shows that
// button's image (the strip gives each button a colour of its own); other items show none.
TEST_F(FrameMenu, ItemsOfToolbarCommandsShowTheButtonImage) {
    // The images are registered before the menu is built, so they are there when its items are
    // made.
    ui::CommandImages::instance().add_Toolbar(nullptr, static_cast<int>(uitest::kFrameMenu));
    std::unique_ptr<wxMenu> built(ui::build_Menu(file));
    struct Case {
        int pos;
        const char* colour;  // "" for no image
    };
    // Positions 0, 1 and 7 are the commands 57600, 57601 and 57665, which are buttons of the
    // toolbar; 3 and 5 are 57606 and 57616, which are not.
    const Case cases[] = {{0, "#c00000"}, {1, "#00a000"}, {7, "#f08000"}, {3, ""}, {5, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.pos));
        const wxBitmapBundle image = built->FindItemByPosition(static_cast<size_t>(c.pos))->GetBitmapBundle();
        // An empty colour string begins with the zero character, so the right side is false
        // exactly for the cases that expect no image.
        ASSERT_EQ(image.IsOk(), *c.colour != 0);
        if (!image.IsOk()) continue;
        // Asks for the size the toolbar's images have, 16 by 16, and compares the pixel at its
        // middle, which tells the buttons apart by their colours.
        const wxImage pixels = image.GetBitmap(wxSize(16, 16)).ConvertToImage();
        EXPECT_EQ(wxColour(pixels.GetRed(8, 8), pixels.GetGreen(8, 8), pixels.GetBlue(8, 8)),
                  wxColour(c.colour));
    }
}

}  // namespace
