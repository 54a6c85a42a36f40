// The language object against the built messages library: the stored language, texts by number, and the
// translation of windows and menus.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TavBabel/BabelModule.h"
#include "TavBabel/CBabel.h"
#include "TavBabel/CMenuRecord.h"
#include "TavBabel/TextCache.h"
#include "TavBabel/Translation.h"
#include "general/IGeneral.h"
#include "platform/registry/registry.h"
#include "platform/resources/resources.h"
#include "platform/resources/ui_texts.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/env.h"

namespace {

const char16_t* const kKey = u"Software\\Velmor Morav\\Ostrelle";

// Null deletes the value, which gives the state of a first start. A failed ASSERT_EQ leaves only
// this helper; the calling test runs on.
void store_Language(const char16_t* value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts bytes with the terminator: "13" is three units, so 6 bytes.
    if (value)
        RegSetValueExW(key, u"BabelLanguage", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>((text::view(value).size() + 1) * sizeof(char16_t)));
    else
        RegDeleteValueW(key, u"BabelLanguage");
    RegCloseKey(key);
}

// Nothing when the value is missing, is not a string or does not fit the buffer, so a test can
// tell "not stored" from a stored text.
std::optional<std::u16string> stored_Language() {
    char16_t buffer[32] = {};
    DWORD size = sizeof(buffer) - sizeof(char16_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, u"BabelLanguage", RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::u16string(buffer);
}

// SetUp and TearDown clear all three, since one left from the tester's own desktop could otherwise
// decide the language.
constexpr const char16_t* kLocaleVariables[] = {u"LC_ALL", u"LC_MESSAGES", u"LANG"};

// Gives each test its own general object, no stored language and a German locale. The babel
// objects are locals of the tests, so they are gone before TearDown releases the general object
// they were made with.
class BabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        // The test program lies apart from the libraries; the messages library is found in the current
        // folder.
        std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
        general_ = NewGeneral();
        store_Language(nullptr);
        // A first start follows the desktop: these tests start on a German one.
        for (const char16_t* name : kLocaleVariables)
            SetEnvironmentVariableW(name, nullptr);
        // LC_ALL goes before the other two variables, so this one is enough to fix the language.
        SetEnvironmentVariableW(u"LC_ALL", u"de_DE.UTF-8");
    }
    void TearDown() override {
        for (const char16_t* name : kLocaleVariables)
            SetEnvironmentVariableW(name, nullptr);
        general_->set_Language(0x07, nullptr);
        general_->release();
        // Needed above all after the test that ends in a folder it has removed itself.
        std::filesystem::current_path(old_);
    }
    ComPtr<CBabel> make() { return com::make_object<CBabel>(*general_); }
    // The function passed here takes the place of the search for the messages library; its empty
    // path means that there is none.
    ComPtr<CBabel> make_WithoutMessages() {
        return com::make_object<CBabel>(*general_, [] { return std::u16string(); });
    }

    std::filesystem::path old_;
    // A plain pointer, so TearDown has to release it by hand.
    IGeneral* general_ = nullptr;
};

// Copies the text so that EXPECT_EQ compares characters; two LPCWSTR would be compared as
// addresses. The text must not be null.
std::u16string str(LPCWSTR text) {
    return std::u16string(text);
}

TEST_F(BabelTest, StartsInTheStoredLanguage) {
    // A stored number is brought into the five indexes 0 to 4 like a remainder: 7 gives 2, 13
    // gives 3, and -1 counts back from the end to 4. Text without a number gives 0, and a number
    // too long for an int must still land on a valid index.
    struct Case {
        const char16_t* stored;
        int index;
        const char16_t* cancel;  // the text of message 2
    } cases[] = {{nullptr, 0, u"Abbrechen"},
                 {u"1", 1, u"Cancel"},
                 {u"7", 2, u"Annuler"},
                 {u"abc", 0, u"Abbrechen"},
                 {u"-1", 4, u"Avbryt"},
                 {u"13", 3, u"Annuller"},
                 {u"99999999999999999999", 4, u"Avbryt"}};
    for (const Case& c : cases) {
        // The value has to be in place before the object is made, which takes its language from
        // it.
        store_Language(c.stored);
        ComPtr<CBabel> babel = make();
        EXPECT_EQ(babel->get_Language(), c.index) << text::to_Utf8(c.stored ? c.stored : u"(none)");
        EXPECT_EQ(str(babel->get_Text(2)), c.cancel);
    }
}

// With no stored choice the first locale variable that is set names the language, which is then stored;
// a stored choice wins over the desktop.
TEST_F(BabelTest, FirstStartFollowsTheDesktopLocale) {
    // Only the language code before the region, code set or modifier counts: "de_AT@euro" gives 0.
    // An empty LC_ALL is passed over like an unset one. A language without texts, "C", no variable
    // at all and the three-letter "deu" end at English, index 1.
    struct Case {
        const char16_t* all;
        const char16_t* messages;
        const char16_t* lang;
        int index;
    } cases[] = {{nullptr, nullptr, u"fr_FR.UTF-8", 2},
                 {nullptr, u"sv_SE.UTF-8", u"fr_FR.UTF-8", 4},
                 {u"da_DK.ISO-8859-1", u"sv_SE", u"de_DE", 3},
                 {u"", u"de_AT@euro", u"en_GB", 0},
                 {nullptr, nullptr, u"nl_NL.UTF-8", 1},
                 {nullptr, nullptr, u"C", 1},
                 {nullptr, nullptr, nullptr, 1},
                 {nullptr, nullptr, u"deu", 1}};
    for (const Case& c : cases) {
        // Null removes a variable, so setting all three leaves nothing from SetUp or from the row
        // before.
        SetEnvironmentVariableW(u"LC_ALL", c.all);
        SetEnvironmentVariableW(u"LC_MESSAGES", c.messages);
        SetEnvironmentVariableW(u"LANG", c.lang);
        // The round before has stored its index, which would win over the variables of this row.
        store_Language(nullptr);
        ComPtr<CBabel> babel = make();
        SCOPED_TRACE(text::to_Utf8(c.lang ? c.lang : u"(no LANG)"));
        EXPECT_EQ(babel->get_Language(), c.index);
        EXPECT_EQ(stored_Language(), text::from_Utf8(std::to_string(c.index)));
    }
    // LANG is still "deu" from the last row and would give 1 by itself, so 0 can only come from
    // the stored value.
    store_Language(u"0");
    EXPECT_EQ(make()->get_Language(), 0);
}

TEST_F(BabelTest, TextsAreKeptPerLanguage) {
    ComPtr<CBabel> babel = make();
    LPCWSTR first = babel->get_Text(57603);
    EXPECT_EQ(str(first), u"S&peichern\tStrg+S");
    // Compares the addresses: a repeated request has to hand out the same kept text, not a new
    // copy.
    EXPECT_EQ(babel->get_Text(57603), first);
    // 65535 names no text; a number without a message is empty.
    EXPECT_EQ(str(babel->get_Text(65535)), u"");
    EXPECT_EQ(str(babel->get_Text(64999)), u"");
    const char16_t file[] = u"stamm.ged";
    // Inserts are passed as pointer-sized values, a string by its address and a number as itself,
    // so the file name must live as long as the array is used.
    const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(file), 42};
    EXPECT_EQ(str(babel->format_Text(30002, inserts)), u"stamm.ged von 42 Personen geladen.\r\n");

    // The current language again: true, and nothing is stored.
    store_Language(nullptr);
    // The first start has stored "0" already; with that value deleted, one found afterwards could
    // only have been written by this call.
    EXPECT_TRUE(babel->set_Language(0));
    EXPECT_FALSE(stored_Language());
    ASSERT_TRUE(babel->set_Language(3));
    EXPECT_EQ(stored_Language(), u"3");
    // The same number must now give the Danish text and not the German one kept before the switch.
    EXPECT_EQ(str(babel->get_Text(57603)), u"&Gem\tCtrl+S");
    EXPECT_EQ(str(babel->format_Text(30002, inserts)), u"stamm.ged af 42 personer indl\u00e6st.\r\n");
}

// The layer's own buttons (message boxes, wizards) switch with the language and are German again once the
// object is gone.
TEST_F(BabelTest, TheLayersButtonsFollowTheLanguage) {
    {
        ComPtr<CBabel> babel = make();
        EXPECT_EQ(res::ui_Text(res::UiText::WizardNext), u"&Weiter >");
        ASSERT_TRUE(babel->set_Language(2));
        EXPECT_EQ(res::ui_Text(res::UiText::WizardNext), u"&Suivant >");
        EXPECT_EQ(res::ui_Text(res::UiText::Cancel), u"Annuler");
        // The layer's message box labels its buttons so, whatever the toolkit's own language.
        wxString yes, no, cancel;
        {
            // Has to stand before the call of MessageBoxW, which does not return while the box is
            // open. The function reads the labels from the open box, and the wxID_NO it returns
            // closes the box, which the caller sees as IDNO.
            ui::testing::ExpectModal<wxMessageDialog> box([&](wxMessageDialog& shown) {
                yes = shown.GetYesLabel();
                no = shown.GetNoLabel();
                cancel = shown.GetCancelLabel();
                return wxID_NO;
            });
            EXPECT_EQ(ui::MessageBoxW(nullptr, u"?", u"", MB_YESNOCANCEL), IDNO);
        }
        EXPECT_EQ(yes, "Oui");
        EXPECT_EQ(no, "Non");
        EXPECT_EQ(cancel, "Annuler");
    }
    EXPECT_EQ(res::ui_Text(res::UiText::WizardNext), u"&Weiter >");
}

// Worker threads read texts while the language switches: each answer is whole and of one of the two
// languages (a thread sanitizer build judges the rest).
TEST_F(BabelTest, TextsAreReadFromManyThreadsWhileTheLanguageSwitches) {
    ComPtr<CBabel> babel = make();
    // Both counters are shared by the threads without a lock, so they have to be atomic.
    std::atomic<bool> done = false;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!done)
                for (UINT id : {2u, 57603u, 64999u}) {
                    // The text is copied after the call has returned, when another thread may
                    // already have switched the language; the pointer has to stay readable even
                    // then.
                    const std::u16string text = babel->get_Text(id);
                    const bool known = id == 2 ? text == u"Abbrechen" || text == u"Cancel"
                                       : id == 57603
                                           ? text == u"S&peichern\tStrg+S" || text == u"&Save\tCtrl+S"
                                           : text.empty();
                    // The readers only count; the main thread checks the sum once they have ended.
                    if (!known) ++wrong;
                }
        });
    // Even rounds switch to 1 and odd ones to 0. Starting from German, each of the six calls is a
    // real change, and the last, round 5, ends in German again. A failure must not leave the test
    // here, because destroying threads that are not joined ends the program.
    for (int round = 0; round < 6; ++round)
        EXPECT_TRUE(babel->set_Language(round % 2 ? 0 : 1));
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(str(babel->get_Text(2)), u"Abbrechen");
}

TEST(TextCache, KeepsTextsApartAndValidAcrossClear) {
    TextCache cache;
    EXPECT_EQ(cache.find(7), nullptr);
    // 7, 7 + 2048 and 7 + 4096 share a bucket.
    const char16_t* first = cache.add(7, u"seven");
    cache.add(7 + 2048, u"other");
    cache.add(7 + 4096, u"");
    // A number that is already kept holds on to its first text; the new one is dropped and the old
    // address returned.
    EXPECT_EQ(cache.add(7, u"again"), first);
    EXPECT_EQ(std::u16string(cache.find(7)), u"seven");
    EXPECT_EQ(std::u16string(cache.find(7 + 2048)), u"other");
    // An empty text is an entry of its own, unlike the null for a number that was not added.
    EXPECT_EQ(std::u16string(cache.find(7 + 4096)), u"");
    // 6144 is 3 * 2048, so this number falls into the same filled bucket and is missed only if the
    // search compares the whole number.
    EXPECT_EQ(cache.find(7 + 6144), nullptr);
    cache.clear();
    EXPECT_EQ(cache.find(7), nullptr);
    EXPECT_EQ(std::u16string(cache.add(7, u"sieben")), u"sieben");
    // Handed out before the clear, still readable.
    EXPECT_EQ(std::u16string(first), u"seven");
}

TEST_F(BabelTest, RefusesIndexesOutsideTheLanguages) {
    ComPtr<CBabel> babel = make();
    // Starts from 1 so that a refused index which wrongly fell back to 0 would show.
    ASSERT_TRUE(babel->set_Language(1));
    // 5 is the first index past the end. A stored number is wrapped into the range at the start,
    // but an index given to set_Language is refused and leaves language, stored value and texts as
    // they were.
    for (int index : {5, -1, 1000, INT_MIN}) {
        EXPECT_FALSE(babel->set_Language(index)) << index;
        EXPECT_EQ(babel->get_Language(), 1);
        EXPECT_EQ(stored_Language(), u"1");
        EXPECT_EQ(str(babel->get_Text(2)), u"Cancel");
    }
}

TEST_F(BabelTest, PopupLabelsNameTextsOnlyInHexadecimalForm) {
    // The whole label must be "0x" or "0X" and one to eight hexadecimal digits: 0x300e is 3 * 4096
    // + 14 = 12302. Nine digits, a leading space, a foreign letter at the end, a missing prefix or
    // a prefix without digits make it an ordinary caption.
    struct Case {
        std::u16string_view label;
        std::optional<UINT> id;
    } cases[] = {{u"0x300e", 12302u}, {u"0X1F", 31u},  {u"0xffffffff", 0xFFFFFFFFu},
                 {u"Datei", {}},      {u"&Datei", {}}, {u"0x", {}},
                 {u"0x12g", {}},      {u"300e", {}},   {u"0x123456789", {}},
                 {u" 0x10", {}},      {u"", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(babel::popup_TextId(c.label), c.id) << text::to_Utf8(c.label);
}

// A dialog with the controls translate_Window tells apart.
class Controls {
public:
    Controls() : dialog_(new wxDialog(nullptr, wxID_ANY, "Test")) {
        auto* panel = new wxPanel(dialog_);
        save_ = add(new wxButton(dialog_, wxID_ANY, "Sichern"), 57603, u"Button");
        ok_ = add(new wxButton(dialog_, wxID_ANY, "Gut"), 1, u"Button");
        cancel_ = add(new wxStaticText(dialog_, wxID_ANY, "Weg"), 2, u"Static");
        // Shares number 1 with the OK button, so only its class keeps the typed text from being
        // replaced.
        edit_ = add(new wxTextCtrl(dialog_, wxID_ANY, "getippt"), 1, u"Edit");
        fixed_ = add(new wxStaticText(dialog_, wxID_ANY, "bleibt"), 65535, u"Static");
        zero_ = add(new wxStaticText(dialog_, wxID_ANY, "null"), 0, u"Static");
        // The toolkit's type is a static text, but the registered class name is what counts, so
        // this one must be left alone.
        other_ = add(new wxStaticText(dialog_, wxID_ANY, "anders"), 1, u"ComboBox");
        missing_ = add(new wxStaticText(dialog_, wxID_ANY, "frei"), 64999, u"Static");
        // Sits on the panel, not directly on the dialog, so it is reached only if the translation
        // goes down through child windows.
        nested_ = add(new wxStaticText(panel, wxID_ANY, "innen"), 12302, u"Static");
        lines_ = add(new wxStaticText(dialog_, wxID_ANY, "zwei"), 16427, u"Static");
    }
    ~Controls() {
        // The toolkit puts off deleting a dialog until its events are handled, so the queue is
        // pumped to have it gone before the next test.
        dialog_->Destroy();
        ui::testing::pump();
    }
    HWND hwnd() const { return ui::hwnd_Of(dialog_); }
    HWND save_, ok_, cancel_, edit_, fixed_, zero_, other_, missing_, nested_, lines_;

private:
    // Registers the window under a number and a class name of its own, the two things by which the
    // translation picks a control and its text.
    HWND add(wxWindow* window, int id, const char16_t* cls) {
        ui::WindowInfo info;
        info.id = id;
        info.className = cls;
        return ui::register_Window(window, info);
    }
    wxDialog* dialog_;
};

TEST_F(BabelTest, TranslateWindowSetsStaticsAndButtonsOnly) {
    ComPtr<CBabel> babel = make();
    Controls controls;
    EXPECT_EQ(babel->translate_Window(controls.hwnd()), S_OK);
    // Message 57603 is "S&peichern\tStrg+S", but a button takes only the part before the tab. The
    // controls that expect their first caption are skipped for their class or number, or have no
    // message, as with 64999.
    struct Case {
        HWND window;
        const char16_t* text;
    } cases[] = {{controls.save_, u"S&peichern"},
                 {controls.ok_, u"OK"},
                 {controls.cancel_, u"Abbrechen"},
                 {controls.edit_, u"getippt"},
                 {controls.fixed_, u"bleibt"},
                 {controls.zero_, u"null"},
                 {controls.other_, u"anders"},
                 {controls.missing_, u"frei"},
                 {controls.nested_, u"&Datei"},
                 // A message's line ends ("%n") are the control's.
                 {controls.lines_, u"Neue Person anlegen\nNeue Person"}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::get_WindowText(c.window), c.text);
    // No window counts as done, whereas translate_Menu answers S_FALSE for a null menu.
    EXPECT_EQ(babel->translate_Window(nullptr), S_OK);
    EXPECT_TRUE(babel->translate_Dialog(controls.hwnd()));
}

// File menu: "0x300e" popup with New, a separator and Open; a popup "Datei" with an item without a text and
// one whose text is a status prompt and a tip ("...%n...").
HMENU make_Menu() {
    HMENU bar = ui::CreateMenu();
    HMENU file = ui::CreatePopupMenu();
    ui::AppendMenuW(file, MF_STRING, 57600, u"neu");
    ui::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    ui::AppendMenuW(file, MF_STRING | MF_GRAYED, 57601, u"auf");
    // A popup has no number of its own, so its label carries one: 0x300e is message 12302,
    // "&Datei".
    ui::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"0x300e");
    HMENU plain = ui::CreatePopupMenu();
    ui::AppendMenuW(plain, MF_STRING, 64999, u"frei");
    ui::AppendMenuW(plain, MF_STRING, 16427, u"neu");
    // This label names no number and must stay, while the items below it are still translated.
    ui::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(plain), u"Datei");
    return bar;
}

std::u16string label(HMENU menu, UINT pos) {
    // The "?" makes a failed read differ from an empty caption.
    return ui::get_MenuString(menu, pos, MF_BYPOSITION).value_or(u"?");
}

TEST_F(BabelTest, TranslateMenuOnceUntilAHundredOthersFollow) {
    ComPtr<CBabel> babel = make();
    HMENU bar = make_Menu();
    EXPECT_EQ(babel->translate_Menu(bar), S_OK);
    HMENU file = ui::GetSubMenu(bar, 0);
    EXPECT_EQ(label(bar, 0), u"&Datei");
    // Unlike a button, a menu item keeps the tab and the shortcut behind it.
    EXPECT_EQ(label(file, 0), u"&Neu\tStrg+N");
    EXPECT_EQ(label(file, 2), u"\u00d6&ffnen...\tStrg+O");
    // Setting the caption must not lose the other flags of the item.
    EXPECT_EQ(ui::GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(ui::GetMenuItemID(file, 1), 0u);
    EXPECT_EQ(label(bar, 1), u"Datei");
    EXPECT_EQ(label(ui::GetSubMenu(bar, 1), 0), u"frei");
    // Message 16427 has two parts divided by a line end; a menu item takes the first, where a
    // static control shows both.
    EXPECT_EQ(label(ui::GetSubMenu(bar, 1), 1), u"Neue Person anlegen");

    // A second request leaves the menu alone, even after its captions changed.
    ui::ModifyMenuW(file, 0, MF_BYPOSITION | MF_STRING, 57600, u"neu");
    // The handle is remembered from the first call, so the caption "neu" set just before has to
    // survive.
    EXPECT_EQ(babel->translate_Menu(bar), S_FALSE);
    EXPECT_EQ(label(file, 0), u"neu");
    std::vector<HMENU> others;
    // A hundred other menus push the bar out of the record of handles, so the next request
    // translates it again. They stay alive until the end, because a destroyed menu's handle could
    // be given out again and would then count as known.
    for (int i = 0; i < 100; ++i) {
        others.push_back(ui::CreatePopupMenu());
        EXPECT_EQ(babel->translate_Menu(others.back()), S_OK);
    }
    EXPECT_EQ(babel->translate_Menu(bar), S_OK);
    EXPECT_EQ(label(file, 0), u"&Neu\tStrg+N");
    EXPECT_EQ(babel->translate_Menu(nullptr), S_FALSE);
    EXPECT_TRUE(babel->translate_Popup(others.front()));
    for (HMENU other : others)
        ui::DestroyMenu(other);
    ui::DestroyMenu(bar);
}

TEST_F(BabelTest, WithoutMessagesLibraryEverythingKeepsItsText) {
    ComPtr<CBabel> babel = make_WithoutMessages();
    EXPECT_EQ(str(babel->get_Text(2)), u"");
    // Refused even for a valid index, as there are no texts to switch to; nothing is stored,
    // neither here nor when the object was made.
    EXPECT_FALSE(babel->set_Language(1));
    EXPECT_FALSE(stored_Language());
    HMENU bar = make_Menu();
    // The menu still counts as handled; only its captions stay as they are.
    EXPECT_EQ(babel->translate_Menu(bar), S_OK);
    EXPECT_EQ(label(bar, 0), u"0x300e");
    EXPECT_EQ(label(ui::GetSubMenu(bar, 0), 0), u"neu");
    ui::DestroyMenu(bar);
    Controls controls;
    babel->translate_Window(controls.hwnd());
    EXPECT_EQ(ui::get_WindowText(controls.ok_), u"Gut");
}

TEST_F(BabelTest, MessagesBesideTheLibraryComeBeforeTheCurrentFolder) {
    const auto planted = std::filesystem::temp_directory_path() / "babel_planted";
    std::filesystem::create_directories(planted);
    { std::ofstream(planted / "messagesU.so") << "not a library"; }
    // With the planted folder as the current one, both places offer a messagesU.so and the order
    // of the search decides.
    std::filesystem::current_path(planted);
    const std::filesystem::path libraries = std::filesystem::path(TAV_BINARY_DIR) / "bin";
    // Only the path is asked for, so the planted file can be plain text: being there is enough to
    // be found.
    const std::filesystem::path found =
        text::to_Utf8(CBabel::find_MessagesFrom(text::from_Utf8(libraries.string())));
    EXPECT_EQ(found, libraries / "messagesU.so");
    // Without one beside the library, the current folder's is taken.
    EXPECT_EQ(std::filesystem::path(text::to_Utf8(CBabel::find_MessagesFrom(u"/nonexistent"))),
              planted / "messagesU.so");
    // The folder is still the current one when it is removed; TearDown goes back to the old one.
    std::filesystem::remove_all(planted);
}

TEST_F(BabelTest, FactoryHandsOutOneObjectWithItsFaces) {
    ComPtr<IBabel> a, b;
    ASSERT_EQ(CreateBabelW(&a), S_OK);
    ASSERT_EQ(CreateBabelW(&b), S_OK);
    // Both calls must hand out the same object, not just equal ones.
    EXPECT_EQ(a.Get(), b.Get());
    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(a.As(&configurable), S_OK);
    EXPECT_FALSE(configurable->Configure(nullptr, nullptr, 0));
    ComPtr<IBabel> back;
    ASSERT_EQ(configurable.As(&back), S_OK);
    // The way back through another interface has to end at the same pointer, as COM's rules of
    // identity demand.
    EXPECT_EQ(back.Get(), a.Get());
    // Starts as a non-null value so that the check below shows that a refused query clears it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(a->QueryInterface(com::make_guid("5D1E2F60-0A1B-4C2D-8E3F-405162738495"), &none),
              E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST(MenuRecord, DropsTheLeastRecentlyUsedValue) {
    // Oldest first, the record goes from 1 2 3 to 2 3 1 on the renewal, to 3 1 4 with the new 4,
    // to 4 1 3 after 1 and 3 are found, then to 1 3 2 and at last to 3 2 4. The size stays at the
    // three places given here.
    CMenuRecord record(3);
    for (std::uint32_t value : {1u, 2u, 3u})
        EXPECT_FALSE(record.find_OrInsert(value));
    EXPECT_TRUE(record.find_OrInsert(1));   // renewed: 2 is now the oldest
    EXPECT_FALSE(record.find_OrInsert(4));  // takes 2's place
    EXPECT_TRUE(record.find_OrInsert(1));
    EXPECT_TRUE(record.find_OrInsert(3));
    EXPECT_FALSE(record.find_OrInsert(2));  // takes 4's place
    EXPECT_FALSE(record.find_OrInsert(4));
    EXPECT_EQ(record.size(), 3u);
}

// The shipped packages, judged by unzip: one entry each; German empty; pairs sorted, none twice.
TEST(LanguagePackages, HoldSortedPairsOfTheMessageTables) {
    const std::filesystem::path folder = TAV_BABEL_PACKAGES;
    for (int id : {2000, 2001, 2002, 2003}) {
        const auto zip = folder / ("LNG-" + std::to_string(id) + ".zip");
        const std::string entry = "lang" + std::to_string(id - 2000) + ".txt";
        // With -t unzip tests the archive and ends with 0 if it is intact.
        EXPECT_EQ(tavtest::run_System(("unzip -tqq '" + zip.string() + "' >/dev/null").c_str()), 0) << zip;
        const auto out = std::filesystem::temp_directory_path() / ("lng" + std::to_string(id) + ".txt");
        // Stops the test on failure, because the rest would judge a file that was not written
        // properly.
        ASSERT_EQ(tavtest::run_System(
                      ("unzip -p '" + zip.string() + "' " + entry + " > '" + out.string() + "'").c_str()),
                  0);
        // Binary mode keeps the bytes as they are, which the searches below rely on.
        std::ifstream in(out, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (id == 2000) {
            EXPECT_TRUE(data.empty());
            continue;
        }
        std::vector<std::string> items;
        // Each item ends with the byte A7, the last one too: "a\xA7b\xA7" gives the items a and b.
        // An end that is not found has to stop the test, since the cutting below would go wrong
        // with npos.
        for (std::size_t start = 0; start < data.size();) {
            const std::size_t end = data.find('\xA7', start);
            ASSERT_NE(end, std::string::npos) << "last item without its section sign";
            items.push_back(data.substr(start, end - start));
            start = end + 1;
        }
        // An odd count would mean a text without its translation and would shift the pairs from
        // there on.
        ASSERT_EQ(items.size() % 2, 0u);
        ASSERT_GT(items.size(), 20u);
        // Texts stand at even places and their translations at odd ones, so a step of 2 compares
        // texts only. The strict "less" rules out equal neighbours along with a wrong order; bytes
        // compare as unsigned, so 0xE4 comes after the plain letters.
        for (std::size_t i = 2; i < items.size(); i += 2)
            EXPECT_LT(static_cast<std::string_view>(items[i - 2]), static_cast<std::string_view>(items[i]));
        // "Abbrechen" and its translation, in Windows-1252 ("März" has its umlaut as one byte).
        EXPECT_NE(data.find(std::string("Abbrechen\xA7") + (id == 2001   ? "Cancel"
                                                            : id == 2002 ? "Annuler"
                                                                         : "Annuller")),
                  std::string::npos);
        EXPECT_NE(data.find("M\xE4rz\xA7"), std::string::npos);
    }
}

}  // namespace
