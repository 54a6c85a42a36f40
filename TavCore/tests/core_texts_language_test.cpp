// The core's texts come in the language the user chose, as the language object's message tables give them:
// the library's own (German) tables stand in only for a number the tables lack.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/people/orders/CSortOrder.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"

namespace {

class CoreTexts : public testing::Test {
protected:
    static constexpr int kGerman = 0, kEnglish = 1, kFrench = 2;

    // The language object the core's texts come from.
    static IBabel* core_Language() { return core::CCoreModule::get().get_AppContext()->get_Language(); }

    void TearDown() override {
        if (IBabel* language = core_Language()) language->set_Language(kGerman);
    }
};

// The person list's sort line, the person information's labels and the GEDCOM reader's texts, formatted
// with inserts of both kinds, in English and French; back in German as before.
TEST_F(CoreTexts, FollowTheChosenLanguage) {
    IBabel* language = core_Language();
    ASSERT_NE(language, nullptr) << "no language object beside the core";
    struct Case {
        UINT id;
        const char16_t* german;
        const char16_t* english;
        const char16_t* french;
    };
    const Case plain[] = {
        {4394, u"Sortiert nach", u"Sorted by", u"Trié par"},
        {4110, u"aufsteigend", u"ascending", u"croissant"},
        {4173, u"Nummer", u"Number", u"Numéro"},
        {4169, u"Geschlecht", u"Sex", u"Sexe"},
        {4115, u"Familien", u"Families", u"Familles"},
    };
    for (int index : {kEnglish, kFrench, kGerman}) {
        ASSERT_TRUE(language->set_Language(index)) << index;
        for (const Case& c : plain) {
            const char16_t* expected = index == kEnglish ? c.english : index == kFrench ? c.french : c.german;
            EXPECT_EQ(std::u16string(core::load_String(c.id)), expected) << c.id << " in " << index;
        }
    }
    ASSERT_TRUE(language->set_Language(kEnglish));
    // The person list's sort line: key 1 is the date.
    EXPECT_EQ(std::u16string(describe_SortOrder(1, true)), u"Sorted by: Date,ascending");
    EXPECT_EQ(std::u16string(core::format_String(4254, 3)), u"3 years");
    EXPECT_EQ(std::u16string(core::format_String(4886, u"@I1@", 5, 6)),
              u"Record @I1@: number 5 taken, new number 6");
    EXPECT_EQ(std::u16string(core::format_String(4362, u"Bridget")), u"Descendants of Bridget");
    ASSERT_TRUE(language->set_Language(kGerman));
    EXPECT_EQ(std::u16string(core::format_String(4886, u"@I1@", 5, 6)),
              u"Datensatz @I1@: Nummer 5 vergeben, neue Nummer 6");
}

}  // namespace
