// Every dialog template of every GUI library of the build builds, at the dialog font and at 1.5 times it,
// and passes the layout check, in German and in each translation. The build lists the libraries (each
// shared library that links the UI layer), so a library's new templates are checked without new test code.
//
// The language checks read the built messages module, as the program does, and the catalogues beside it
// (messages/po): every German text a template or menu shows has a catalogue entry under its number, and
// no translated dialog or menu still shows a German text that its catalogue does not mark as the same.
// With TAV_SOURCE_TEXTS set, the texts are also written to that file (number TAB where TAB text) for
// scripts/message-catalogues.
#include <gtest/gtest.h>
#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"
#include "platform/resources/messages.h"
#include "platform/resources/toolbars.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/ControlStyles.h"
#include "platform/ui/dialogs/tests/built_dialog.h"
#include "platform/ui/dialogs/tests/catalogue.h"
#include "platform/ui/testing/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kNoId = 65535;

struct Language {
    const char* code;
    WORD id;  // the message language: primary language, default sublanguage
};
constexpr Language kGerman{"de", 0x0407};
constexpr Language kTranslations[] = {{"en", 0x0409}, {"fr", 0x040C}, {"da", 0x0406}, {"sv", 0x041D}};

std::vector<std::string> gui_Libraries() {
    std::vector<std::string> out;
    std::ifstream list(TAV_GUI_LIBRARIES);
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// Every GUI library, loaded first: a template may use a control class another library offers.
void load_Libraries() {
    const auto libraries = gui_Libraries();
    ASSERT_FALSE(libraries.empty()) << "no list of GUI libraries at " << TAV_GUI_LIBRARIES;
    for (const std::string& path : libraries)
        ASSERT_NE(LoadLibraryW(text::from_Utf8(path).c_str()), nullptr)
            << path << ": " << win::get_LoadError();
}

HMODULE messages_Module() {
    static const HMODULE module = LoadLibraryW(text::from_Utf8(TAV_MESSAGES_MODULE).c_str());
    return module;
}

// A text in the form the message tables write it: line ends as "%n".
std::u16string message_Form(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (text[i] == u'\n' || text[i] == u'\r')
            out += u"%n";
        else
            out += text[i];
    }
    return out;
}

// A text with nothing to translate: no letter in it ("...", "<<", "1").
bool has_Letters(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0xC0;
    });
}

std::u16string table_Text(UINT number, const Language& language) {
    return res::FormatMessage(messages_Module(), number, language.id, nullptr).value_or(u"");
}

// The first line of a menu text, as the language object sets it.
std::u16string first_Line(std::u16string_view text) {
    return std::u16string(text.substr(0, std::min(text.find_first_of(u"\r\n"), text.find(u"%n"))));
}

// The controls whose text the language object sets by id: statics and buttons.
bool is_Labelled(const ui::Item& item) {
    const std::u16string_view cls = ui::class_Name(item);
    return !item.text.empty() && item.kind != ui::Ctl::Icon &&
           (text::equals_NoCase(cls.substr(0, 6), u"static") ||
            text::equals_NoCase(cls.substr(0, 6), u"button"));
}

// A German text a template or menu shows, with the number that names it (0: none of its own).
struct ShownText {
    UINT number;
    std::u16string german;  // message form
    std::string where;
    bool menu;
};

std::string module_Name(HMODULE module) {
    char16_t path[4096] = {};
    if (GetModuleFileNameW(module, path, 4096) == 0) return "?";
    const std::string name = text::to_Utf8(path);
    return name.substr(name.rfind('/') + 1);
}

// The number the language object reads from a popup's text: its leading hexadecimal digits ("0x300e",
// "Datei" 0xDA); 0 when it begins with none.
UINT popup_Number(std::u16string_view label) {
    if (label.starts_with(u"0x") || label.starts_with(u"0X")) label.remove_prefix(2);
    UINT number = 0;
    for (const char16_t c : label) {
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0 || number > 0x0FFFFFFF) break;
        number = number * 16 + static_cast<UINT>(digit);
    }
    return number;
}

// A popup names its text by a hexadecimal number. A context menu's outer popup is never shown, so its label
// may be any text; a popup inside it shows its German label when the label names no number.
void add_MenuTexts(std::span<const res::MenuItem> items, const std::string& where,
                   std::vector<ShownText>& out, bool inner = false) {
    for (const res::MenuItem& item : items) {
        if ((item.flags & MF_SEPARATOR) == 0 && !item.text.empty()) {
            UINT number = item.id;
            if (item.is_Popup())
                number =
                    inner || std::u16string_view(item.text).starts_with(u"0x") ? popup_Number(item.text) : 0;
            if (number != 0 || !item.is_Popup() || inner)
                out.push_back({number, message_Form(item.text), where, true});
        }
        add_MenuTexts(item.sub, where, out, true);
    }
}

// Every German text of every template (caption and labelled controls) and menu of the GUI libraries.
std::vector<ShownText> shown_Texts() {
    std::vector<ShownText> out;
    for (HMODULE module : res::dialog_Modules()) {
        const std::string name = module_Name(module);
        for (const ui::DialogTemplate* dialog : res::list_Dialogs(module)) {
            const std::string where = name + " template " + std::to_string(dialog->id);
            if (!dialog->caption.empty())
                out.push_back({static_cast<UINT>(dialog->id), message_Form(dialog->caption), where, false});
            for (const ui::Item& item : dialog->items)
                if (is_Labelled(item)) {
                    const int id = ui::control_Id(item);
                    out.push_back({id == kNoId || id <= 0 ? 0u : static_cast<UINT>(id),
                                   message_Form(item.text), where, false});
                }
        }
    }
    for (HMODULE module : res::menu_Modules())
        for (const res::MenuTable* menu : res::list_Menus(module))
            add_MenuTexts(menu->items, module_Name(module) + " menu " + std::to_string(menu->id), out);
    return out;
}

const catalogue::Catalogue& catalogue_Of(const char* language) {
    static std::map<std::string, catalogue::Catalogue> catalogues;
    auto [it, added] = catalogues.try_emplace(language);
    if (added)
        it->second =
            catalogue::read(std::string(TAV_MESSAGE_CATALOGUES) + "/" +
                            (std::string(language) == "de" ? "messages.pot" : language + std::string(".po")));
    return it->second;
}

// The texts the catalogues list as not translatable yet: number TAB German text (0: a label without an id).
bool is_KnownGap(UINT number, std::u16string_view german) {
    static const std::set<std::pair<UINT, std::u16string>> gaps = [] {
        std::set<std::pair<UINT, std::u16string>> out;
        std::ifstream in(std::string(TAV_MESSAGE_CATALOGUES) + "/untranslatable.txt");
        for (std::string line; std::getline(in, line);) {
            const std::size_t tab = line.find('\t');
            if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
            out.emplace(static_cast<UINT>(std::stoul(line.substr(0, tab))),
                        text::from_Utf8(line.substr(tab + 1)));
        }
        return out;
    }();
    return gaps.contains({number, std::u16string(german)});
}

// Whether the language's catalogue marks the number's text as the same as the German one.
bool marked_Same(const char* language, UINT number) {
    const auto& entries = catalogue_Of(language);
    auto it = entries.find(number);
    return it != entries.end() && it->second.same;
}

// Translates a built dialog as the language object does: the caption by the template's number, statics and
// buttons by their ids (a button's text up to a tab), and an empty text leaves the German one.
void translate(dialogs_test::BuiltDialog& built, const ui::DialogTemplate& dialog, const Language& language) {
    auto shown = [](std::u16string text) {
        for (std::size_t at; (at = text.find(u"%n")) != std::u16string::npos;)
            text.replace(at, 2, u"\n");
        return text;
    };
    if (std::u16string caption = table_Text(static_cast<UINT>(dialog.id), language); !caption.empty())
        built.window()->SetTitle(text::to_Utf8(shown(first_Line(caption))));
    for (const ui::Item& item : dialog.items) {
        const int id = ui::control_Id(item);
        if (!is_Labelled(item) || id == kNoId || id <= 0) continue;
        std::u16string text = table_Text(static_cast<UINT>(id), language);
        if (ui::class_Name(item) == u"Button") text = text.substr(0, text.find(u'\t'));
        if (!text.empty()) ui::SetWindowText(ui::GetDlgItem(built.hwnd(), id), shown(text));
    }
}

// Whether the built control shows its template text: a button, check box, radio button, group box or static
// text, whatever class its template names (a custom class may build one, which the language object then
// never translates, since it goes by the class name).
bool shows_Text(wxWindow* control) {
    return dynamic_cast<wxAnyButton*>(control) || dynamic_cast<wxCheckBox*>(control) ||
           dynamic_cast<wxRadioButton*>(control) || dynamic_cast<wxStaticBox*>(control) ||
           dynamic_cast<wxStaticText*>(control);
}

// The German texts the dialog still shows in the language that its catalogue does not mark as the same.
std::vector<std::string> german_Left(dialogs_test::BuiltDialog& built, const ui::DialogTemplate& dialog,
                                     const Language& language) {
    std::vector<std::string> left;
    auto check = [&](UINT number, std::u16string_view german, std::u16string_view shown) {
        if (!has_Letters(german) || message_Form(shown) != message_Form(german)) return;
        if (number != 0 && marked_Same(language.code, number)) return;
        if (is_KnownGap(number, message_Form(german))) return;
        left.push_back((number ? std::to_string(number) : std::string("(no id)")) + " \"" +
                       text::to_Utf8(german) + "\"");
    };
    check(static_cast<UINT>(dialog.id), dialog.caption,
          text::from_Utf8(built.window()->GetTitle().utf8_string()));
    for (const ui::Item& item : dialog.items) {
        const int id = ui::control_Id(item);
        HWND control = id == kNoId ? nullptr : ui::GetDlgItem(built.hwnd(), id);
        if (!is_Labelled(item) && !(control && shows_Text(ui::window_Of(control)))) continue;
        check(id == kNoId || id <= 0 ? 0u : static_cast<UINT>(id), item.text,
              control ? ui::get_WindowText(control) : std::u16string(item.text));
    }
    return left;
}

// The dialogs a user meets first, pictured in every language: the person, event and source editors, the
// search, the statistics, the multi-page print, the options wizard's welcome, the about box, the chart
// settings and the HTML export's target page.
bool is_Pictured(HMODULE module, int id) {
    static const std::set<std::pair<std::string, int>> pictured = {
        {"TavDlgXU.so", 8800}, {"TavDlgXU.so", 8794}, {"TavDlgXU.so", 8802}, {"TavDlgXU.so", 8822},
        {"TavDlgXU.so", 8901}, {"TavDlgXU.so", 8878}, {"TavOptU.so", 8922},  {"TavDlgXU.so", 8777},
        {"TavDlgXU.so", 8831}, {"TavOptU.so", 8842}};
    return pictured.contains({module_Name(module), id});
}

// Builds every template of every GUI library at the scale in the language and checks its layout and, for a
// translation, that no German text is left; the ids are checked once.
void check_Templates(double scale, const Language& language, bool checkIds) {
    load_Libraries();
    if (language.id != kGerman.id) {
        ASSERT_NE(messages_Module(), nullptr) << TAV_MESSAGES_MODULE;
    }
    int checked = 0;
    for (HMODULE module : res::dialog_Modules()) {
        std::set<int> templateIds;
        for (const ui::DialogTemplate* dialog : res::list_Dialogs(module)) {
            SCOPED_TRACE(testing::Message() << "template " << dialog->id << " (" << language.code << ")");
            if (checkIds) {
                EXPECT_TRUE(templateIds.insert(dialog->id).second) << "a second template with that id";
                std::set<int> ids;
                for (const ui::Item& item : dialog->items) {
                    if (ui::control_Id(item) != kNoId) {
                        EXPECT_TRUE(ids.insert(item.id).second) << "id " << item.id;
                    }
                }
            }
            dialogs_test::BuiltDialog built(*dialog, scale);
            ASSERT_TRUE(built.ok()) << built.error();
            if (language.id != kGerman.id) {
                translate(built, *dialog, language);
                const auto left = german_Left(built, *dialog, language);
                std::string list;
                for (const std::string& text : left)
                    list += "\n  " + text;
                EXPECT_TRUE(left.empty()) << "German texts left:" << list;
            }
            built.show();
            EXPECT_TRUE(ui::testing::check_Layout(built.window())) << ui::testing::dump(built.hwnd());
            if (scale == 1.0 && is_Pictured(module, dialog->id)) {
                EXPECT_TRUE(tavtest::check_Screenshot(
                    built.window(), "template_" + std::to_string(dialog->id) + "_" + language.code));
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// One suite per language and scale, so that they run side by side.
TEST(Templates, EveryTemplateOfEveryGuiLibraryBuildsAndLaysOut) {
    check_Templates(1.0, kGerman, true);
}
TEST(TemplatesLargeFont, EveryTemplateLaysOutAtOneAndAHalfTimesTheFont) {
    check_Templates(1.5, kGerman, false);
}
TEST(TemplatesEnglish, EveryTemplateIsTranslatedAndLaysOut) {
    check_Templates(1.0, kTranslations[0], false);
}
TEST(TemplatesEnglishLargeFont, EveryTemplateIsTranslatedAndLaysOut) {
    check_Templates(1.5, kTranslations[0], false);
}
TEST(TemplatesFrench, EveryTemplateIsTranslatedAndLaysOut) {
    check_Templates(1.0, kTranslations[1], false);
}
TEST(TemplatesFrenchLargeFont, EveryTemplateIsTranslatedAndLaysOut) {
    check_Templates(1.5, kTranslations[1], false);
}
TEST(TemplatesDanish, EveryTemplateIsTranslatedAndLaysOut) {
    check_Templates(1.0, kTranslations[2], false);
}
TEST(TemplatesDanishLargeFont, EveryTemplateIsTranslatedAndLaysOut) {
    check_Templates(1.5, kTranslations[2], false);
}
TEST(TemplatesSwedish, EveryTemplateIsTranslatedAndLaysOut) {
    check_Templates(1.0, kTranslations[3], false);
}
TEST(TemplatesSwedishLargeFont, EveryTemplateIsTranslatedAndLaysOut) {
    check_Templates(1.5, kTranslations[3], false);
}

// Every German text of the templates and menus has its entry in the catalogues under its number, with the
// same German text (one number, one text in every language); every menu item in each translation shows a
// text of that language or one its catalogue marks as the same.
TEST(Catalogues, EveryShownGermanTextHasItsEntryAndEveryMenuIsTranslated) {
    load_Libraries();
    ASSERT_NE(messages_Module(), nullptr) << TAV_MESSAGES_MODULE;
    const std::vector<ShownText> texts = shown_Texts();
    if (const char* dump = std::getenv("TAV_SOURCE_TEXTS")) {
        std::ofstream out(dump);
        for (const ShownText& shown : texts)
            out << shown.number << '\t' << shown.where << '\t' << text::to_Utf8(shown.german) << '\n';
    }
    const catalogue::Catalogue& pot = catalogue_Of(kGerman.code);
    ASSERT_FALSE(pot.empty()) << "no catalogue at " << TAV_MESSAGE_CATALOGUES;
    std::vector<std::string> missing, twice, untranslated;
    for (const ShownText& shown : texts) {
        if (!has_Letters(shown.german)) continue;
        const std::string what =
            shown.where + ": " + std::to_string(shown.number) + " \"" + text::to_Utf8(shown.german) + "\"";
        auto entry = pot.find(shown.number);
        if (!shown.menu && is_KnownGap(shown.number, shown.german)) continue;
        if (shown.number == 0) {
            missing.push_back(what + " has no id of its own");
            continue;
        }
        if (entry == pot.end()) {
            missing.push_back(what);
            continue;
        }
        // A template shows the whole text of its number; a menu item its first line.
        if (!shown.menu) {
            if (entry->second.german != shown.german)
                twice.push_back(what + ", the catalogue has \"" + text::to_Utf8(entry->second.german) + "\"");
            continue;
        }
        const std::u16string germanTable = first_Line(table_Text(shown.number, kGerman));
        const std::u16string german = germanTable.empty() ? shown.german : germanTable;
        for (const Language& language : kTranslations) {
            const std::u16string translated = first_Line(table_Text(shown.number, language));
            const std::u16string visible = translated.empty() ? shown.german : translated;
            if (visible == german && !marked_Same(language.code, shown.number))
                untranslated.push_back(std::string(language.code) + ": " + what);
        }
    }
    // A toolbar button's tip is its command's text after the first line break (the whole text without one).
    const auto tip_Of = [](std::u16string text) {
        const std::size_t end = text.find(u"%n");
        return end == std::u16string::npos ? text : text.substr(end + 2);
    };
    std::set<UINT> tipped;
    for (const res::Toolbar* toolbar : res::list_Toolbars())
        for (const int id : toolbar->ids) {
            if (id <= 0 || !tipped.insert(static_cast<UINT>(id)).second) continue;
            const std::u16string german = tip_Of(table_Text(static_cast<UINT>(id), kGerman));
            if (!has_Letters(german)) continue;
            for (const Language& language : kTranslations) {
                const std::u16string translated = tip_Of(table_Text(static_cast<UINT>(id), language));
                if ((translated.empty() || translated == german) &&
                    !marked_Same(language.code, static_cast<UINT>(id)))
                    untranslated.push_back(std::string(language.code) + ": toolbar " +
                                           std::to_string(toolbar->id) + ": tip " + std::to_string(id) +
                                           " \"" + text::to_Utf8(german) + "\"");
            }
        }
    EXPECT_GT(tipped.size(), 20u) << "the toolbars of the GUI libraries";
    auto list = [](const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& line : lines)
            out += "\n  " + line;
        return out;
    };
    EXPECT_TRUE(missing.empty())
        << "German texts without a catalogue entry (scripts/message-catalogues --texts):" << list(missing);
    EXPECT_TRUE(twice.empty()) << "numbers that name two German texts:" << list(twice);
    EXPECT_TRUE(untranslated.empty()) << "menu items and toolbar tips still German:" << list(untranslated);
}

}  // namespace
