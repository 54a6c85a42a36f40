// Menus as objects: labels from the texts, items with their states, the lists of items, context menus.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <map>
#include <memory>
#include <vector>

#include "TavDlgX/menus/MenuObjects.h"
#include "model/ICommandItem.h"
#include "model/ICommandItems.h"
#include "model/ICommandTarget.h"
#include "model/IEnumCommandItems.h"
#include "platform/com/ComObject.h"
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
    HMENU bar = ui::CreateMenu();
    HMENU popup = ui::CreatePopupMenu();
    HMENU numbered = ui::CreatePopupMenu();
    HMENU named = ui::CreatePopupMenu();
    TestMenu() {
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

std::u16string label(HMENU menu, int pos) {
    return ui::get_MenuString(menu, static_cast<UINT>(pos), MF_BYPOSITION).value_or(u"?");
}

TEST(MenuObjects, PreparingRelabelsFromTheTextsOfAnyLength) {
    TestMenu menu;
    const std::u16string longText(3000, u'L');
    const std::map<UINT, std::u16string> texts = {{0x300e, u"Bearbeiten"},
                                                  {0x3000, u"Oben"},
                                                  {57634, u"Kopieren\nKopiert die Auswahl"},
                                                  {57637, longText + u"\r\nHinweis"},
                                                  {32801, u""}};
    tavdlgx::prepare_Menu(menu.bar, 0, [&](UINT id) {
        auto found = texts.find(id);
        return found == texts.end() ? std::u16string() : found->second;
    });
    EXPECT_EQ(label(menu.bar, 0), u"Oben");
    EXPECT_EQ(label(menu.popup, 0), u"Bearbeiten");
    EXPECT_EQ(label(menu.popup, 2), u"Kopieren");
    EXPECT_EQ(label(menu.popup, 3), longText);
    EXPECT_EQ(label(menu.popup, 4), u"Weitere");
    // An empty text leaves the label; the popups still open their menus.
    EXPECT_EQ(label(menu.numbered, 0), u"x");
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
    const LONG states[] = {1, 9, 2, 7, 1};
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
    ICommandItem* got[6] = {};
    ULONG fetched = 0;
    EXPECT_EQ(walk->Next(6, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 5u);
    for (ULONG i = 0; i < fetched; ++i)
        got[i]->Release();
    EXPECT_EQ(tavdlgx::get_MenuItems(&items, nullptr, target.Get()), E_INVALIDARG);
    ui::DestroyMenu(menu.bar);
}

// A shown frame whose window records the commands reaching it and enables 57637, checked.
class MenuOwner : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(300, 200));
        owner_ = std::make_unique<uitest::ProbeWindow>(frame_);
        owner_->commands().on_range(1, 65535, [this](UINT id) { commands.push_back(id); });
        owner_->commands().on_update(57637, [](ui::CmdUI& state) {
            state.Enable(true);
            state.SetCheck(1);
        });
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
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
    ComPtr<IUnknown> commands;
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
    EXPECT_EQ(this->commands, (std::vector<UINT>{57634, 57637}));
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
        ui::testing::ExpectPopup pick([](wxMenu&) { return 57634u; });
        EXPECT_EQ(tavdlgx::track_ContextMenu(menu.bar, POINT{10, 10}, owner()), S_OK);
        ui::testing::pump();
    }
    EXPECT_EQ(commands, std::vector<UINT>{57634});
    ui::DestroyMenu(menu.bar);
    EXPECT_EQ(tavdlgx::track_ContextMenu(menu.bar, POINT{10, 10}, owner()), E_FAIL);
    EXPECT_EQ(tavdlgx::track_OwnerDrawMenu(menu.bar, POINT{10, 10}, owner()), E_FAIL);
}

TEST_F(MenuOwner, MenuUpdatesRunEveryCommandItemWithoutDisabling) {
    TestMenu menu;
    ui::EnableMenuItem(menu.popup, 57634, MF_BYCOMMAND | MF_GRAYED);
    tavdlgx::update_MenuUI(menu.bar, owner());
    // No handler: the grayed item stays grayed and the enabled sub-menu items stay enabled.
    EXPECT_EQ(ui::GetMenuState(menu.popup, 57634, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(ui::GetMenuState(menu.numbered, 32801, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(ui::GetMenuState(menu.popup, 57637, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    ui::DestroyMenu(menu.bar);
}

}  // namespace

namespace {

TEST(MenuObjects, CommandImagesComeFromTheLibrarysIcons) {
    tavdlgx::register_CommandImages({{9011, 40123}, {1, 40124}});
    EXPECT_TRUE(ui::CommandImages::instance().find(40123).IsOk());
    EXPECT_FALSE(ui::CommandImages::instance().find(40124).IsOk());
    // Toolbars the library does not have add nothing.
    tavdlgx::register_CommandImages({1, 2});
    tavdlgx::register_CommandImages();
    EXPECT_FALSE(ui::CommandImages::instance().find(40124).IsOk());
}

// The panes' own toolbars (9051, 9076, 9099) give their menus' commands an image of the toolbar's size.
TEST(MenuObjects, ThePanesToolbarsGiveTheirCommandsImages) {
    tavdlgx::register_CommandImages({9051, 9076, 9099});
    for (const int command : {16692, 16682, 16606, 16612, 57636, 16710}) {
        SCOPED_TRACE(command);
        const wxBitmapBundle image = ui::CommandImages::instance().find(command);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetDefaultSize(), wxSize(24, 24));
    }
    // Neighbouring buttons have images of their own.
    const wxImage bold = ui::CommandImages::instance().find(16606).GetBitmap(wxSize(24, 24)).ConvertToImage();
    const wxImage italic =
        ui::CommandImages::instance().find(16607).GetBitmap(wxSize(24, 24)).ConvertToImage();
    ASSERT_TRUE(bold.IsOk() && italic.IsOk());
    EXPECT_NE(std::vector<unsigned char>(bold.GetData(), bold.GetData() + 24 * 24 * 3),
              std::vector<unsigned char>(italic.GetData(), italic.GetData() + 24 * 24 * 3));
}

}  // namespace
