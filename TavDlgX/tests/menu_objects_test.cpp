// Menus as objects: labels from the texts, items with their states, the lists of items, context menus.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/menus/CommandIcon.h"
#include "TavDlgX/menus/MenuObjects.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/ICommandItem.h"
#include "model/ICommandItems.h"
#include "model/ICommandTarget.h"
#include "model/IEnumCommandItems.h"
#include "model/IEnumObjectInfo.h"
#include "model/IIconSource.h"
#include "model/IObjectSequence.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/text/text.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/tests/probe_window.h"
#include "streams/stringable.h"

namespace {

// A menu bar with one popup: a popup named by text id 0x300e, a separator, two commands and a popup whose
// label is no number.
struct TestMenu {
    // The handles form a tree rooted at bar once the constructor has run. The struct has no
    // destructor, so a test destroys bar itself, or hands it to an object that does, and the
    // attached popups go with it.
    HMENU bar = ui::CreateMenu();
    HMENU popup = ui::CreatePopupMenu();
    HMENU numbered = ui::CreatePopupMenu();
    HMENU named = ui::CreatePopupMenu();
    TestMenu() {
        // The resulting positions in popup are 0 numbered, 1 separator, 2 command 57634, 3 command
        // 57637 and 4 named. Menu calls by position use these; the item lists count from 1, so
        // 57634 is item 3 there.
        ui::AppendMenuW(numbered, MF_STRING, 32801, u"x");
        ui::AppendMenuW(named, MF_STRING, 32802, u"y");
        ui::AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(numbered), u"0x300e");
        ui::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        ui::AppendMenuW(popup, MF_STRING, 57634, u"&Kopieren");
        ui::AppendMenuW(popup, MF_STRING, 57637, u"&Einfügen");
        ui::AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(named), u"Weitere");
        ui::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"0x3000");
    }
};

// Reads by position because popups and separators have no command id to look up. A missing string
// gives "?", which shows up as a failed comparison.
std::u16string label(HMENU menu, int pos) {
    return ui::get_MenuString(menu, static_cast<UINT>(pos), MF_BYPOSITION).value_or(u"?");
}

TEST(MenuObjects, PreparingRelabelsFromTheTextsOfAnyLength) {
    TestMenu menu;
    // 3000 characters, so that a label cut to a shorter fixed length would fail the comparison
    // below.
    const std::u16string longText(3000, u'L');
    const std::map<UINT, std::u16string> texts = {{0x300e, u"Bearbeiten"},
                                                  {0x3000, u"Oben"},
                                                  {57634, u"Kopieren\nKopiert die Auswahl"},
                                                  {57637, longText + u"\r\nHinweis"},
                                                  {32801, u""}};
    // The lookup answers an empty string for ids not in the table, such as 32802, which must leave
    // the label alone just as the empty entry for 32801 does. Only the part of a text before its
    // line break becomes the label: "Kopieren\nKopiert die Auswahl" gives "Kopieren", and "\r\n"
    // ends a label in the same way.
    tavdlgx::prepare_Menu(menu.bar, 0, [&](UINT id) {
        auto found = texts.find(id);
        return found == texts.end() ? std::u16string() : found->second;
    });
    EXPECT_EQ(label(menu.bar, 0), u"Oben");
    EXPECT_EQ(label(menu.popup, 0), u"Bearbeiten");
    EXPECT_EQ(label(menu.popup, 2), u"Kopieren");
    EXPECT_EQ(label(menu.popup, 3), longText);
    // "Weitere" cannot be read as a text id, so this popup keeps its own label.
    EXPECT_EQ(label(menu.popup, 4), u"Weitere");
    // An empty text leaves the label; the popups still open their menus.
    EXPECT_EQ(label(menu.numbered, 0), u"x");
    // Relabelling a popup entry must not detach its sub-menu, so the handles are compared as well
    // as the labels.
    EXPECT_EQ(ui::GetSubMenu(menu.popup, 0), menu.numbered);
    EXPECT_EQ(ui::GetSubMenu(menu.bar, 0), menu.popup);
    ui::DestroyMenu(menu.bar);
}

// A command target whose update answers are a table; it records the commands run.
class CTarget final : public com::ComObject<ICommandTarget> {
public:
    HRESULT OnCommand(UINT, WPARAM id, LPARAM) override {
        run.push_back(static_cast<UINT>(id));
        return S_OK;
    }
    // Both flags are in and out values. For an id other than 57637 they stay as the caller set
    // them and the answer is still S_OK, so the state of 57634 shows the caller's own starting
    // values.
    HRESULT OnCommandUI(UINT id, BOOL* enabled, BOOL* checked) override {
        if (id == 57637) *enabled = *checked = TRUE;
        return S_OK;
    }
    std::vector<UINT> run;
};

TEST(MenuObjects, ItemsTellTheirStateAndRunTheirCommands) {
    TestMenu menu;
    auto target = com::make_object<CTarget>();
    ComPtr<ICommandItemList> items;
    ASSERT_EQ(tavdlgx::get_MenuItems(&items, menu.popup, target.Get()), S_OK);
    LONG count = 0;
    items->get_Count(&count);
    ASSERT_EQ(count, 5);
    // In menu order: popup 1, separator 9, the command the target leaves untouched 2, the command
    // it answers as enabled and checked 7, popup 1.
    const LONG states[] = {1, 9, 2, 7, 1};
    // get_Item counts from 1 to count inclusive, hence states[i - 1]. The two calls after the loop
    // check that the indexes just outside this range, 0 and 6, fail.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<ICommandItem> item;
        ASSERT_EQ(items->get_Item(i, &item), S_OK);
        LONG state = 0;
        EXPECT_EQ(item->get_State(&state), S_OK);
        EXPECT_EQ(state, states[i - 1]) << i;
    }
    ComPtr<ICommandItem> item;
    EXPECT_EQ(items->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(items->get_Item(count + 1, &item), E_FAIL);
    ASSERT_EQ(items->get_Item(3, &item), S_OK);
    const char16_t* text = nullptr;
    EXPECT_EQ(item->get_Text(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"&Kopieren");
    // execute reaches CTarget::OnCommand with the item's id. The exact comparison of run also
    // shows that reading the states earlier sent no command.
    EXPECT_EQ(item->execute(), S_OK);
    EXPECT_EQ(target->run, std::vector<UINT>{57634});
    // A command opens no sub-items; a popup does, and the separator has no text.
    ComPtr<ICommandItemList> sub;
    EXPECT_EQ(item->get_SubItems(&sub), E_INVALIDARG);
    ASSERT_EQ(items->get_Item(1, &item), S_OK);
    ASSERT_EQ(item->get_SubItems(&sub), S_OK);
    sub->get_Count(&count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(items->get_Item(2, &item), S_OK);
    EXPECT_EQ(item->get_Text(&text), E_FAIL);
    // The enumerator walks the items in order.
    ComPtr<IEnumCommandItems> walk;
    ASSERT_EQ(items->get_Enum(&walk), S_OK);
    // Six slots for five items: Next fills what it has, reports 5 in fetched and answers S_FALSE
    // because it fell short of the request. Each pointer handed out carries a reference, which the
    // loop below releases.
    ICommandItem* got[6] = {};
    ULONG fetched = 0;
    EXPECT_EQ(walk->Next(6, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 5u);
    for (ULONG i = 0; i < fetched; ++i)
        got[i]->Release();
    EXPECT_EQ(tavdlgx::get_MenuItems(&items, nullptr, target.Get()), E_INVALIDARG);
    ui::DestroyMenu(menu.bar);
}

TEST(MenuObjects, ItemsDescribeThemselvesAndShowTheirCommandsImage) {
    // The kind text comes translated from the library's context.
    ASSERT_TRUE(dlgxtest::enter_Library());
    TestMenu menu;
    // The library's icon 9011 stands for the copy command.
    tavdlgx::register_CommandImages({{9011, 57634}});
    auto target = com::make_object<CTarget>();
    ComPtr<ICommandItemList> items;
    ASSERT_EQ(tavdlgx::get_MenuItems(&items, menu.popup, target.Get()), S_OK);
    // Uses EXPECT because an ASSERT returns without a value, which a lambda that returns a pointer
    // cannot do. On failure the pointer comes back empty, so callers assert it before use.
    auto info_At = [&](LONG index) {
        ComPtr<ICommandItem> item;
        ComPtr<IObjectInfo> info;
        EXPECT_EQ(items->get_Item(index, &item), S_OK);
        if (item) {
            EXPECT_EQ(item->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
        }
        return info;
    };

    // The caption: the kind text 4157 and the label.
    ComPtr<IObjectInfo> copy = info_At(3);
    ASSERT_TRUE(copy);
    // The expected text is loaded from the library rather than written out, so the test does not
    // depend on the language. The check that it is not empty keeps two missing texts from passing
    // as equal.
    const std::u16string kindText(text::view(load_String(4157)));
    EXPECT_FALSE(kindText.empty());
    const char16_t *kind = nullptr, *label = nullptr;
    EXPECT_EQ(copy->get_Caption(&kind, &label), S_OK);
    EXPECT_EQ(std::u16string(text::view(kind)), kindText);
    EXPECT_EQ(std::u16string(text::view(label)), u"&Kopieren");
    // Cleared first, so that the second call has to write the label itself. It also shows that a
    // caller may pass null for the kind text it does not want.
    label = nullptr;
    EXPECT_EQ(copy->get_Caption(nullptr, &label), S_OK);
    EXPECT_EQ(std::u16string(text::view(label)), u"&Kopieren");
    ComPtr<ICommandItem> same;
    EXPECT_EQ(copy->query_Object(IID_ICommandItem, com::void_pp(&same)), S_OK);
    ComPtr<ICommandItem> listed;
    items->get_Item(3, &listed);
    // Identity is compared, not content: the list hands out the same item object each time, and
    // the description leads back to that object.
    EXPECT_EQ(same.Get(), listed.Get());
    // A command has no properties; the separator has no label.
    ComPtr<IUnknown> none;
    EXPECT_EQ(copy->get_Properties(&none), E_INVALIDARG);
    EXPECT_EQ(none.Get(), nullptr);
    ComPtr<IObjectInfo> separator = info_At(2);
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->get_Caption(nullptr, &label), E_FAIL);

    // A popup's properties are its sub-items, each as IObjectInfo.
    ComPtr<IObjectInfo> popup = info_At(1);
    ASSERT_TRUE(popup);
    ComPtr<IUnknown> properties;
    // The properties arrive as a plain IUnknown and have to be queried for the sequence. Like the
    // item list, the sequence counts from 1, so with one entry both 0 and 2 fail.
    ASSERT_EQ(popup->get_Properties(&properties), S_OK);
    ComPtr<IObjectSequence> sequence;
    ASSERT_EQ(properties->QueryInterface(IID_PPV_ARGS(&sequence)), S_OK);
    LONG count = 0;
    EXPECT_EQ(sequence->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    ComPtr<IObjectInfo> sub;
    EXPECT_EQ(sequence->get_Item(0, &sub), E_FAIL);
    EXPECT_EQ(sequence->get_Item(2, &sub), E_FAIL);
    ASSERT_EQ(sequence->get_Item(1, &sub), S_OK);
    EXPECT_EQ(sub->get_Caption(nullptr, &label), S_OK);
    EXPECT_EQ(std::u16string(text::view(label)), u"x");
    ComPtr<IEnumObjectInfo> walk;
    ASSERT_EQ(sequence->get_Enum(&walk), S_OK);
    IObjectInfo* got[2] = {};
    ULONG fetched = 0;
    // Two are asked for and one exists, hence S_FALSE with one fetched. The enumerator must give
    // the same object as get_Item, and its reference is released here.
    EXPECT_EQ(walk->Next(2, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(got[0], sub.Get());
    got[0]->Release();

    // The icon source: the command id and the command's image as an icon; nothing for the separator.
    ComPtr<IIconSource> icons;
    ASSERT_EQ(copy->QueryInterface(IID_PPV_ARGS(&icons)), S_OK);
    LONG iconId = 0;
    EXPECT_EQ(icons->get_IconId(&iconId), S_OK);
    // The icon id is that of the command, not 9011, the library icon its image was registered
    // from.
    EXPECT_EQ(iconId, 57634);
    HICON icon = nullptr;
    ASSERT_EQ(icons->get_Icon(&icon), S_OK);
    ASSERT_NE(icon, nullptr);
    ICONINFO parts{};
    // GetIconInfo creates new colour and mask bitmaps on each call, which the caller owns. That is
    // why both are deleted after each use while the icon itself stays.
    EXPECT_TRUE(GetIconInfo(icon, &parts));
    BITMAP layout{};
    EXPECT_EQ(GetObjectW(parts.hbmColor, sizeof layout, &layout), static_cast<int>(sizeof layout));
    EXPECT_EQ(layout.bmWidth, tavdlgx::kMenuImageSize);
    EXPECT_EQ(layout.bmHeight, tavdlgx::kMenuImageSize);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    // The icon is shared, as loaded icons are: a caller that destroys it leaves it to the next one.
    EXPECT_TRUE(DestroyIcon(icon));
    HICON again = nullptr;
    EXPECT_EQ(icons->get_Icon(&again), S_OK);
    EXPECT_EQ(again, icon);
    // An equal handle value alone would not prove much; this shows that the handle still describes
    // an icon after DestroyIcon.
    EXPECT_TRUE(GetIconInfo(again, &parts));
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    ComPtr<IIconSource> separatorIcons;
    ASSERT_EQ(separator->QueryInterface(IID_PPV_ARGS(&separatorIcons)), S_OK);
    // Starts as a non-null dummy, so the check below proves that a failing get_Icon clears the
    // output instead of leaving it untouched.
    icon = reinterpret_cast<HICON>(1);
    EXPECT_EQ(separatorIcons->get_Icon(&icon), E_FAIL);
    EXPECT_EQ(icon, nullptr);

    // The display image: the menus' image size, the label as its name, and the image drawn at a point.
    ComPtr<IDisplayImage> image;
    ASSERT_EQ(copy->QueryInterface(IID_PPV_ARGS(&image)), S_OK);
    // The answer is a yes or no in an HRESULT: S_OK means empty, S_FALSE means there is an image.
    // Both count as success, so SUCCEEDED cannot tell them apart.
    EXPECT_EQ(image->is_Empty(), S_FALSE);
    int width = 0, height = 0;
    EXPECT_EQ(image->get_Size(&width, &height), S_OK);
    EXPECT_EQ(std::pair(width, height), std::pair(tavdlgx::kMenuImageSize, tavdlgx::kMenuImageSize));
    EXPECT_EQ(image->get_Dimensions(&width, &height), S_OK);
    EXPECT_EQ(width, tavdlgx::kMenuImageSize);
    BSTR name = nullptr;
    EXPECT_EQ(image->get_Path(&name), S_OK);
    EXPECT_EQ(std::u16string(text::view(name)), u"&Kopieren");
    EXPECT_EQ(image->get_FileName(&name), S_OK);
    EXPECT_EQ(std::u16string(text::view(name)), u"&Kopieren");
    void* rows = nullptr;
    EXPECT_EQ(image->get_Rows(&rows), E_NOTIMPL);
    // The item stays usable after this call: the draw below still succeeds.
    EXPECT_EQ(image->release_Image(), S_OK);
    // Drawn on white at (8, 4) of a 32 x 24 picture: only the image's own square changes.
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so the pixel at (x, y) is pixels[y * 32 + x].
    // With 32 bits per pixel and BI_RGB the top byte carries no colour, so the comparison below
    // masks it off.
    info.bmiHeader = {sizeof info.bmiHeader, 32, -24, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(picture && bits);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    std::fill(pixels, pixels + 32 * 24, 0xFFFFFFu);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // Only the left and top edges enter into the expected result; the square checked below takes
    // its size from kMenuImageSize, not from the right and bottom edges.
    const RECT at{8, 4, 30, 22};
    EXPECT_EQ(image->draw(dc, &at), S_OK);
    // The bitmap is taken out of the DC before its pixels are read, and because a bitmap cannot be
    // deleted while it is selected. The DC itself is used once more for the empty image.
    SelectObject(dc, old);
    int inside = 0, outside = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            // The square begins at (8, 4), index 4 * 32 + 8 = 136; index 135, its left neighbour,
            // already counts as outside.
            const bool changed = (pixels[y * 32 + x] & 0xFFFFFFu) != 0xFFFFFFu;
            const bool square =
                x >= 8 && x < 8 + tavdlgx::kMenuImageSize && y >= 4 && y < 4 + tavdlgx::kMenuImageSize;
            (square ? inside : outside) += changed ? 1 : 0;
        }
    // Some changed pixels are enough, since transparent parts of the image leave the white as it
    // is. Outside the square not one may change.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    // Without a command id there is nothing to show or draw.
    ComPtr<IDisplayImage> empty;
    EXPECT_EQ(separator->QueryInterface(IID_PPV_ARGS(&empty)), S_OK);
    if (empty) {
        EXPECT_EQ(empty->is_Empty(), S_OK);
        EXPECT_EQ(empty->draw(dc, &at), E_FAIL);
    }
    DeleteDC(dc);
    DeleteObject(picture);
    ui::DestroyMenu(menu.bar);
}

// A shown frame whose window records the commands reaching it and enables 57637, checked.
class MenuOwner : public ::testing::Test {
protected:
    void SetUp() override {
        // A raw pointer, because wx frames are ended with Destroy and not with delete.
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(300, 200));
        owner_ = std::make_unique<uitest::ProbeWindow>(frame_);
        // The range covers the ids 1 to 65535, so a command sent to the window by a test ends up
        // in commands, in order of arrival. Only 57637 gets an update handler; 57634 has none,
        // which the tests rely on.
        owner_->commands().on_range(1, 65535, [this](UINT id) { commands.push_back(id); });
        owner_->commands().on_update(57637, [](ui::CmdUI& state) {
            state.Enable(true);
            state.SetCheck(1);
        });
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
        // The probe window was made on the frame, so it goes first. Destroy on a frame only
        // schedules the deletion, and the pump afterwards lets it happen before the next test.
        owner_.reset();
        frame_->Destroy();
        ui::testing::pump();
    }
    HWND owner() const { return owner_->hwnd(); }
    std::vector<UINT> commands;

private:
    wxFrame* frame_ = nullptr;
    std::unique_ptr<uitest::ProbeWindow> owner_;
};

TEST_F(MenuOwner, TheMenuCommandsObjectListsTheFirstPopupAndRoutesToItsWindow) {
    TestMenu menu;
    // Hides the fixture's vector of the same name, which is why the recorded ids are read through
    // this->commands below.
    ComPtr<IUnknown> commands;
    // The object takes over menu.bar and destroys it at its end, so this test must not call
    // DestroyMenu as the others do.
    ASSERT_EQ(tavdlgx::create_MenuCommandsFor(&commands, u"Notiz", menu.bar, owner()), S_OK);
    ComPtr<IStringable> title;
    ASSERT_EQ(commands->QueryInterface(IID_PPV_ARGS(&title)), S_OK);
    const char16_t* text = nullptr;
    title->get_String(&text);
    EXPECT_EQ(std::u16string(text), u"Notiz");
    ComPtr<ICommandItems> source;
    ASSERT_EQ(commands->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
    ComPtr<ICommandItemList> items;
    ASSERT_EQ(source->get_Items(&items), S_OK);
    LONG count = 0;
    items->get_Count(&count);
    // Five are the entries of the first popup; the bar itself has only one.
    EXPECT_EQ(count, 5);
    // 57634 has no update handler: it stays as asked (not disabled, not enabled); 57637 is enabled and
    // checked.
    for (auto [index, state] : {std::pair{3, 2L}, {4, 7L}}) {
        ComPtr<ICommandItem> item;
        items->get_Item(index, &item);
        LONG got = 0;
        EXPECT_EQ(item->get_State(&got), S_OK);
        EXPECT_EQ(got, state) << index;
        EXPECT_EQ(item->execute(), S_OK);
    }
    // No events are pumped by the test between execute and this check, so the commands must have
    // reached the window by the time execute returns.
    EXPECT_EQ(this->commands, (std::vector<UINT>{57634, 57637}));
    // Each of these pointers can keep the object alive, so all are let go before the menu is
    // checked.
    items = nullptr;
    source = nullptr;
    title = nullptr;
    commands = nullptr;
    // The object destroyed its menu.
    EXPECT_FALSE(ui::IsMenu(menu.bar));
}

TEST_F(MenuOwner, ContextMenusShowTheFirstPopupAndRefuseDestroyedMenus) {
    TestMenu menu;
    {
        // Stands in for the user and picks 57634. It has to exist before the menu is tracked and
        // is confined to this block, so the calls on the destroyed menu below run without it.
        ui::testing::ExpectPopup pick([](wxMenu&) { return 57634u; });
        EXPECT_EQ(tavdlgx::track_ContextMenu(menu.bar, POINT{10, 10}, owner()), S_OK);
        // Gives a command that is still queued the chance to reach the window before the vector is
        // compared.
        ui::testing::pump();
    }
    EXPECT_EQ(commands, std::vector<UINT>{57634});
    ui::DestroyMenu(menu.bar);
    EXPECT_EQ(tavdlgx::track_ContextMenu(menu.bar, POINT{10, 10}, owner()), E_FAIL);
    EXPECT_EQ(tavdlgx::track_OwnerDrawMenu(menu.bar, POINT{10, 10}, owner()), E_FAIL);
}

TEST_F(MenuOwner, MenuUpdatesRunEveryCommandItemWithoutDisabling) {
    TestMenu menu;
    // Grayed beforehand, so that an update which enabled items lacking a handler would be noticed.
    ui::EnableMenuItem(menu.popup, 57634, MF_BYCOMMAND | MF_GRAYED);
    tavdlgx::update_MenuUI(menu.bar, owner());
    // No handler: the grayed item stays grayed and the enabled sub-menu items stay enabled.
    EXPECT_EQ(ui::GetMenuState(menu.popup, 57634, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // 32801 lies two levels below the bar, so this looks at the nested popup too. 57637 below gets
    // its check mark from the update handler set in SetUp.
    EXPECT_EQ(ui::GetMenuState(menu.numbered, 32801, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(ui::GetMenuState(menu.popup, 57637, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    ui::DestroyMenu(menu.bar);
}

}  // namespace

namespace {

TEST(MenuObjects, CommandImagesComeFromTheLibrarysIcons) {
    // Each pair is an icon id and the command it stands for. Icon 1 yields no image, so 40124
    // stays without one while 40123 is still registered. The images live in one shared instance
    // and outlast the test, so these two command ids appear in no other test here.
    tavdlgx::register_CommandImages({{9011, 40123}, {1, 40124}});
    EXPECT_TRUE(ui::CommandImages::instance().find(40123).IsOk());
    EXPECT_FALSE(ui::CommandImages::instance().find(40124).IsOk());
    // Toolbars the library does not have add nothing.
    tavdlgx::register_CommandImages({1, 2});
    tavdlgx::register_CommandImages();
    // Neither the unknown toolbars nor the call without arguments may give 40124 an image.
    EXPECT_FALSE(ui::CommandImages::instance().find(40124).IsOk());
}

// The panes' own toolbars (9051, 9076, 9099) give their menus' commands an image of the toolbar's size.
TEST(MenuObjects, ThePanesToolbarsGiveTheirCommandsImages) {
    tavdlgx::register_CommandImages({9051, 9076, 9099});
    for (const int command : {16692, 16682, 16606, 16612, 57636, 16710}) {
        SCOPED_TRACE(command);
        const wxBitmapBundle image = ui::CommandImages::instance().find(command);
        // Asserted, because the size of an invalid bundle would mean nothing.
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetDefaultSize(), wxSize(24, 24));
    }
    // Neighbouring buttons have images of their own.
    const wxImage bold = ui::CommandImages::instance().find(16606).GetBitmap(wxSize(24, 24)).ConvertToImage();
    const wxImage italic =
        ui::CommandImages::instance().find(16607).GetBitmap(wxSize(24, 24)).ConvertToImage();
    // Must hold before GetData is read. The comparison covers 24 * 24 * 3 = 1728 bytes of RGB
    // without alpha, and would fail if both commands had been given the same picture.
    ASSERT_TRUE(bold.IsOk() && italic.IsOk());
    EXPECT_NE(std::vector<unsigned char>(bold.GetData(), bold.GetData() + 24 * 24 * 3),
              std::vector<unsigned char>(italic.GetData(), italic.GetData() + 24 * 24 * 3));
}

}  // namespace
