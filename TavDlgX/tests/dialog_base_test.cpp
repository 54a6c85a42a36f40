// The library's dialog style and font, font-adjusted templates, the dialog base and the translated pages.
#include <gtest/gtest.h>

// Before the toolkit's headers: wx brings fcntl's LOCK_* macros, which the stream interfaces name.
#include "TavDlgX/tests/library_texts.h"
#include "platform/com/stream.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

// DlgXModule.h speaks HRESULT.
#include "platform/com/hresult.h"

#include <atomic>
#include <filesystem>

#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/CDlgBase.h"
#include "TavDlgX/dialogs/DlgInitData.h"
#include "TavDlgX/dialogs/TemplatePages.h"
#include "TavDlgX/style/DialogStyle.h"
#include "TavDlgX/style/SmallControls.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/menus.h"
#include "platform/text/text.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/tests/fixtures/templates.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/paint/Convert.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"

namespace {

using ui::testing::ExpectModal;

// The sign of the height does not matter, and the result is height * 72 / dpi rounded to the
// nearest point: 13 * 72 / 96 = 9.75 gives 10, 11 * 72 / 96 = 8.25 gives 8, and 16 * 72 / 120 =
// 9.6 gives 10. A resolution of 0 gives 0 instead of a division by zero.
TEST(DialogFont, PointSizeOfAFontHeight) {
    const struct {
        LONG height;
        int dpi, points;
    } cases[] = {{-16, 96, 12}, {13, 96, 10}, {-11, 96, 8}, {-16, 120, 10}, {-16, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(point_Size(c.height, c.dpi), c.points) << c.height << " at " << c.dpi;
}

// The style is one shared object, so its reference counts are fixed answers: AddRef() says 2 and
// Release() says 1 although both get_DialogStyle() calls before them handed out a pointer that was
// never released.
TEST(DialogStyle, OneUncountedObjectWithTheDesktopFontAndNoColours) {
    IDialogStyle* style = nullptr;
    ASSERT_EQ(get_DialogStyle(&style), S_OK);
    IDialogStyle* again = nullptr;
    get_DialogStyle(&again);
    EXPECT_EQ(style, again);
    EXPECT_EQ(style->AddRef(), 2u);
    EXPECT_EQ(style->Release(), 1u);
    IUnknown* unknown = nullptr;
    EXPECT_EQ(style->QueryInterface(IID_IUnknown, com::void_pp(&unknown)), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(style));
    // Both calls return the same handle. The font belongs to the style, so callers must not delete
    // it.
    HFONT font = nullptr, same = nullptr;
    ASSERT_EQ(style->get_Font(&font), S_OK);
    style->get_Font(&same);
    EXPECT_EQ(font, same);
    LOGFONTW logical{};
    ASSERT_GT(GetObjectW(font, sizeof logical, &logical), 0);
    const LOGFONTW wanted = dialog_LogFont();
    // A negative height asks for the height of the characters, not of the whole cell; point_Size()
    // takes either form.
    EXPECT_LT(logical.lfHeight, 0);
    EXPECT_EQ(logical.lfHeight, wanted.lfHeight);
    EXPECT_EQ(std::u16string(logical.lfFaceName), std::u16string(wanted.lfFaceName));
    // The brush starts as a non-null value, so the null found afterwards proves that the failing
    // call writes its out parameter.
    HBRUSH brush = reinterpret_cast<HBRUSH>(1);
    EXPECT_EQ(style->get_Brush(&brush, nullptr, nullptr, 0), E_FAIL);
    EXPECT_EQ(brush, nullptr);
    // The wrapper turns the style's results into plain values: the same font handle, a null brush
    // where get_Brush() fails, and false where no background is drawn.
    CStyleRef ref;
    EXPECT_EQ(ref.get_Font(), font);
    EXPECT_EQ(ref.get_Brush(nullptr, nullptr, 0), nullptr);
    EXPECT_FALSE(ref.draw_Background(nullptr, nullptr));
}

// Only heights follow the font. Positions and widths stay, so a template's columns keep their
// places while each control gets room for the taller or lower text.
TEST(DialogStyle, ApplyingTheFontScalesEveryChildsHeightInPlace) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "font", wxPoint(0, 0), wxSize(400, 300));
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    wxFont small = panel->GetFont();
    // The panel starts with a small font of its own, and the children made after SetFont() inherit
    // it. That gives a known starting size for the scaling.
    small.SetPixelSize(wxSize(0, 8));
    panel->SetFont(small);
    auto* label = new wxStaticText(panel, wxID_ANY, "Name", wxPoint(10, 12), wxSize(80, 16));
    auto* button = new wxButton(panel, wxID_ANY, "OK", wxPoint(100, 40), wxSize(90, 32));
    // Both pixel sizes must be read before the font is applied, because that call replaces the
    // panel's font and with it the old size.
    const int before = panel->GetFont().GetPixelSize().y;
    const int after = CStyleRef().get_WxFont().GetPixelSize().y;
    // The old size is the divisor in the expected heights below, so zero has to stop the test
    // here.
    ASSERT_GT(before, 0);
    apply_DialogFont(ui::hwnd_Of(panel));
    EXPECT_EQ(label->GetPosition(), wxPoint(10, 12));
    // MulDiv() rounds to the nearest whole number. With 8 pixels before and 13 after, the label's
    // 16 would become 26 and the button's 32 would become 52.
    EXPECT_EQ(label->GetSize(), wxSize(80, MulDiv(16, after, before)));
    EXPECT_EQ(button->GetPosition(), wxPoint(100, 40));
    EXPECT_EQ(button->GetSize(), wxSize(90, MulDiv(32, after, before)));
    EXPECT_EQ(button->GetFont().GetPixelSize().y, after);
    EXPECT_EQ(panel->GetFont().GetPixelSize().y, after);
    // Destroying a frame only queues its deletion, so the events are pumped to let it and its
    // children go before the next test.
    frame->Destroy();
    ui::testing::pump();
}

TEST(DlgInitData, TheTemplateCarriesTheFontsFaceAndPointsAndItsInitData) {
    CDlgInitData data;
    // A load that fails leaves the object empty but usable: the template is null, there is no init
    // data, and the same object loads another template further down.
    EXPECT_FALSE(data.load(nullptr, 4711, fixture_Templates()));
    EXPECT_EQ(data.get_Template(), nullptr);
    EXPECT_TRUE(data.get_Init().empty());
    LOGFONTW logical{};
    logical.lfHeight = -16;
    std::u16string_view face = u"DejaVu Sans";
    // copy() writes no terminator. The zeroed LOGFONTW supplies it, as the 11 characters are fewer
    // than the face name's 32.
    face.copy(logical.lfFaceName, face.size());
    HFONT font = CreateFontIndirectW(&logical);
    ASSERT_TRUE(data.load(font, fixtures::kInitCombo, fixture_Templates()));
    ASSERT_NE(data.get_Template(), nullptr);
    EXPECT_EQ(data.get_Template()->face, u"DejaVu Sans");
    // The template stores points, not pixels, so the expected value depends on the screen: at 96
    // dpi a height of -16 gives 12.
    EXPECT_EQ(data.get_Template()->pt, point_Size(-16, screen_Dpi()));
    EXPECT_EQ(data.get_Init().size(), 3u);
    DeleteObject(font);
}

// A context object that counts its references.
struct CountedContext : IUnknown {
    // COM asks for a null out pointer when an interface is refused, so no caller is left with an
    // old value.
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Release() never deletes, even at zero, because the object lives on the test's stack. The
    // count is there to be compared.
    ULONG Release() override { return --refs; }
    // It starts at 1 for the test's own reference; whatever lies above that is held by a dialog or
    // was handed out by get_Context().
    std::atomic<ULONG> refs{1};
};

class InitDialog : public CDlgBase {
public:
    InitDialog(IUnknown* context)
        : CDlgBase(fixtures::kInitCombo, context, nullptr, false, fixture_Templates()) {}
    int helps = 0;

protected:
    // Counts the call and does not pass it on to the base class.
    void OnHelp() override { ++helps; }
};

// Returns the number of entries in control 8402. The cast works for any control with an item list,
// and 99 stands for a missing or different control, so that a failed lookup cannot pass for the
// empty list expected after Create().
unsigned entries(ui::Dialog& dialog) {
    auto* list = dynamic_cast<wxItemContainer*>(ui::window_Of(dialog.GetDlgItem(8402)));
    return list ? list->GetCount() : 99u;
}

TEST(DialogBase, InitStringsOnlyModallyAndMinusOneWithoutTemplate) {
    CountedContext context;
    {
        // The dialog takes its reference to the context in the constructor. The inner block ends
        // its life before the count is compared with 1 again.
        InitDialog dialog(&context);
        EXPECT_EQ(context.refs, 2u);
        // Without a window the call still succeeds and must overwrite this value with null.
        HWND window = reinterpret_cast<HWND>(1);
        EXPECT_EQ(dialog.get_Window(&window), S_OK);
        EXPECT_EQ(window, nullptr);
        // The script has to be in place before DoModal(), which does not return until the dialog
        // closes. The value the script returns becomes DoModal()'s result.
        ExpectModal<InitDialog> script([](InitDialog& d) {
            EXPECT_EQ(entries(d), 3u);
            // The dialog shows in the library's dialog font, not the template's.
            EXPECT_EQ(d.wx()->GetFont().GetPixelSize().y, CStyleRef().get_WxFont().GetPixelSize().y);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            d.execute_Command(57670);
            EXPECT_EQ(d.helps, 1);
            return 1;
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        // The modal run leaves the help number at 0, while Create() below sets it to the
        // template's number.
        EXPECT_EQ(dialog.get_HelpId(), 0u);

        auto* frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxSize(300, 200));
        // The same object is used again after its modal run, now as a child of the frame. Its list
        // exists but stays empty, since the three init strings are filled in only on the modal
        // path.
        ASSERT_TRUE(dialog.Create(fixtures::kInitCombo, ui::hwnd_Of(frame)));
        EXPECT_EQ(entries(dialog), 0u);
        EXPECT_EQ(dialog.get_HelpId(), static_cast<UINT>(fixtures::kInitCombo));
        EXPECT_EQ(dialog.get_Window(&window), S_OK);
        EXPECT_EQ(window, dialog.hwnd());
        IUnknown* got = nullptr;
        EXPECT_EQ(dialog.get_Context(&got), S_OK);
        EXPECT_EQ(got, &context);
        // get_Context() adds a reference for the caller. Without this Release() the count would
        // end at 2 instead of 1.
        got->Release();
        frame->Destroy();
        ui::testing::pump();
    }
    EXPECT_EQ(context.refs, 1u);
    CDlgBase none(4711, nullptr, nullptr, false, fixture_Templates());
    EXPECT_EQ(none.DoModal(), -1);
    // A dialog made without a context answers with success and null, not with an error.
    IUnknown* got = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(none.get_Context(&got), S_OK);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(none.track_MenuResource(4711, nullptr), E_FAIL);
}

// A menu command handled by the window, one without, and a system command.
TEST(PopupUpdate, ItemsWithoutAHandlerAreGreyedButSystemCommandsAndPopupsAreNot) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menu");
    CDlgBase dialog(fixtures::kInitCombo, nullptr, nullptr, false, fixture_Templates());
    ASSERT_TRUE(dialog.Create(fixtures::kInitCombo, ui::hwnd_Of(frame)));
    // This registration is what counts as a handler. Command 101 gets none, and that alone makes
    // it grey.
    dialog.commands().on(100, [] {});
    HMENU menu = ui::CreatePopupMenu();
    HMENU popup = ui::CreatePopupMenu();
    ui::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    ui::AppendMenuW(menu, MF_STRING, 100, u"Mit");
    ui::AppendMenuW(menu, MF_STRING, 101, u"Ohne");
    ui::AppendMenuW(menu, MF_STRING, 0xF060, u"Schließen");
    ui::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"Untermenü");
    update_PopupMenu(menu, dialog);
    // The mask keeps only the grey bit, whatever other flags an item carries. The positions follow
    // the order of the AppendMenuW() calls: handled, unhandled, system command, popup.
    EXPECT_EQ(ui::GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(ui::GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(ui::GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(ui::GetMenuState(menu, 3, MF_BYPOSITION) & MF_GRAYED, 0u);
    ui::DestroyMenu(menu);
    frame->Destroy();
    ui::testing::pump();
}

TEST(TavButton, IconsWithoutATip) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "button");
    auto* button = new wxButton(frame, wxID_ANY, "Suchen");
    // The old tip is set first, so its absence at the end shows that a null tip removes an
    // existing one.
    button->SetToolTip("alt");
    // Icon numbers that cannot be found make the call report false.
    EXPECT_FALSE(set_ButtonIcons(ui::hwnd_Of(button), 4711, 4712, nullptr));
    ASSERT_TRUE(set_ButtonIcons(ui::hwnd_Of(button), IDI_QUESTION, IDI_WARNING, nullptr));
    EXPECT_TRUE(button->GetBitmap().IsOk());
    // The second icon becomes the button's current bitmap, which wx shows while the mouse is over
    // it.
    EXPECT_TRUE(button->GetBitmapCurrent().IsOk());
    EXPECT_EQ(button->GetToolTip(), nullptr);
    frame->Destroy();
    ui::testing::pump();
}

// A page run on its own reports a missing template as the dialog base does, with -1 and no window.
TEST(TemplatePages, AStandAlonePageWithoutTemplateGivesMinusOne) {
    CTemplatePage page(4711, nullptr, fixture_Templates());
    EXPECT_EQ(page.DoModal(), -1);
}

// The library started, for translated texts.
class TranslatedPages : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture, so its tests share one started library. It
    // is static and has no test to fail, so the result is kept and checked in SetUp(), where a
    // failed assertion skips the test's body.
    static void SetUpTestSuite() { started_ = dlgxtest::enter_Library(); }
    void SetUp() override { ASSERT_TRUE(started_); }
    static bool started_;
};
bool TranslatedPages::started_ = false;

TEST_F(TranslatedPages, TitleIsTheTextOfTheTemplateNumberAndTranslationHappensOnce) {
    // Two pages with the numbers of texts the library has (2: Cancel, 6: Yes) over fixture templates.
    struct Page : CTranslatedPage {
        Page(UINT title, int tpl) : CTranslatedPage(title, nullptr, fixture_Templates()), tpl_(tpl) {}
        // Ignores the number it is given and builds from tpl_. That separates the two uses of a
        // page's number: the constructor's number picks the title text, while a fixture supplies
        // the controls.
        bool Create(UINT, HWND parent) override {
            return CTemplatePage::Create(static_cast<UINT>(tpl_), parent);
        }
        int activations = 0;
        // The call must reach CTranslatedPage, because a page is translated when it becomes
        // active: the second page stays untranslated until it is selected.
        bool OnSetActive() override {
            ++activations;
            return CTranslatedPage::OnSetActive();
        }
        int tpl_;
    };
    Page first(2, fixtures::kInitCombo), second(6, fixtures::kGroup);
    ui::PropertySheet sheet(u"Seiten");
    sheet.add_Page(&first);
    sheet.add_Page(&second);
    ExpectModal<wxDialog> script([&](wxDialog&) {
        EXPECT_EQ(first.page_Title(), std::u16string(load_String(2)));
        EXPECT_FALSE(first.page_Title().empty());
        EXPECT_TRUE(first.is_Translated());
        EXPECT_FALSE(second.is_Translated());
        EXPECT_TRUE(sheet.select(1));
        EXPECT_TRUE(sheet.select(0));
        // One activation came from opening the sheet and one from returning with select(0);
        // select(1) activated the other page.
        EXPECT_EQ(first.activations, 2);
        EXPECT_TRUE(first.is_Translated());
        EXPECT_TRUE(second.is_Translated());
        // The help number is that of the template the page was created from, not the title's
        // number 2.
        EXPECT_EQ(first.get_HelpId(), static_cast<UINT>(fixtures::kInitCombo));
        return 2;
    });
    EXPECT_EQ(sheet.DoModal(), 2);
}

constexpr res::MenuItem kContextItems[] = {{57634, u"Kopieren"}, {57637, u"Einfügen"}};
// The commands sit inside one popup because track_MenuResource() shows a menu's first popup, not
// its top level.
RES_MENU(7900, {0, u"0x300e", 0, kContextItems});

// A dialog whose menus are this program's.
class MenuDialog : public CDlgBase {
public:
    MenuDialog() : CDlgBase(fixtures::kInitCombo, nullptr, nullptr, false, fixture_Templates()) {}

protected:
    // Menu 7900 is registered by this program, so the lookup has to go to its module for
    // track_MenuResource() to find it.
    HMODULE menu_Module() override { return win::this_Module(); }
};

TEST_F(TranslatedPages, ServicesTranslateTheDialogAndPopUpItsMenus) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
    MenuDialog dialog;
    ASSERT_TRUE(dialog.Create(fixtures::kInitCombo, ui::hwnd_Of(frame)));
    IDialogServices& services = dialog;
    // Caption id 0 keeps the caption; another id sets its text.
    ui::SetWindowText(dialog.hwnd(), u"Eigener Titel");
    EXPECT_EQ(services.translate_Dialog(0), S_OK);
    EXPECT_EQ(ui::get_WindowText(dialog.hwnd()), u"Eigener Titel");
    EXPECT_EQ(services.translate_Dialog(2), S_OK);
    EXPECT_EQ(ui::get_WindowText(dialog.hwnd()), std::u16string(load_String(2)));
    // The menu's first popup, its choice a command of the dialog.
    int copies = 0;
    dialog.commands().on(57634, [&] { ++copies; });
    {
        // The block limits the expected popup to the one call inside it. The number returned is
        // the command picked, which must then reach the handler registered above.
        ui::testing::ExpectPopup pick([](wxMenu&) { return 57634u; });
        const POINT at{20, 20};
        EXPECT_EQ(services.track_MenuResource(7900, &at), S_OK);
        // Events are pumped before the count is read, so a choice that travels through the queue
        // has arrived.
        ui::testing::pump();
    }
    EXPECT_EQ(copies, 1);
    const POINT at{20, 20};
    // A menu number that is not found and a null menu both fail without showing a popup.
    EXPECT_EQ(services.track_MenuResource(7901, &at), E_FAIL);
    EXPECT_EQ(services.track_ContextMenu(nullptr, &at), E_FAIL);
    frame->Destroy();
    ui::testing::pump();
}

TEST_F(TranslatedPages, ServicesShowAnOwnerDrawnMenuWithItsLabelsPrepared) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
    MenuDialog dialog;
    ASSERT_TRUE(dialog.Create(fixtures::kInitCombo, ui::hwnd_Of(frame)));
    IDialogServices& services = dialog;
    // A popup named by text id 2 inside the first popup, and a command.
    HMENU bar = ui::CreateMenu(), first = ui::CreatePopupMenu(), named = ui::CreatePopupMenu();
    ui::AppendMenuW(named, MF_STRING, 57637, u"Einfügen");
    // The label is a text number in hexadecimal, which the call replaces with the text itself
    // before showing the menu.
    ui::AppendMenuW(first, MF_POPUP, reinterpret_cast<UINT_PTR>(named), u"0x2");
    ui::AppendMenuW(first, MF_STRING, 57634, u"Kopieren");
    ui::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(first), u"0x3000");
    const std::u16string text(text::view(load_String(2)));
    ASSERT_FALSE(text.empty());
    // Only the first line of the text becomes the label. Without a line break the search returns
    // npos and substr() keeps the whole text.
    const std::u16string expected = text.substr(0, text.find_first_of(u"\r\n"));
    int copies = 0;
    dialog.commands().on(57634, [&] { ++copies; });
    const POINT at{20, 20};
    {
        wxString shown;
        ui::testing::ExpectPopup pick([&](wxMenu& menu) {
            // The label is copied while the popup is open and compared after the call.
            shown = menu.FindItemByPosition(0)->GetItemLabel();
            return 57634u;
        });
        EXPECT_EQ(services.track_OwnerDrawMenu(bar, &at), S_OK);
        ui::testing::pump();
        EXPECT_EQ(ui::from_Wx(shown), expected);
    }
    EXPECT_EQ(copies, 1);
    // The replacement is written into the caller's menu, not just into what was shown, so the
    // label is still the text afterwards.
    EXPECT_EQ(ui::get_MenuString(first, 0, MF_BYPOSITION).value_or(u""), expected);
    ui::DestroyMenu(bar);
    // No menu fails; a menu without a first popup shows nothing (an unexpected popup fails the test).
    EXPECT_EQ(services.track_OwnerDrawMenu(bar, &at), E_FAIL);
    HMENU empty = ui::CreateMenu();
    EXPECT_EQ(services.track_OwnerDrawMenu(empty, &at), S_OK);
    ui::DestroyMenu(empty);
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
