// The GEDCOM reader over the real sample files, over small texts that show one rule each, and over damaged
// texts: what it reads, how it links, and what it lists as a problem.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/families/CFamilyExtra.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/ICitation.h"
#include "model/ICitationList.h"
#include "model/IDate.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "model/IPublication.h"
#include "model/IPublisher.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/IText.h"
#include "model/IUser.h"
#include "platform/com/IProgressSrc.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

using core::CFamily;
using core::CFamilyTree;
using core::CPerson;
using coretest::has_Problem;
using coretest::problems;
using coretest::Tree;

// TAV_TESTDATA has to be a string literal: it is joined to "/gedcom/" at compile time, before the
// name is added. The result is a temporary, so a caller may pass its c_str() on only within the
// same full expression.
std::u16string sample(const char* name) {
    return text::widen(std::string(TAV_TESTDATA "/gedcom/") + name);
}

// Reads from memory by the same stream entry point for each small text below. The read's result
// goes back to the caller unjudged, since some tests expect a failure. The check inside is an
// EXPECT because a fatal ASSERT cannot stand in a function that returns a value.
HRESULT read_Bytes(CFamilyTree& tree, const std::string& bytes, IProgressSrc* progress = nullptr) {
    ComPtr<IStream> stream;
    // The length comes from size(), not from a search for the terminator, so a text with a zero
    // byte in the middle reaches the reader whole.
    EXPECT_EQ(CreateByteInputStream(&stream, bytes.data(), ULONG(bytes.size())), S_OK);
    return core::read_GedcomStream(tree, stream.Get(), progress);
}

// A file around the records: header, the records, trailer.
std::string gedcom(const std::string& records) {
    // Nothing is put between the records and the trailer, so the records must end with a newline;
    // otherwise "0 TRLR" would become part of the last record line.
    return "0 HEAD\n1 CHAR UTF-8\n" + records + "0 TRLR\n";
}

// Turns the model's UTF-16 text into a std::string at once, so that it compares with plain
// literals and keeps its value when the pointer is reused for the next getter.
std::string utf8(const char16_t* text) {
    return text::to_Utf8(text::view(text));
}

// A missing person yields "(none)", so a comparison fails with a readable message instead of
// following a null pointer.
std::string given(const CPerson* person) {
    return person ? utf8(person->name().get_GivenName()) : "(none)";
}

// Stays at -1 when the tree hands out no source list or the list is no ISourceCollection, which
// sets that failure apart from a collection that is empty.
LONG source_Count(CFamilyTree& tree) {
    ComPtr<IUnknown> list;
    ComPtr<ISourceCollection> collection;
    LONG count = -1;
    if (SUCCEEDED(tree.get_Sources(&list)) && SUCCEEDED(list.As(&collection))) collection->get_Count(&count);
    return count;
}

}  // namespace

// An xref gives its own number only in the form "@", at most one letter, digits, "@", with the
// digits within 31 bits. Leading zeros fall away, so @F007@ is 7, and no digits at all give 0.
// 2147483647 still fits; 2147483648 is one too many and takes the hash of the whole xref, with its
// "@" signs.
TEST(GedcomReader, XrefNumbers) {
    const struct {
        const char16_t* xref;
        LONG number;
    } cases[] = {
        {u"@I12@", 12},
        {u"@12@", 12},
        {u"@F007@", 7},
        {u"@I@", 0},
        {u"@I2147483647@", std::numeric_limits<LONG>::max()},
        // A second letter, another character among the digits, digits beyond 31 bits, no "@": the hash.
        {u"@IND12@", core::hash_StringW(u"@IND12@")},
        {u"@S12_3@", core::hash_StringW(u"@S12_3@")},
        {u"@I2147483648@", core::hash_StringW(u"@I2147483648@")},
        {u"@I99999999999999999999@", core::hash_StringW(u"@I99999999999999999999@")},
        {u"I5", core::hash_StringW(u"I5")},
        {u"@", core::hash_StringW(u"@")},
        {u"", core::hash_StringW(u"")},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(core::parse_XrefId(entry.xref), entry.number) << utf8(entry.xref);
    // A null xref must be accepted too; the test fixes only that its number is not negative, not
    // which number it is.
    EXPECT_GE(core::parse_XrefId(nullptr), 0);
}

// Loads each whole sample and checks only what must hold for the file as a whole: the counts, the
// order of the persons and complete couples.
TEST(GedcomReader, SampleFilesLoad) {
    const struct {
        const char* file;
        int persons;
        int families;
    } cases[] = {
        // The second family of the sample has no wife: a placeholder wife is made.
        {"555SAMPLE.GED", 4, 2},     {"555SAMPLE16LE.GED", 4, 2}, {"555SAMPLE16BE.GED", 4, 2},
        {"REMARR.GED", 3, 3},        {"SSMARR.GED", 2, 1},        {"kennedy.ged", 208, 75},
        {"royal92.ged", 3010, 1422},
    };
    for (const auto& entry : cases) {
        Tree tree;
        // The ASSERT leaves the whole test, so samples after a failing one are not tried; the file
        // name in the message tells where it stopped.
        ASSERT_EQ(core::read_GedcomFile(*tree, sample(entry.file).c_str(), nullptr), S_OK) << entry.file;
        // Only a lower bound, because linking adds placeholder persons to those the file records.
        // The number of families is compared exactly, as linking makes persons but no families.
        EXPECT_GE(tree->persons().count(), entry.persons) << entry.file;
        EXPECT_EQ(tree->families().count(), entry.families) << entry.file;
        // Linking adds persons after the records are in, and a placeholder may take a number below
        // existing ones, so the order by number has to survive these additions.
        EXPECT_TRUE(tree->persons().is_Sorted(&core::compare_PersonIds)) << entry.file;
        // Every family has both partners once linked.
        for (const CFamily* family : tree->families()) {
            EXPECT_NE(family->husband(), nullptr) << entry.file;
            EXPECT_NE(family->wife(), nullptr) << entry.file;
        }
    }
}

// The same checks run over an 8-bit file and both byte orders of UTF-16, so a fault in decoding
// shows up as a difference in names, dates or links for just one of the files.
TEST(GedcomReader, SampleInEachEncodingReadsToOneTree) {
    for (const char* file : {"555SAMPLE.GED", "555SAMPLE16LE.GED", "555SAMPLE16BE.GED"}) {
        Tree tree;
        ASSERT_EQ(core::read_GedcomFile(*tree, sample(file).c_str(), nullptr), S_OK) << file;
        CPerson* robert = tree->find_PersonById(1);
        CPerson* mary = tree->find_PersonById(2);
        CPerson* joe = tree->find_PersonById(3);
        // The three pointers are followed from here on, so a missing person must end the test now.
        ASSERT_TRUE(robert && mary && joe) << file;
        EXPECT_EQ(given(robert), "Robert Eugene") << file;
        EXPECT_EQ(utf8(robert->name().get_Surname()), "Williams") << file;
        EXPECT_EQ(robert->sex(), 1) << file;
        EXPECT_EQ(mary->sex(), 2) << file;
        const CJulianDate& birth = robert->details().birth.date();
        EXPECT_EQ(birth.get_Day(), 2);
        EXPECT_EQ(birth.get_Month(), 10);
        EXPECT_EQ(birth.get_Year(), 1822);
        EXPECT_EQ(utf8(robert->details().birth.get_PlaceText()),
                  "Weston, Madison, Connecticut, United States of America");
        EXPECT_EQ(robert->details().death.date().get_Year(), 1905);
        EXPECT_FALSE(robert->is_Alive());
        EXPECT_TRUE(mary->is_Alive());
        // Joe is a child of both families; the partners of the first are his parents.
        ASSERT_EQ(robert->families().count(), 2) << file;
        for (const CFamily* family : tree->families()) {
            // Checked fatally because the next line takes the first child without looking at the
            // count.
            ASSERT_EQ(family->children().count(), 1) << file;
            EXPECT_EQ(family->children()[0], joe) << file;
            EXPECT_EQ(family->husband(), robert) << file;
        }
        EXPECT_EQ(joe->father(), robert);
        EXPECT_EQ(joe->mother(), mary);
        // The wife the second family lacks is a female placeholder.
        const CPerson* placeholder = tree->families()[1]->wife();
        // The records take the numbers 1 to 3, so the woman made for the second family gets 4, and
        // her given name is built from that number: "Person4".
        EXPECT_EQ(placeholder->id(), 4);
        EXPECT_EQ(placeholder->sex(), 2);
        EXPECT_EQ(given(placeholder), "Person4");
        // The title is the same for all three samples although their names on disk differ, so it
        // does not come from the path the file was opened by.
        EXPECT_EQ(utf8(tree->data().title_.c_str()), "555Sample");
    }
}

// Checks facts of single real files that the small texts do not cover in this size: a couple of
// one sex, pictures, many sources and a large web of families.
TEST(GedcomReader, RealFilesLinkPartnersChildrenAndPictures) {
    Tree tree;
    ASSERT_EQ(core::read_GedcomFile(*tree, sample("SSMARR.GED").c_str(), nullptr), S_OK);
    ASSERT_EQ(tree->families().count(), 1);
    EXPECT_EQ(tree->families()[0]->husband()->sex(), 1);
    // The person entered as wife keeps the sex of the person's own record, 1. The role in the
    // family does not overwrite a known sex; only persons made while linking get theirs from the
    // role.
    EXPECT_EQ(tree->families()[0]->wife()->sex(), 1);

    Tree kennedy;
    ASSERT_EQ(core::read_GedcomFile(*kennedy, sample("kennedy.ged").c_str(), nullptr), S_OK);
    int withPictures = 0;
    for (CPerson* person : kennedy->persons()) {
        // A person may have no extra part, and an extra part may have no picture list, so both
        // pointers are tested before use. A picture counts only if its primary path has at least
        // one character.
        const CPictureList* pictures = person->extra() ? person->extra()->pictures() : nullptr;
        if (pictures && pictures->count() > 0 && pictures->get_PrimaryPath()[0]) ++withPictures;
    }
    EXPECT_GE(withPictures, 5);

    EXPECT_EQ(source_Count(*kennedy), 78);

    Tree royal;
    ASSERT_EQ(core::read_GedcomFile(*royal, sample("royal92.ged").c_str(), nullptr), S_OK);
    const CPerson* victoria = royal->find_PersonById(1);
    ASSERT_NE(victoria, nullptr);
    // Only the first eight characters are compared, so further given names after "Victoria" do not
    // matter.
    EXPECT_EQ(given(victoria).substr(0, 8), "Victoria");
    EXPECT_EQ(utf8(victoria->name().get_Surname()), "Hanover");
    EXPECT_EQ(utf8(victoria->name().get_Title()), "Queen of England");
    EXPECT_EQ(victoria->details().birth.date().get_Year(), 1819);
    EXPECT_EQ(victoria->details().birth.date().get_Month(), 5);
    EXPECT_EQ(utf8(victoria->details().death.get_PlaceText()), "Osborne House,Isle of Wight,England");
    EXPECT_FALSE(victoria->families().empty());
    // Adds up the links from families to children, not distinct persons: a child listed by two
    // families counts twice.
    int children = 0;
    for (const CFamily* family : royal->families())
        children += family->children().count();
    EXPECT_GT(children, 2000);
}

// One record shows a rule with nearly every line. The second person, with an unknown sex letter
// and no events, is the counterpart for the sex and living checks.
TEST(GedcomReader, PersonLines) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, gedcom("0 @I1@ INDI\n"
                                       "1 NAME John \"Jo\" /Smith/\n2 GIVN Johann\n2 NSFX jr.\n"
                                       "1 SEX w\n1 OCCU Schmied\n1 PLAC Ulm\n1 REFN R-7\n1 TITL Dr.\n"
                                       "1 BIRTH\n2 DATE 3 MAR 1850\n"
                                       "1 BAPM\n2 PLAC Bern\n"
                                       "1 BURI\n2 DATE 1920\n"
                                       "1 ADDR BUIZ\n2 CITY Basel\n2 STRT Weg 1\n1 ADDR HOME\n2 CITY Zug\n"
                                       "1 NOTE\n2 TEXT abc\n2 PHOT pic.jpg\n"
                                       "1 _XYZ abc\n2 DATE 1 JAN 1900\n"
                                       "0 @I2@ INDI\n1 SEX X\n")),
              S_OK);
    CPerson* person = tree->find_PersonById(1);
    ASSERT_NE(person, nullptr);
    // The GIVN line below NAME wins over the given name in the NAME value, so "John" becomes
    // "Johann". The nickname in quotes and the surname between the slashes still come from the
    // value.
    EXPECT_EQ(given(person), "Johann");
    EXPECT_EQ(utf8(person->name().get_Nickname()), "Jo");
    EXPECT_EQ(utf8(person->name().get_Surname()), "Smith");
    EXPECT_EQ(utf8(person->name().get_NameSuffix()), "jr.");
    EXPECT_EQ(utf8(person->name().get_Title()), "Dr.");
    // A lower-case "w" is read as female, stored as 2; the "X" of the second person is no known
    // letter and leaves 0.
    EXPECT_EQ(person->sex(), 2);
    EXPECT_EQ(tree->find_PersonById(2)->sex(), 0);
    EXPECT_EQ(utf8(person->get_OccupationText()), "Schmied");
    EXPECT_EQ(utf8(person->get_PlaceText()), "Ulm");
    const char16_t* reference = nullptr;
    person->get_RefNumber(&reference);
    EXPECT_EQ(utf8(reference), "R-7");
    // Four characters decide: BIRTH is the birth.
    EXPECT_EQ(person->details().birth.date().get_Year(), 1850);
    EXPECT_EQ(utf8(person->details().christening.get_PlaceText()), "Bern");
    // A burial without a death ends the living flag.
    EXPECT_EQ(person->details().death.get_Known(), 0);
    EXPECT_TRUE(tree->find_PersonById(2)->is_Alive());
    // The word after ADDR picks the slot: BUIZ goes to 1 and HOME to 0. The CITY and STRT lines
    // below fill the slot just picked, so Basel and Zug must not mix.
    CAddressSlots& addresses = person->extra()->get_Addresses();
    ASSERT_NE(addresses.find(1), nullptr);
    EXPECT_EQ(utf8(addresses.find(1)->get_City()), "Basel");
    EXPECT_EQ(utf8(addresses.find(1)->get_Street()), "Weg 1");
    ASSERT_NE(addresses.find(0), nullptr);
    EXPECT_EQ(utf8(addresses.find(0)->get_City()), "Zug");
    // Here the NOTE line has no value of its own, and the text comes from the TEXT line below it.
    EXPECT_EQ(utf8(person->details().note.get_Text()), "abc");
    // Only a part of the path is looked for, so the test does not depend on the folder that may
    // stand in front of the file name.
    EXPECT_NE(utf8(person->details().note.get_Path()).find("pic.jpg"), std::string::npos);
    // An unknown tag: a person event type of its own, an event with the line's text and date.
    core::CEventType* type = core::CCoreModule::get().get_PersonEventTypes()->lookup(u"_XYZ");
    // The type is asked of the core module's list, not of the tree. Reading the record was enough
    // to define it, as this header has no schema.
    ASSERT_NE(type, nullptr);
    // The event is searched for in lower case though the file has "_XYZ", so the lookup must
    // ignore case.
    EventHolder* holder = person->extra()->get_Events().find_Event(u"_xyz");
    // The cast of a null holder gives null as well, so the one ASSERT below catches both a missing
    // event and an event that holds another kind of value.
    auto* typed = dynamic_cast<CValueHolder<CTypedEventValue>*>(holder);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(utf8(typed->value().text().c_str()), "abc");
    EXPECT_EQ(typed->value().date().get_Year(), 1900);
}

// Every value the reader takes comes back whole when a writer cut it: CONC joins, CONT breaks the line.
TEST(GedcomReader, ContinuedValuesAreJoined) {
    Tree tree;
    ASSERT_EQ(
        read_Bytes(*tree,
                   "0 HEAD\n1 CHAR UTF-8\n1 SCHEMA\n2 INDI\n3 _LONGDEF\n4 DEFN A long \n5 CONC definition\n"
                   "0 @I1@ INDI\n1 NAME Karl \n2 CONC Friedrich /Lang/\n2 SURN Lang\n3 CONC hans\n"
                   "1 TITL Prof. \n2 CONC Dr.\n1 OCCU Huf\n2 CONC schmied\n1 PLAC Ober\n2 CONC dorf\n"
                   "1 REFN R-\n2 CONC 77\n"
                   "1 DEAT\n2 PLAC Spring Hill Cemetery, \n3 CONC Stamford\n3 CONT Fairfield\n"
                   "2 CAUS Fie\n3 CONC ber\n2 DATE 1920\n"
                   "1 ADDR HOME\n2 CITY Frank\n3 CONC furt\n2 STRT Lange \n3 CONC Gasse 1\n"
                   "1 _LONGDEF\n2 DATE 1900\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 REFN Akte \n2 CONC 12\n"
                   "1 MARR\n2 PLAC Ulm, \n3 CONC Donau\n"
                   "0 @S1@ SOUR\n1 PUBL Kirchen\n2 CONC buch\n2 PAGE 4\n"
                   "0 TRLR\n"),
        S_OK);
    CPerson* person = tree->find_PersonById(1);
    ASSERT_NE(person, nullptr);
    const char16_t* reference = nullptr;
    person->get_RefNumber(&reference);
    // The family is taken by position right after this, so an empty list has to stop the test
    // here.
    ASSERT_EQ(tree->families().count(), 1);
    CFamily* family = tree->families()[0];
    CAddressRecord* home = person->extra()->get_Addresses().find(0);
    ASSERT_NE(home, nullptr);
    ComPtr<ISource> source;
    ASSERT_EQ(tree->get_Source(1, &source), S_OK);
    ComPtr<ICitation> item;
    // The source has just a PUBL line, yet its publication is item 2, the same number as in
    // SourceRecordItems, where the source has pictures and an author too. The number goes by the
    // kind of item, not by how many items there are.
    ASSERT_EQ(source->get_Citation(2, &item), S_OK);
    ComPtr<IPublication> publication;
    ASSERT_EQ(item.As(&publication), S_OK);
    const char16_t* title = nullptr;
    publication->get_Title(&title);
    core::CEventType* type = core::CCoreModule::get().get_PersonEventTypes()->lookup(u"_LONGDEF");
    ASSERT_NE(type, nullptr);
    const char16_t *tag = nullptr, *shortLabel = nullptr, *longLabel = nullptr, *description = nullptr;
    type->get_Definition(&tag, &shortLabel, &longLabel, &description);

    // The parts join with nothing put between them: "Huf" and "schmied" give "Hufschmied", while
    // "Prof. " keeps the blank at its end and gives "Prof. Dr.". SURN wins over the "Lang" between
    // the slashes and is itself continued to "Langhans". CONT puts "\r\n" into the place. The read
    // column holds std::string copies, so no row depends on a pointer into the model.
    const struct {
        const char* value;
        std::string read;
        const char* expected;
    } cases[] = {
        {"NAME value", given(person), "Karl Friedrich"},
        {"SURN", utf8(person->name().get_Surname()), "Langhans"},
        {"TITL", utf8(person->name().get_Title()), "Prof. Dr."},
        {"OCCU", utf8(person->get_OccupationText()), "Hufschmied"},
        {"person PLAC", utf8(person->get_PlaceText()), "Oberdorf"},
        {"person REFN", utf8(reference), "R-77"},
        {"event PLAC", utf8(person->details().death.get_PlaceText()),
         "Spring Hill Cemetery, Stamford\r\nFairfield"},
        {"CAUS", utf8(person->details().death.get_CauseText()), "Fieber"},
        {"CITY", utf8(home->get_City()), "Frankfurt"},
        {"STRT", utf8(home->get_Street()), "Lange Gasse 1"},
        {"family REFN", utf8(family->reference().c_str()), "Akte 12"},
        {"family event PLAC", utf8(family->marriage().get_PlaceText()), "Ulm, Donau"},
        {"PUBL value", utf8(title), "Kirchenbuch"},
        {"DEFN", utf8(description), "A long definition"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read, c.expected) << c.value;
    // Lines after a continued value are still read.
    EXPECT_EQ(person->details().death.date().get_Year(), 1920);
    // The family's HUSB line comes after many continued values and still links to the person.
    EXPECT_EQ(tree->find_PersonById(1)->families().count(), 1);
}

// ANSEL writes an accent before its letter, so the reader must hold the mark back and join it with
// the letter that follows.
TEST(GedcomReader, NotesPicturesAndAnsel) {
    Tree tree;
    // The literal is cut after \xE2 because the "e" that follows is a hex digit too and would be
    // taken into the escape.
    ASSERT_EQ(read_Bytes(*tree,
                         "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ren\xE2"
                         "e /M\xE8uller/\n1 NICK x\n"
                         "1 NOTE hello\n2 CONT world\n2 OBJE\n3 FILE doc.pdf\n"
                         "1 BIRT\n2 OBJE\n3 FILE birth.jpg\n2 PHOT @M1@\n"
                         "0 @I2@ INDI\n1 NAME \xA1"
                         "ukasz //\n0 TRLR\n"),
              S_OK);
    CPerson* person = tree->find_PersonById(1);
    ASSERT_NE(person, nullptr);
    // The expected text is written with a universal character name in a plain literal, so the
    // comparison needs a compiler set to UTF-8 as its execution character set.
    EXPECT_EQ(given(person), "Ren\u00e9");
    EXPECT_EQ(utf8(person->name().get_Surname()), "M\u00fcller");
    EXPECT_EQ(given(tree->find_PersonById(2)), "\u0141ukasz");
    // A note with a value reads its continuation and the files below it too.
    EXPECT_EQ(utf8(person->details().note.get_Text()), "hello\r\nworld");
    EXPECT_NE(utf8(person->details().note.get_Path()).find("doc.pdf"), std::string::npos);
    // An event's OBJE reads its FILE lines; a pointer to a media record is no path.
    CImageList& pictures = person->details().birth.images();
    EXPECT_EQ(pictures.count(), 1);
    EXPECT_NE(utf8(pictures.get_PrimaryPath()).find("birth.jpg"), std::string::npos);
}

// The family carries known events, a reference and two unknown tags, one with a value and one
// without, which are treated differently.
TEST(GedcomReader, FamilyLinesAndCustomEvents) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, gedcom("0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX F\n0 @I3@ INDI\n"
                                       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                                       "1 MARR\n2 DATE 5 MAY 1880\n2 PLAC Wien\n1 DIV\n2 DATE 1890\n"
                                       "1 REFN F-1\n1 _FXY\n2 DATE 1885\n1 _FVAL text\n2 DATE 1886\n")),
              S_OK);
    ASSERT_EQ(tree->families().count(), 1);
    CFamily* family = tree->families()[0];
    EXPECT_EQ(family->marriage().date().get_Year(), 1880);
    EXPECT_EQ(utf8(family->marriage().get_PlaceText()), "Wien");
    EXPECT_EQ(family->divorce().date().get_Year(), 1890);
    EXPECT_EQ(utf8(family->reference().c_str()), "F-1");
    core::CEventList* events = family->extras()->get_EventList(false);
    ASSERT_NE(events, nullptr);
    EXPECT_NE(events->find_Event(u"_FXY"), nullptr);
    // A line with a value is no family event.
    EXPECT_EQ(events->find_Event(u"_FVAL"), nullptr);
    // The child's own record names no family, so both parents must come from the CHIL, HUSB and
    // WIFE lines of the family alone.
    EXPECT_EQ(tree->find_PersonById(3)->father(), tree->find_PersonById(1));
    EXPECT_EQ(tree->find_PersonById(3)->mother(), tree->find_PersonById(2));
}

// The first person cites records that stand further down in the file, so citations must hold
// whether the source is already read or not.
TEST(GedcomReader, Citations) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, gedcom("0 @I1@ INDI\n1 SOUR @S12@\n1 SOUR Church book\n1 SOUR @S12_3@\n"
                                       "0 @S12_3@ SOUR Copy\n"
                                       "0 @I2@ INDI\n1 SOUR Church book\n1 BIRT\n2 SOUR @12@\n"
                                       "0 @S12@ SOUR Register\n1 NOTE first\n1 TEXT second\n1 SOUR @S13@\n"
                                       "0 @S13@ SOUR\n1 SOUR @S12@\n")),
              S_OK);
    // A SOUR line with text instead of a pointer makes a source numbered by the hash of that text.
    // Two persons who cite "Church book" therefore share one source, which the loop checks under
    // the same number.
    const LONG inline_number = core::hash_StringW(u"Church book");
    for (LONG id : {1, 2}) {
        ComPtr<ISourceable> holder;
        ASSERT_EQ(tree->find_PersonById(id)->extra()->get_Sources(&holder), S_OK);
        ComPtr<ISource> cited;
        EXPECT_EQ(holder->get_Source(inline_number, &cited), S_OK) << id;
    }
    ComPtr<ISourceable> first;
    ASSERT_EQ(tree->find_PersonById(1)->extra()->get_Sources(&first), S_OK);
    ComPtr<ISource> twelve;
    // Source 12 is cited on the second line of the file but recorded only near its end, and the
    // citation still finds it.
    EXPECT_EQ(first->get_Source(12, &twelve), S_OK);
    // A pointer is numbered like the record's xref, so @S12_3@ cites that record, not source 12.
    ComPtr<ISource> copy;
    // "@S12_3@" has an underscore among its digits, so its number is the hash of the xref. The
    // lookup must use parse_XrefId to arrive at the same number as the record.
    ASSERT_EQ(first->get_Source(core::parse_XrefId(u"@S12_3@"), &copy), S_OK);
    ComPtr<ICitation> copyText;
    ASSERT_EQ(copy->get_Citation(0, &copyText), S_OK);
    const char16_t* copied = nullptr;
    copyText->get_Text(&copied);
    EXPECT_EQ(utf8(copied), "Copy");
    // The inline source's text, and the record's text with a text item for each NOTE and TEXT.
    ComPtr<ISource> inlined;
    ASSERT_EQ(tree->get_Source(inline_number, &inlined), S_OK);
    ComPtr<ICitation> item;
    ASSERT_EQ(inlined->get_Citation(0, &item), S_OK);
    const char16_t* text = nullptr;
    item->get_Text(&text);
    EXPECT_EQ(utf8(text), "Church book");
    ComPtr<ISource> record;
    ASSERT_EQ(tree->get_Source(12, &record), S_OK);
    ComPtr<ICitationList> citations;
    ASSERT_EQ(record->get_Citations(&citations), S_OK);
    LONG count = 0;
    citations->get_Count(&count);
    // The three items are "Register" from the record line, "first" from NOTE and "second" from
    // TEXT. The SOUR line sets the parent and adds no item.
    EXPECT_EQ(count, 3);
    // S12 names S13 as its parent; S13's pointer back would close a cycle and is refused.
    ComPtr<ISource> parent;
    ASSERT_EQ(record->get_ParentSource(&parent), S_OK);
    LONG parentId = 0;
    parent->get_Id(&parentId);
    EXPECT_EQ(parentId, 13);
    ComPtr<ISource> thirteen;
    ASSERT_EQ(tree->get_Source(13, &thirteen), S_OK);
    ComPtr<ISource> none;
    // The result code is left open; what counts is that the pointer, null from its construction,
    // is still null after the call.
    thirteen->get_ParentSource(&none);
    EXPECT_EQ(none.Get(), nullptr);
}

// The picture list's text: the number of pictures.
std::string picture_Count(IImageManager* list) {
    ComPtr<IStringable> text;
    const char16_t* shown = nullptr;
    // A list without the text interface, or one that fails to give its text, yields "?", which
    // matches no expected count and so fails the caller's check.
    if (FAILED(list->QueryInterface(IID_PPV_ARGS(&text))) || FAILED(text->get_String(&shown))) return "?";
    return utf8(shown);
}

// Follows the lines of one source record into the items they fill: pictures in item 1, the
// publication in item 2, the publisher in item 3.
TEST(GedcomReader, SourceRecordItems) {
    Tree tree;
    ASSERT_EQ(
        read_Bytes(*tree, gedcom("0 @I4@ INDI\n1 NAME Hans /Verleger/\n"
                                 "0 @S1@ SOUR\n1 PHOT a.jpg\n1 OBJE\n2 FILE b.jpg\n1 OBJE\n2 FILE a.jpg\n"
                                 "1 PUBL Kirchenbuch\n2 PAGE 12\n2 SERI III\n2 _EDTR Pfarramt\n"
                                 "2 DATE 3 MAR 1901\n2 PHOT skip.jpg\n2 OBJE\n3 FILE scan.jpg\n"
                                 "1 AUTH Hans\n2 REFN @I4@\n2 NOTE Druck\n")),
        S_OK);
    ComPtr<ISource> source;
    ASSERT_EQ(tree->get_Source(1, &source), S_OK);
    // One picture for a path given twice.
    ComPtr<ICitation> item;
    ASSERT_EQ(source->get_Citation(1, &item), S_OK);
    ComPtr<IImageManager> pictures;
    ASSERT_EQ(item.As(&pictures), S_OK);
    // PHOT gives a.jpg, the first OBJE b.jpg and the second a.jpg again, so two remain, however
    // the repeated path was given. The scan below PUBL does not count here.
    EXPECT_EQ(picture_Count(pictures.Get()), "2 Bilder");

    // ReleaseAndGetAddressOf lets go of the item held so far before the pointer is filled again,
    // so the earlier item is not leaked.
    ASSERT_EQ(source->get_Citation(2, item.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IPublication> publication;
    ASSERT_EQ(item.As(&publication), S_OK);
    // One pointer serves all the getters that follow, so each text has to be compared before the
    // next call replaces it.
    const char16_t* text = nullptr;
    publication->get_Title(&text);
    EXPECT_EQ(utf8(text), "Kirchenbuch");
    publication->get_Page(&text);
    EXPECT_EQ(utf8(text), "12");
    publication->get_Series(&text);
    EXPECT_EQ(utf8(text), "III");
    ComPtr<IUser> editor;
    ASSERT_EQ(publication->get_Editor(&editor), S_OK);
    editor->get_Name(&text);
    EXPECT_EQ(utf8(text), "Pfarramt");
    ComPtr<IDate> date;
    ASSERT_EQ(publication->get_Date(&date), S_OK);
    SHORT day = 0, month = 0;
    LONG year = 0;
    date->get_Parts(&day, &month, &year);
    EXPECT_EQ(year, 1901);
    ComPtr<IImageManager> scans;
    ASSERT_EQ(publication->get_Images(&scans), S_OK);
    // Of the two files below PUBL only scan.jpg from the OBJE line is taken; the PHOT line with
    // skip.jpg adds nothing at this place.
    EXPECT_EQ(picture_Count(scans.Get()), "1 Bild");

    ASSERT_EQ(source->get_Citation(3, item.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IPublisher> publisher;
    ASSERT_EQ(item.As(&publisher), S_OK);
    ComPtr<IPerson> person;
    ASSERT_EQ(publisher->get_Person(&person), S_OK);
    // The interface is turned back into the tree's own object, so this compares identity: the
    // publisher refers to the very person of record @I4@, not to a copy with an equal name.
    EXPECT_EQ(CPerson::from_Face(person.Get()), tree->find_PersonById(4));
    ComPtr<INote> note;
    ASSERT_EQ(publisher->get_Note(&note), S_OK);
    note->get_Text(&text);
    EXPECT_EQ(utf8(text), "Druck");
}

// Event types may be defined in the header's schema before any record uses them. The section, INDI
// or FAM, decides which of the module's two type lists gets the tag.
TEST(GedcomReader, SchemaDefinesEventTypes) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree,
                         "0 HEAD\n1 SCHEMA\n2 INDI\n3 _MILT\n4 LABL Mil.\n4 LONG Military service\n"
                         "2 FAM\n3 _FSCH\n4 DEFN Fam def\n1 FILE C:\\data\\Meine.Familie.ged\n0 TRLR\n"),
              S_OK);
    // Joins the short label, long label and description in this order, so one comparison shows
    // which of them was filled from which line.
    auto labels = [](core::CEventType* type) {
        const char16_t *tag = nullptr, *shortLabel = nullptr, *longLabel = nullptr, *description = nullptr;
        EXPECT_EQ(type->get_Definition(&tag, &shortLabel, &longLabel, &description), S_OK);
        return utf8(shortLabel) + "|" + utf8(longLabel) + "|" + utf8(description);
    };
    core::CEventType* military = core::CCoreModule::get().get_PersonEventTypes()->lookup(u"_MILT");
    ASSERT_NE(military, nullptr);
    // A part the schema leaves out is filled from another. Here no DEFN is given, and the
    // description takes the short label "Mil.", not the long one. The family type below has only
    // DEFN, which then serves as all three.
    EXPECT_EQ(labels(military), "Mil.|Military service|Mil.");
    core::CEventType* family = core::CCoreModule::get().get_FamilyEventTypes()->lookup(u"_FSCH");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(labels(family), "Fam def|Fam def|Fam def");
    // A file with a header but no person is still read with success and leaves the list of persons
    // empty.
    EXPECT_EQ(tree->persons().count(), 0);
    // The title is the header's FILE value without its folder and without the last extension only,
    // so the dot inside "Meine.Familie" stays.
    EXPECT_EQ(utf8(tree->data().title_.c_str()), "Meine.Familie");
}

// @I5@ and @P5@ are different xrefs that both give the number 5, so links found by number alone
// would join the wrong person to the family.
TEST(GedcomReader, PointersLinkTheRecordWithTheirXref) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, gedcom("0 @I5@ INDI\n1 NAME Anna //\n0 @P5@ INDI\n1 NAME Paul //\n"
                                       "0 @I9@ INDI\n1 NAME Kind //\n"
                                       "0 @F1@ FAM\n1 HUSB @P5@\n1 WIFE @I5@\n1 CHIL @I9@\n")),
              S_OK);
    ASSERT_EQ(tree->persons().count(), 3);
    // The later of the two records numbered 5 takes the next free number; the family still finds it.
    EXPECT_EQ(given(tree->find_PersonById(5)), "Anna");
    // Paul's record comes before @I9@, yet he gets 10, one above the highest number in the file,
    // and not the gap at 6. His new number therefore depends on records that follow his own.
    EXPECT_EQ(given(tree->find_PersonById(10)), "Paul");
    EXPECT_EQ(given(tree->families()[0]->husband()), "Paul");
    EXPECT_EQ(given(tree->families()[0]->wife()), "Anna");
    EXPECT_TRUE(has_Problem("@P5@"));
}

// A missing partner is made, a missing child is not: couples must be complete, while a child that
// no record describes is only listed as a problem.
TEST(GedcomReader, MissingPartnersAndChildren) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, gedcom("0 @I1@ INDI\n1 SEX M\n"
                                       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I7@\n1 CHIL @I8@\n"
                                       "0 @F2@ FAM\n1 HUSB @I1@\n"
                                       "0 @F3@ FAM\n1 MARR\n")),
              S_OK);
    // A wife pointer to no record: a woman with that number. No wife line: a placeholder woman.
    ASSERT_NE(tree->find_PersonById(7), nullptr);
    EXPECT_EQ(tree->find_PersonById(7)->sex(), 2);
    // The pointer @I8@ finds no record and leaves no trace in the family, neither a null entry nor
    // a new person.
    EXPECT_TRUE(tree->families()[0]->children().empty());
    EXPECT_TRUE(has_Problem("@I7@"));
    EXPECT_TRUE(has_Problem("@I8@"));
    const CPerson* wife = tree->families()[1]->wife();
    EXPECT_EQ(wife->sex(), 2);
    // The placeholder's number is not fixed here; the test only ties the name to it, whatever
    // number was free.
    EXPECT_EQ(given(wife), "Person" + std::to_string(wife->id()));
    // Neither partner: two placeholders (made of unknown sex, they take opposite sexes as partners).
    const CPerson* husband = tree->families()[2]->husband();
    const CPerson* other = tree->families()[2]->wife();
    EXPECT_NE(husband, other);
    EXPECT_EQ(given(husband), "Person" + std::to_string(husband->id()));
    EXPECT_EQ(given(other), "Person" + std::to_string(other->id()));
}

// The highest number a LONG can hold is already taken, so one above the highest would wrap to a
// negative value. New numbers must then come from the gaps at the bottom.
TEST(GedcomReader, NumbersAtTheTopNeverOverflow) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, gedcom("0 @I2147483647@ INDI\n1 SEX M\n0 @I2147483647@ INDI\n"
                                       "0 @F1@ FAM\n1 HUSB @I2147483647@\n")),
              S_OK);
    ASSERT_EQ(tree->persons().count(), 3);
    for (const CPerson* person : tree->persons())
        EXPECT_GT(person->id(), 0);
    // The list is sorted by number, so the first two places hold the second record and the wife
    // made for the family, with 1 and 2. The first record keeps its number and stands last.
    EXPECT_EQ(tree->persons()[0]->id(), 1);
    EXPECT_EQ(tree->persons()[1]->id(), 2);
    EXPECT_EQ(tree->persons()[2]->id(), std::numeric_limits<LONG>::max());
}

TEST(GedcomReader, DamagedTextsLoadWhatTheyCan) {
    // One line of descent through 100,000 families, each child the husband of the next. A walk
    // along it that called itself once a generation would need as many stack frames. The text also
    // ends without a trailer.
    std::string generations = "0 HEAD\n";
    for (int i = 1; i <= 100000; ++i) {
        generations += "0 @I" + std::to_string(i) + "@ INDI\n0 @F" + std::to_string(i) + "@ FAM\n1 HUSB @I" +
                       std::to_string(i) + "@\n1 CHIL @I" + std::to_string(i + 1) + "@\n";
    }
    // The counts include persons made while linking. For "missing targets" the husband and a
    // placeholder wife make 2, and the child is not made. "own grandfather" has two records and
    // two placeholder wives, so 4. The long chain has 100,000 records and as many wives, so
    // 200,000. The problem is a part of the message that must be listed. The zero byte is added as
    // a single char, because inside the literal it would end the text.
    const struct {
        const char* name;
        std::string text;
        int persons;
        const char* problem;
    } cases[] = {
        {"no level", gedcom("0 @I1@ INDI\nNAME lost\n0 @I2@ INDI\n"), 2, "ohne Stufe"},
        {"jumping level", gedcom("0 @I1@ INDI\n1 BIRT\n5 DATE 1900\n0 @I2@ INDI\n"), 2, "springt"},
        {"huge level", gedcom("0 @I1@ INDI\n99999999999 NAME x\n0 @I2@ INDI\n"), 2, "zu groß"},
        {"cut last line", "0 HEAD\n0 @I1@ INDI\n1 NAME Anna /B", 1, "abgeschnitten"},
        {"zero bytes", std::string("0 HEAD\n0 @I1@ INDI\n1 NA") + '\0' + "ME x\n0 @I2@ INDI\n", 2,
         "Nullzeichen"},
        {"missing targets", gedcom("0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"), 2, "@I2@"},
        {"duplicate xrefs", gedcom("0 @I1@ INDI\n0 @I1@ INDI\n"), 2, "doppelt"},
        {"own grandfather",
         gedcom("0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX M\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
                "0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"),
         4, "fehlerhaft verkettet"},
        // Each family lacks a wife, and the last child is missing.
        {"100,000 generations", generations, 200000, "@I100001@"},
    };
    for (const auto& entry : cases) {
        Tree tree;
        // Damage is no failure: the read succeeds and the problem list tells what was wrong. An
        // EXPECT lets the remaining cases run after one has failed.
        EXPECT_EQ(read_Bytes(*tree, entry.text), S_OK) << entry.name;
        EXPECT_EQ(tree->persons().count(), entry.persons) << entry.name;
        if (entry.problem) {
            EXPECT_TRUE(has_Problem(entry.problem)) << entry.name;
        }
    }
}

// One tree goes through all these reads, so the test also shows that a failed read does not keep
// the next one from working.
TEST(GedcomReader, EmptyAndUnreadableInputFails) {
    Tree tree;
    // Texts without a line that has a level hold no record.
    EXPECT_EQ(read_Bytes(*tree, ""), core::E_GEDCOM_NORECORDS);
    EXPECT_EQ(read_Bytes(*tree, "no level anywhere\n"), core::E_GEDCOM_NORECORDS);
    EXPECT_TRUE(FAILED(core::read_GedcomFile(*tree, sample("no-such-file.ged").c_str(), nullptr)));
    // An empty CHAR value reads with the default code page.
    ASSERT_EQ(read_Bytes(*tree, "0 HEAD\n1 CHAR \n0 @I1@ INDI\n1 NAME Ab /Cd/\n0 TRLR\n"), S_OK);
    EXPECT_EQ(given(tree->find_PersonById(1)), "Ab");
    // Lines after the trailer are not read: records that only follow it make no tree.
    EXPECT_EQ(read_Bytes(*tree, "0 HEAD\n0 TRLR\n0 @I1@ INDI\n"), core::E_GEDCOM_NORECORDS);
    // The tree held one person from the read before, so a failed read leaves it empty and does not
    // bring the former contents back. Keeping them is up to the open, which is tested further
    // down.
    EXPECT_EQ(tree->persons().count(), 0);
}

// Stops at an early question and at later ones, when records are already in the tree. Neither
// persons nor families may stay behind, whichever question is answered with a stop.
TEST(GedcomReader, CancelLeavesNothing) {
    for (int cancelAt : {1, 3, 4}) {
        Tree tree;
        auto progress = com::make_object<tavtest::CFakeProgress>();
        progress->cancel_At(cancelAt);
        // Two records, then the link pass over one family.
        EXPECT_EQ(read_Bytes(*tree, gedcom("0 @I1@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n"), progress.Get()),
                  E_ABORT)
            << cancelAt;
        EXPECT_EQ(tree->persons().count(), 0) << cancelAt;
        EXPECT_EQ(tree->families().count(), 0) << cancelAt;
    }
}

// The reader asks whether to stop once a shown step (one per cent) of each pass, not once a record: an answer
// may pump the window's messages. A stop in the last pass still leaves nothing.
TEST(GedcomReader, AStopIsAskedForOncePerShownStep) {
    Tree tree;
    auto counting = com::make_object<tavtest::CFakeProgress>();
    ASSERT_EQ(core::read_GedcomFile(*tree, sample("royal92.ged").c_str(), counting.Get()), S_OK);
    // The count of a complete run is kept because it is also the number of the last question,
    // which the second half of the test needs.
    const int asked = counting->asked();
    EXPECT_GT(asked, 3);
    // The records and the two linking passes, each at most once a step and once as it begins.
    EXPECT_LE(asked, 3 * 102) << "royal92.ged has " << tree->persons().count() << " persons";

    Tree stopped;
    auto stop = com::make_object<tavtest::CFakeProgress>();
    // Stops at the last question of the same file, when all records are read and nearly everything
    // is linked. This works only because two reads of one file ask equally often.
    stop->cancel_At(asked);
    EXPECT_EQ(core::read_GedcomFile(*stopped, sample("royal92.ged").c_str(), stop.Get()), E_ABORT);
    EXPECT_EQ(stopped->persons().count(), 0);
    EXPECT_EQ(stopped->families().count(), 0);
}

// Uses the tree's document interface instead of calling the reader. The reader empties its target
// when it fails, so the open must put the old persons, families and sources back.
TEST(GedcomReader, TreeOpenReadsThroughTheReaderAndKeepsItsContentsOnFailure) {
    Tree tree;
    ComPtr<IDocumentFile2> document;
    ASSERT_EQ(tree.face.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(sample("555SAMPLE.GED").c_str(), nullptr), S_OK);
    EXPECT_EQ(tree->persons().count(), 4);
    EXPECT_EQ(source_Count(*tree), 1);

    // A read that fails once it has read everything, sources included, gives the tree back as it was.
    core::TreeFormats& formats = core::tree_Formats();
    // This entry in the shared format table is what the open calls. The replacement reads the file
    // completely and only then reports E_ABORT, so the tree is full of new data when the open has
    // to undo it.
    formats.read_GEDCOM = [](CFamilyTree& target, const char16_t* path, IProgressSrc* progress) {
        EXPECT_EQ(core::read_GedcomFile(target, path, progress), S_OK);
        return E_ABORT;
    };
    // The reader's failure is the open's.
    EXPECT_EQ(document->FileOpen(sample("kennedy.ged").c_str(), nullptr), E_ABORT);
    // The table outlives this test, so the real reader must be put back. Between the replacement
    // and this line there are only EXPECTs, as a failing ASSERT would return early and leave the
    // replacement in place for later opens.
    formats.read_GEDCOM = &core::read_GedcomFile;
    // The three counts are those of 555SAMPLE. The other file has over 200 persons, 75 families
    // and 78 sources, so any part of it left behind would change them.
    EXPECT_EQ(tree->persons().count(), 4);
    EXPECT_EQ(tree->families().count(), 2);
    EXPECT_EQ(source_Count(*tree), 1);

    tavtest::TempFolder folder;
    // Opening the stream creates the file, and closing it at once leaves it with no bytes, so this
    // open fails in the real reader, not because the file is missing.
    std::ofstream(folder.path("empty.ged")).close();
    EXPECT_TRUE(FAILED(document->FileOpen(folder.wide("empty.ged").c_str(), nullptr)));
    EXPECT_EQ(tree->persons().count(), 4);
}
