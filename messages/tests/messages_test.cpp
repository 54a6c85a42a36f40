// The message tables by language: the messages module built from messages/<language>.txt, read through
// res::FormatMessage and through the general library's language switch.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <string>

#include "general/IGeneral.h"
#include "general/MessageText.h"
#include "platform/com/hresult.h"
#include "platform/resources/messages.h"
#include "platform/resources/resources.h"
#include "platform/resources/ui_texts.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

// This program's language-neutral texts; its only message table is German (Austria), 3079.
RES_STRINGTABLE({40002, u"Neutral %1"})

namespace {

constexpr WORD kGerman = 0x0407, kEnglish = 0x0409, kSwiss = 0x0807, kAustrian = 0x0C07, kSwedish = 0x041D,
               kItalian = 0x0410;

class MessagesModule : public testing::Test {
protected:
    static void SetUpTestSuite() {
        library_ = dlopen(TAV_MESSAGES_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        link_map* map = nullptr;
        ASSERT_EQ(dlinfo(library_, RTLD_DI_LINKMAP, &map), 0);
        module_ = res::module_Of(map->l_ld);
        ASSERT_NE(module_, nullptr);
    }
    static void TearDownTestSuite() {
        if (library_) dlclose(library_);
    }
    static inline void* library_ = nullptr;
    static inline HMODULE module_ = nullptr;
};

const char16_t kFile[] = u"stamm.ged";
const DWORD_PTR kInserts[] = {reinterpret_cast<DWORD_PTR>(kFile), 42};

TEST_F(MessagesModule, EachLanguageHasItsOwnTextWithInserts) {
    struct Case {
        WORD language;
        DWORD id;
        const DWORD_PTR* inserts;
        std::u16string expected;
    } cases[] = {
        {kGerman, 30001, kInserts, u"Die Datei stamm.ged wurde nicht gefunden."},
        {kEnglish, 30001, kInserts, u"The file stamm.ged was not found."},
        {kGerman, 30002, kInserts, u"stamm.ged von 42 Personen geladen.\r\n"},
        {kEnglish, 30002, kInserts, u"stamm.ged of 42 persons loaded.\r\n"},
        // Without inserts the text stays as the table holds it, tabs and umlauts included.
        {kGerman, 30001, nullptr, u"Die Datei %1 wurde nicht gefunden."},
        {kGerman, 57601, nullptr, u"\u00d6&ffnen...\tStrg+O"},
        {kEnglish, 12302, nullptr, u"&File"},
        // Every language of the program has its table.
        {0x040C, 30002, kInserts, u"stamm.ged : 42 personnes charg\u00e9es.\r\n"},
        {0x0406, 30001, kInserts, u"Filen stamm.ged blev ikke fundet."},
        {kSwedish, 57601, nullptr, u"\u00d6&ppna...\tCtrl+O"},
        // Another German or English sublanguage takes its primary language's table.
        {kSwiss, 2, nullptr, u"Abbrechen"},
        {0x0809, 2, nullptr, u"Cancel"},
        // The neutral language takes English when the module has no neutral texts.
        {0, 2, nullptr, u"Cancel"},
    };
    for (const auto& c : cases) {
        auto message = res::FormatMessage(module_, c.id, c.language, c.inserts);
        ASSERT_TRUE(message) << c.language << "/" << c.id;
        EXPECT_EQ(text::to_Utf8(*message), text::to_Utf8(c.expected)) << c.language << "/" << c.id;
    }
}

// The texts that label file types in save dialogs and chart kinds in titles: without them the user reads
// the number ("4417 (*.chm)").
TEST_F(MessagesModule, EveryFileTypeAndChartKindHasItsLabel) {
    const DWORD labels[] = {// the chart export's types
                            4416, 4425, 4426, 4427, 4428, 4429, 4430, 4431, 4432, 4433, 4434, 4435, 4436,
                            // the web pages' targets
                            4417, 4420, 4440, 4534,
                            // the chart kinds: ancestors, descendants, hourglass, bow tie, T-shirt
                            4471, 4472, 4473, 4474, 4475};
    for (const WORD language : {kGerman, kEnglish}) {
        for (const DWORD id : labels) {
            const auto message = res::FormatMessage(module_, id, language, nullptr);
            EXPECT_TRUE(message && !message->empty()) << language << "/" << id;
        }
    }
}

TEST_F(MessagesModule, MissingTextsAndLanguagesAreMisses) {
    SetLastError(0);
    EXPECT_FALSE(res::FormatMessage(module_, 99999, kGerman, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    // Italian has no table and the module no neutral texts: no text, not another language's.
    EXPECT_FALSE(res::FormatMessage(module_, 2, kItalian, nullptr));
}

// The layer's own buttons and checks follow the module the language object hands it, and fall back to German
// once that module is forgotten.
TEST_F(MessagesModule, TheLayersOwnTextsFollowTheGivenLanguage) {
    const std::u16string low = u"1", high = u"10";
    const DWORD_PTR range[] = {reinterpret_cast<DWORD_PTR>(low.c_str()),
                               reinterpret_cast<DWORD_PTR>(high.c_str())};
    EXPECT_EQ(res::ui_Text(res::UiText::WizardNext), u"&Weiter >");
    res::set_UiTexts(module_, kEnglish);
    EXPECT_EQ(res::ui_Text(res::UiText::WizardNext), u"&Next >");
    EXPECT_EQ(res::ui_Text(res::UiText::Cancel), u"Cancel");
    EXPECT_EQ(res::ui_Text(res::UiText::WholeNumberBetween, range),
              u"Please enter a whole number between 1 and 10.");
    res::set_UiTexts(module_, kSwedish);
    EXPECT_EQ(res::ui_Text(res::UiText::WizardFinish), u"Slutf\u00f6r");
    res::forget_UiTexts(module_);
    EXPECT_EQ(res::ui_Text(res::UiText::WholeNumberBetween, range),
              u"Bitte geben Sie eine ganze Zahl zwischen 1 und 10 ein.");
}

TEST(MessageTables, AModuleWithoutTheLanguageAnswersWithItsNeutralTexts) {
    // The program has a German (Austria) table, a string table and no English table.
    EXPECT_EQ(res::FormatMessage(nullptr, 40001, kAustrian, kInserts), u"Servus stamm.ged");
    EXPECT_EQ(res::FormatMessage(nullptr, 40001, kGerman, kInserts), u"Servus stamm.ged");
    EXPECT_EQ(res::FormatMessage(nullptr, 40002, kEnglish, kInserts), u"Neutral stamm.ged");
    EXPECT_EQ(res::FormatMessage(nullptr, 40002, 0, nullptr), u"Neutral %1");
    // A German text is found in the German table only; the neutral texts stand behind no table.
    EXPECT_FALSE(res::FormatMessage(nullptr, 40002, kGerman, nullptr));
    EXPECT_FALSE(res::FormatMessage(nullptr, 40001, kEnglish, nullptr));
}

TEST(MessageTables, TheGeneralLibraryFormatsInTheChosenLanguage) {
    IGeneral* general = NewGeneral();
    const std::u16string path = text::from_Utf8(TAV_MESSAGES_MODULE);
    const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(u"stamm.ged"), 7};
    ASSERT_TRUE(general->set_Language(0x07, path.c_str()));
    EXPECT_EQ(std::u16string(general->format_Message(30002, inserts)),
              u"stamm.ged von 7 Personen geladen.\r\n");
    ASSERT_TRUE(general->set_Language(0x09, path.c_str()));
    EXPECT_EQ(std::u16string(general->format_Message(30002, inserts)), u"stamm.ged of 7 persons loaded.\r\n");
    // A language without a table has no text for a message number; system error texts still answer.
    ASSERT_TRUE(general->set_Language(0x10, path.c_str()));
    EXPECT_EQ(std::u16string(general->format_Message(30002, inserts)), u"");
    EXPECT_FALSE(std::u16string(general->format_Message(2, nullptr)).empty());
    general->set_Language(0x07, nullptr);
}

// The catalogues as gettext's own checker reads them: well formed, every text translated, none fuzzy.
TEST(Catalogues, MsgfmtFindsEveryLanguageWellFormedAndComplete) {
    TAV_NEED_TOOLS("msgfmt");
    for (const char* language : {"en", "fr", "da", "sv"}) {
        const std::string path = std::string(TAV_MESSAGE_CATALOGUES) + "/" + language + ".po";
        const tavtest::ToolResult result =
            tavtest::run_Tool({"msgfmt", "--check", "--statistics", "-o", "/dev/null", path});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("translated messages"), std::string::npos)
            << language << ": " << result.err;
        EXPECT_EQ(result.err.find("untranslated"), std::string::npos) << language << ": " << result.err;
        EXPECT_EQ(result.err.find("fuzzy"), std::string::npos) << language << ": " << result.err;
    }
}

}  // namespace
