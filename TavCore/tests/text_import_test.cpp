// The plain-text person import: the record reader over a fixture of the format's cases, and the driver that
// links persons to their parents' families, drops duplicates and dummies and installs in the tree's open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/formats/textimport/ReadText.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "platform/com/IProgressSrc.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using core::CFamily;
using core::CFamilyTree;
using core::CPerson;
using coretest::problems;
using coretest::Tree;

// A null pointer gets its own text, so a comparison with an empty string fails on null instead of
// passing.
std::string utf8(const char16_t* text) {
    return text ? text::to_Utf8(text::view(text)) : "(null)";
}

// One record: the twenty fields in order, then a separator line.
struct Record {
    // The order of the members is the order of the lines in the file, and the cases fill them by
    // position. A new member has to be added to the list in text() as well.
    std::string number, surname, given, nickname, birth, birthPlace, death, deathPlace, line9, father, mother,
        marriage, marriagePlace, picture, title, occupation, sexReligion, note, residence, extra;
    // Empty fields still write their line, because the reader tells fields apart by counting
    // lines. A record given as {"2"} becomes "2", nineteen empty lines and the separator.
    std::string text() const {
        std::string out;
        for (const std::string* field :
             {&number,     &surname,    &given,       &nickname, &birth,     &birthPlace,    &death,
              &deathPlace, &line9,      &father,      &mother,   &marriage,  &marriagePlace, &picture,
              &title,      &occupation, &sexReligion, &note,     &residence, &extra})
            out += *field + "\n";
        return out + "----\n";
    }
};

// The comment line in front makes each text built here also check that comments before the first
// number are skipped.
std::string records(std::initializer_list<Record> list) {
    std::string out = "# persons of the test\n";
    for (const Record& record : list)
        out += record.text();
    return out;
}

struct TextFile {
    // The folder has to stay ahead of the path: members are initialized in the order of their
    // declaration, and the path comes from a call on the folder.
    tavtest::TempFolder folder;
    std::u16string path;
    explicit TextFile(const std::string& content, const char* name = "Familie.Muster.txt")
        : path(text::widen(folder.file(name, content))) {}
};

// The import's cases: notes behind dates, places, sex and religion letters, an only father, a dummy carrying
// its parents' marriage, a duplicate number, and a record 0 that ends the list.
const std::string kFixture = records({
    {"1",
     "Muster",
     "Hans",
     "Hansi",
     "12.03.1850  getauft in der Dorfkirche",
     "Dorf",
     "01.02.1900",
     "Stadt",
     "line nine",
     "2",
     "3",
     "05.06.1849  in St. Martin",
     "Koeln",
     "bilder/hans.jpg",
     "Dr.",
     "Bauer",
     "Male",
     "Notiz",
     "Wohnort",
     "Extra"},
    {"2", "Muster", "Karl", "", "1820", "", "", "", "", "0", "0", "", "", "", "", "", "M", "", "", ""},
    {"3", "Schmidt", "Anna", "", "", "", "", "", "", "", "", "", "", "", "", "", "w/rk", "", "", ""},
    {"4",    "", "Dummy", "", "", "", "", "", "", "5", "6", "1870 Standesamt",
     "Bonn", "", "",      "", "", "", "", ""},
    {"5", "Bauer", "Fritz", "", "", "", "", "", "", "", "", "", "", "", "", "", "m", "", "", ""},
    {"6", "Kurz", "Eva", "", "", "", "", "", "", "", "", "", "", "", "", "", "F/ev", "", "", ""},
    {"7", "Muster", "Otto", "", "", "", "", "", "", "2", "99", "1880", "Ulm", "", "", "", "", "", "", ""},
    {"8", "Erst", "Early", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    {"8", "Zweit", "Late", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    {"0", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    {"9", "Nach", "Ende", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
});

}  // namespace

TEST(TextImport, FixtureReadsToPersonsAndFamilies) {
    TextFile file(kFixture);
    Tree tree;
    // The messages belong to the module and not to the tree, so those of earlier tests would
    // otherwise mix with the ones looked up at the end.
    core::CCoreModule::get().get_Messages().clear();
    ASSERT_TRUE(core::read_TextFile(*tree, file.path.c_str(), nullptr));
    // Of the eleven records seven persons remain: the dummy 4 is dropped, the two records 8 become
    // one, and record 0 ends the list before 9.
    EXPECT_EQ(coretest::person_Ids(*tree), (std::vector<LONG>{1, 2, 3, 5, 6, 7, 8}));
    // The title is the file name without its last extension only, so the dot inside the name
    // stays.
    EXPECT_EQ(utf8(tree->data().title_.c_str()), "Familie.Muster");

    CPerson* hans = tree->find_PersonById(1);
    ASSERT_NE(hans, nullptr);
    EXPECT_EQ(utf8(hans->name().get_Surname()), "Muster");
    EXPECT_EQ(utf8(hans->name().get_GivenName()), "Hans");
    EXPECT_EQ(utf8(hans->name().get_Nickname()), "Hansi");
    EXPECT_EQ(utf8(hans->name().get_Title()), "Dr.");
    core::PersonDetails& details = hans->details();
    EXPECT_EQ(details.birth.date().get_Year(), 1850);
    EXPECT_EQ(details.birth.date().get_Month(), 3);
    // The birth line is split behind the date: "12.03.1850" is parsed, and the rest becomes the
    // note without the blanks between them.
    EXPECT_EQ(utf8(details.birth.note().get_Text()), "getauft in der Dorfkirche");
    EXPECT_EQ(utf8(details.birth.get_PlaceText()), "Dorf");
    EXPECT_EQ(details.death.date().get_Year(), 1900);
    EXPECT_EQ(utf8(details.death.note().get_Text()), "") << "a date alone leaves the note empty";
    EXPECT_EQ(utf8(details.death.get_PlaceText()), "Stadt");
    EXPECT_EQ(utf8(details.note.get_Text()), "Notiz") << "line 18 replaces line 9";
    EXPECT_EQ(utf8(hans->get_OccupationText()), "Bauer");
    EXPECT_EQ(utf8(hans->get_PlaceText()), "Wohnort");
    EXPECT_EQ(utf8(hans->get_ExtraText()), "Extra");
    ASSERT_NE(hans->extra(), nullptr);
    EXPECT_EQ(utf8(hans->extra()->get_Pictures().get_PrimaryPath()), "bilder/hans.jpg");
    EXPECT_EQ(hans->sex(), 1);

    // Sex and religion letters.
    EXPECT_EQ(tree->find_PersonById(2)->sex(), 1);
    EXPECT_EQ(tree->find_PersonById(3)->sex(), 2);
    EXPECT_EQ(tree->find_PersonById(3)->religion(), find_ReligionCode(u"RK"));
    // Without this check the comparisons of codes would also pass if the lookup knew none of the
    // letters and gave 0 on both sides.
    EXPECT_NE(find_ReligionCode(u"RK"), 0);
    EXPECT_EQ(tree->find_PersonById(6)->religion(), find_ReligionCode(u"EV"));
    EXPECT_EQ(tree->find_PersonById(7)->sex(), 0);

    // Hans is the child of 2 and 3; their family holds the marriage he carried, his burial is empty.
    EXPECT_EQ(hans->father(), tree->find_PersonById(2));
    EXPECT_EQ(hans->mother(), tree->find_PersonById(3));
    CFamily* parents = tree->find_PersonById(2)->find_Family(tree->find_PersonById(3));
    ASSERT_NE(parents, nullptr);
    // The marriage lines stand in the child's record but describe the parents, so the date, note
    // and place must arrive at the family of 2 and 3.
    EXPECT_EQ(parents->marriage().date().get_Year(), 1849);
    EXPECT_EQ(utf8(parents->marriage().note().get_Text()), "in St. Martin");
    EXPECT_EQ(utf8(parents->marriage().get_PlaceText()), "Koeln");
    EXPECT_TRUE(details.burial.is_Empty());

    // The dummy brings only the marriage of 5 and 6.
    CFamily* dummyParents = tree->find_PersonById(5)->find_Family(tree->find_PersonById(6));
    ASSERT_NE(dummyParents, nullptr);
    // The dummy's number is gone from the tree, and it must not remain as a child of the family it
    // led to either.
    EXPECT_EQ(dummyParents->children().count(), 0);
    EXPECT_EQ(dummyParents->marriage().date().get_Year(), 1870);
    EXPECT_EQ(utf8(dummyParents->marriage().get_PlaceText()), "Bonn");

    // An only father: no parents, and the carried marriage is not left behind as the burial.
    CPerson* otto = tree->find_PersonById(7);
    // Otto names 2 as father and 99 as mother, and no record has the number 99. One known parent
    // is not enough for a family, so the link to 2 is dropped too.
    EXPECT_FALSE(otto->has_Parents());
    EXPECT_TRUE(otto->details().burial.is_Empty());
    // The pairs 2 with 3 and 5 with 6, and none for Otto.
    EXPECT_EQ(tree->families().count(), 2);

    // Of the two records numbered 8 the later stays, and the other is listed.
    EXPECT_EQ(utf8(tree->find_PersonById(8)->name().get_GivenName()), "Late");
    bool listed = false;
    for (const std::string& text : problems())
        listed |= text.rfind("Person ist doppelt: ", 0) == 0 && text.find("Late") != std::string::npos;
    EXPECT_TRUE(listed);
}

// A record is twenty field lines and one separator. The number 1 followed by twenty line feeds is
// therefore complete: nineteen empty fields and an empty separator. With nineteen line feeds the
// separator is still due, so the following "2" is used up as one and person 2 never appears.
TEST(TextImport, RecordReaderEdgeCases) {
    const struct {
        const char* name;
        std::string text;
        std::vector<LONG> ids;
    } cases[] = {
        {"comment then x ends", "1\n" + std::string(20, '\n') + "#c\nx\n" + records({{"2"}}), {1}},
        {"number 0 ends", records({{"1"}, {"0"}, {"2"}}), {1}},
        {"negative number ends", records({{"-3"}, {"2"}}), {}},
        {"comments between fields are skipped",
         "1\n#a\nSur\n#b\n" + std::string(18, '\n') + "#c\n-\n2\n",
         {1, 2}},
        // Without a separator the next number line is taken as it.
        {"missing separator", "1\n" + std::string(19, '\n') + "2\n" + records({{"3"}}), {1, 3}},
        {"cut last record", "1\nSur\nGiven", {1}},
        {"leading blanks and text after the number", " 12abc\n" + std::string(20, '\n'), {12}},
    };
    for (const auto& entry : cases) {
        TextFile file(entry.text);
        Tree tree;
        // A list that ends early or holds no person at all is still a success, as with the
        // negative number, where the expected ids are empty.
        EXPECT_TRUE(core::read_TextFile(*tree, file.path.c_str(), nullptr)) << entry.name;
        EXPECT_EQ(coretest::person_Ids(*tree), entry.ids) << entry.name;
    }
}

// The first letter decides, in either case: m gives 1, w or f gives 2. Anything else gives 0, also
// when the line is empty or starts with the slash.
TEST(TextImport, EmptyFieldsAndSexLetters) {
    const struct {
        const char* line;
        LONG sex;
    } cases[] = {{"", 0}, {"w/rk", 2}, {"W", 2}, {"f", 2}, {"Male", 1}, {"x/", 0}, {"/rk", 0}};
    for (const auto& entry : cases) {
        Record record{"1"};
        record.sexReligion = entry.line;
        record.given = "";
        TextFile file(records({record}));
        Tree tree;
        ASSERT_TRUE(core::read_TextFile(*tree, file.path.c_str(), nullptr)) << entry.line;
        CPerson* person = tree->find_PersonById(1);
        ASSERT_NE(person, nullptr) << entry.line;
        EXPECT_EQ(person->sex(), entry.sex) << entry.line;
        // The getter has to return an empty text and not null, which the helper would show as
        // "(null)".
        EXPECT_EQ(utf8(person->name().get_GivenName()), "") << entry.line;
    }
}

// One tree serves all the failing calls, so persons or families left over from one of them would
// show up in the counts after the next.
TEST(TextImport, FailuresAndCancelLeaveNoPersons) {
    Tree tree;
    TextFile tiny("1");
    EXPECT_FALSE(core::read_TextFile(*tree, tiny.path.c_str(), nullptr)) << "fewer than two bytes";
    EXPECT_FALSE(core::read_TextFile(*tree, tiny.folder.wide(u"missing.txt").c_str(), nullptr));

    TextFile file(kFixture);
    // The different counts stop the import at different points of its progress, and each time both
    // lists must be empty, not just cut short.
    for (int cancelAt : {1, 2, 8, 12}) {
        auto progress = com::make_object<tavtest::CFakeProgress>();
        progress->cancel_At(cancelAt);
        EXPECT_FALSE(core::read_TextFile(*tree, file.path.c_str(), progress.Get())) << cancelAt;
        EXPECT_EQ(tree->persons().count(), 0) << cancelAt;
        EXPECT_EQ(tree->families().count(), 0) << cancelAt;
    }
}

// Here the import is reached through the document interface of the tree, where a failed open has
// to keep what an earlier one loaded.
TEST(TextImport, TreeOpenReadsTextFilesAndKeepsItsContentsOnFailure) {
    TextFile file(kFixture, "familie.txt");
    Tree tree;
    ComPtr<IDocumentFile2> document;
    ASSERT_EQ(tree.face.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(file.path.c_str(), nullptr), S_OK);
    EXPECT_EQ(tree->persons().count(), 7);
    EXPECT_EQ(utf8(tree->data().title_.c_str()), "familie");

    TextFile empty("", "leer.dat");
    EXPECT_NE(document->FileOpen(empty.path.c_str(), nullptr), S_OK);
    // The seven persons are those of the first open, so the new contents may replace the old ones
    // only once reading has succeeded.
    EXPECT_EQ(tree->persons().count(), 7);
}

TEST(TextImport, SelfAndSameParentNumbersMakeNoFamily) {
    // A person naming itself, or one person as both parents, would make a family of one.
    Record self{"1"};
    // The mother is a valid other person, yet the self-reference spoils the pair as a whole:
    // person 1 gets no parents instead of only the mother.
    self.father = "1";
    self.mother = "2";
    Record same{"3"};
    same.father = "2";
    same.mother = "2";
    TextFile file(records({self, {"2"}, same}));
    Tree tree;
    ASSERT_TRUE(core::read_TextFile(*tree, file.path.c_str(), nullptr));
    EXPECT_EQ(tree->families().count(), 0);
    EXPECT_FALSE(tree->find_PersonById(1)->has_Parents());
    EXPECT_FALSE(tree->find_PersonById(3)->has_Parents());
}
