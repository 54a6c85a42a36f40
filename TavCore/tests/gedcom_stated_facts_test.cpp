// A save writes what the file or the user stated and no more: no sex taken from a family role, no death for
// a person with a burial only, no PHOT line beside a media link; an event line's own value comes back, note
// texts come back exactly, and the file is GEDCOM 5.5.1 that strict readers take (its header, a submitter,
// no line longer than 255 characters, no cut at a blank). A second save is the first, byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

using core::CFamilyTree;
using coretest::Tree;

HRESULT read_Bytes(CFamilyTree& tree, const std::string& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateByteInputStream(&stream, bytes.data(), ULONG(bytes.size())), S_OK);
    return core::read_GedcomStream(tree, stream.Get(), nullptr);
}

std::string saved(CFamilyTree& tree, tavtest::TempFolder& folder, const char* name) {
    EXPECT_EQ(core::WriteGEDCOM(tree, folder.wide(name).c_str(), nullptr, u"UTF-8", true), S_OK);
    std::string text = folder.read(name);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int count_Of(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The file read, saved, read from the save and saved again: both saves must be alike.
struct RoundTrip {
    std::string first, second;
    Tree tree, again;

    explicit RoundTrip(const std::string& file) {
        EXPECT_EQ(read_Bytes(*tree, file), S_OK);
        first = saved(*tree, folder, "first.ged");
        EXPECT_EQ(core::read_GedcomFile(*again, folder.wide("first.ged").c_str(), nullptr), S_OK);
        second = saved(*again, folder, "second.ged");
        EXPECT_EQ(first, second);
    }
    tavtest::TempFolder folder;
};

const std::string kHead = "0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n";

TEST(GedcomStatedFacts, NothingIsWrittenThatTheFileDidNotState) {
    RoundTrip trip(
        kHead +
        "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 FAMS @F1@\n1 BURI\n2 DATE 1900\n"
        "0 @I2@ INDI\n1 NAME Anna /Kron/\n1 SEX U\n1 FAMS @F1@\n1 DEAT\n1 BURI\n2 DATE 1950\n"
        "0 @I3@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMC @F1@\n1 OBJE\n2 FILE /home/user/pics/a.jpg\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 INDI\n1 NAME Nobody /Else/\n0 TRLR\n");
    const std::string& out = trip.first;
    // The family gives the partners a sex in the tree, which is no fact of the file.
    EXPECT_EQ(count_Of(out, "1 SEX"), 2) << out;
    EXPECT_TRUE(contains(out, "1 SEX U\n")) << out;
    EXPECT_TRUE(contains(out, "1 SEX F\n")) << out;
    // Karl's burial says he died; Anna's file stated her death.
    EXPECT_EQ(count_Of(out, "1 DEAT"), 1) << out;
    EXPECT_TRUE(contains(out, "1 DEAT\n1 BURI\n2 DATE 1950\n")) << out;
    // A record without an xref makes no person, and comes back as it was.
    EXPECT_EQ(trip.tree->persons().count(), 3);
    EXPECT_TRUE(contains(out, "\n0 INDI\n1 NAME Nobody /Else/\n")) << out;
    // The media link alone.
    EXPECT_FALSE(contains(out, "PHOT")) << out;
    EXPECT_EQ(count_Of(out, " FILE "), 1) << out;
    // Read again, the persons are as they were: dead, of the sex their family gives them.
    for (LONG id : {1, 2, 3}) {
        const core::CPerson* before = trip.tree->find_PersonById(id);
        const core::CPerson* after = trip.again->find_PersonById(id);
        ASSERT_TRUE(before && after) << id;
        EXPECT_EQ(after->sex(), before->sex()) << id;
        EXPECT_EQ(after->details().death.get_Known(), before->details().death.get_Known()) << id;
    }
    // A sex the user sets is written.
    trip.tree->find_PersonById(1)->set_Sex(1);
    EXPECT_TRUE(contains(saved(*trip.tree, trip.folder, "edited.ged"), "1 SEX M\n"));
}

TEST(GedcomStatedFacts, AnEventLinesOwnValueIsWrittenBackAsRead) {
    const struct {
        const char* lines;
        const char* kept;
    } cases[] = {
        {"1 BURI West Hill Cemetery\n", "1 BURI West Hill Cemetery\n"},
        {"1 BAPM Y\n2 DATE 1 JAN 1900\n", "1 BAPM Y\n2 DATE 1 JAN 1900\n"},
        {"1 BIRT Y\n", "1 BIRT Y\n"},
        {"1 DEAT Y\n2 PLAC Ulm\n", "1 DEAT Y\n2 PLAC Ulm\n"},
    };
    for (const auto& c : cases) {
        RoundTrip trip(kHead + "0 @I1@ INDI\n1 NAME Karl /Berg/\n" + c.lines + "0 TRLR\n");
        EXPECT_TRUE(contains(trip.first, c.kept)) << c.lines << "\n" << trip.first;
    }
    for (const char* family : {"1 MARR Not sure about date\n", "1 ENGA Y\n2 DATE 1900\n"}) {
        RoundTrip trip(kHead +
                       "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Anna /Kron/\n1 SEX F\n"
                       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" +
                       family + "0 TRLR\n");
        EXPECT_TRUE(contains(trip.first, family)) << family << "\n" << trip.first;
    }
}

// The NAME line is the user's text and the part lines are the file's: both come back as read.
TEST(GedcomStatedFacts, NamesComeBackAsRead) {
    const struct {
        const char* read;
        const char* written;
    } names[] = {
        {"1 NAME John /Blythe/ II\n", "1 NAME John /Blythe/ II\n"},
        {"1 NAME Anna /Berg/\n2 GIVN Anna\n2 NPFX Prof.\n",
         "1 NAME Anna /Berg/ \n2 GIVN Anna\n2 NPFX Prof.\n"},
        {"1 NAME Sitric \"Silkbeard\" /Olafsson/\n", "1 NAME Sitric \"Silkbeard\" /Olafsson/\n"},
        {"1 NAME Louis /de Bourbon/ le Grand\n2 NSFX XIV\n",
         "1 NAME Louis /de Bourbon/ le Grand\n2 NSFX XIV\n"},
        {"1 TITL King\n1 NAME Karl /Berg/\n2 SURN Berg\n2 SPFX von\n",
         "1 TITL King\n1 NAME Karl /Berg/ \n2 SURN Berg\n2 SPFX von\n"},
        // Blanks before the surname other than one, and a line that ends at the surname or suffix.
        {"1 NAME Victoria  /Hanover/\n", "1 NAME Victoria  /Hanover/\n"},
        {"1 NAME Alice Maud Mary//\n", "1 NAME Alice Maud Mary//\n"},
        {"1 NAME /Hanover/\n", "1 NAME /Hanover/\n"},
        {"1 NAME Anna   /Berg/ II\n", "1 NAME Anna   /Berg/ II\n"},
        {"1 NAME Anna        /Berg/\n", "1 NAME Anna        /Berg/\n"},
        {"1 NAME Anna  /Berg/\n2 GIVN Anna\n", "1 NAME Anna  /Berg/\n2 GIVN Anna\n"},
    };
    for (const auto& name : names) {
        RoundTrip trip(kHead + "0 @I1@ INDI\n" + name.read + "0 TRLR\n");
        EXPECT_TRUE(contains(trip.first, std::string("0 @I1@ INDI\n") + name.written)) << name.read << "\n"
                                                                                       << trip.first;
    }
    // A name the user changed is written from its parts.
    RoundTrip trip(kHead + "0 @I1@ INDI\n1 NAME John /Blythe/ II\n0 TRLR\n");
    core::CPerson* john = trip.tree->find_PersonById(1);
    ASSERT_NE(john, nullptr);
    ASSERT_EQ(john->details().name.set_GivenName(u"Jack", trip.tree->feature_Catalog()), S_OK);
    const std::string changed = saved(*trip.tree, trip.folder, "changed.ged");
    EXPECT_TRUE(contains(changed, "1 NAME Jack /Blythe/ \n2 GIVN Jack\n2 SURN Blythe\n")) << changed;
}

// Each citation of a source keeps its page, also a second one of the same source.
TEST(GedcomStatedFacts, ASecondCitationOfASourceIsKept) {
    RoundTrip trip(kHead +
                   "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SOUR @S1@\n2 PAGE a\n1 SOUR @S1@\n2 PAGE b\n"
                   "1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE p. 4\n2 SOUR @S1@\n3 PAGE p. 9\n3 QUAY 2\n"
                   "0 @S1@ SOUR\n1 TITL Book\n0 TRLR\n");
    const std::string& out = trip.first;
    EXPECT_EQ(count_Of(out, "1 SOUR @S1@\n"), 2) << out;
    EXPECT_EQ(count_Of(out, "2 SOUR @S1@\n"), 2) << out;
    for (const char* page : {"2 PAGE a\n", "2 PAGE b\n", "3 PAGE p. 4\n", "3 PAGE p. 9\n3 QUAY 2\n"})
        EXPECT_TRUE(contains(out, page)) << page << "\n" << out;
}

// A source given by its text alone is the source of that title, not an untitled one.
TEST(GedcomStatedFacts, AnInlineSourceTextIsTheSourcesTitle) {
    RoundTrip trip(kHead +
                   "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 BIRT\n2 DATE 1900\n2 SOUR Told by my aunt\n0 TRLR\n");
    const std::size_t record = trip.first.find(" SOUR\n");
    ASSERT_NE(record, std::string::npos) << trip.first;
    const std::string source = trip.first.substr(record, trip.first.find("\n0 ", record) - record);
    EXPECT_TRUE(contains(source, "\n1 TITL Told by my aunt")) << source;
    EXPECT_TRUE(contains(source, "\n1 TEXT Told by my aunt")) << source;
}

TEST(GedcomStatedFacts, NoteTextsComeBackExactly) {
    const std::string word(2000, 'w');
    RoundTrip trip(kHead +
                   "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 NOTE\n2 CONT First line\n2 CONT    indented\n" +
                   "2 CONT two  blanks at the\n2 CONC  cut and a long " + word + "\n2 CONT\n" + "0 TRLR\n");
    const std::u16string expected =
        u"\r\nFirst line\r\n   indented\r\ntwo  blanks at the cut and a long " + text::widen(word) + u"\r\n";
    EXPECT_EQ(text::view(trip.tree->find_PersonById(1)->details().note.get_Text()), expected);
    EXPECT_EQ(text::view(trip.again->find_PersonById(1)->details().note.get_Text()), expected);
}

TEST(GedcomStatedFacts, TheSaveIsGedcom551) {
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + (i % 7 ? " " : "   ");
    RoundTrip trip(kHead + "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 NOTE " + words + std::string(700, 'x') +
                   "\n0 TRLR\n");
    const std::string& out = trip.first;
    EXPECT_EQ(out.rfind("0 HEAD\n", 0), 0u) << out;
    EXPECT_TRUE(contains(out, "\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n")) << out;
    EXPECT_TRUE(out.ends_with("\n0 TRLR\n")) << out;
    // One submitter, named in the header.
    EXPECT_EQ(count_Of(out, "\n1 SUBM @U1@\n"), 1) << out;
    EXPECT_EQ(count_Of(out, "\n0 @U1@ SUBM\n1 NAME "), 1) << out;
    std::istringstream lines(out);
    std::string previous;
    for (std::string line; std::getline(lines, line); previous = line) {
        EXPECT_LE(line.size(), 255u) << line;
        if (line.rfind("2 CONC ", 0) == 0) {
            EXPECT_NE(line[7], ' ') << line;
            EXPECT_NE(previous.back(), ' ') << previous;
        }
    }
}

// The header's lines of another program point to records by the file's xrefs, which the save renumbers.
TEST(GedcomStatedFacts, HeaderPointersNameTheSavedRecords) {
    RoundTrip trip(
        "0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n1 _HME @P5@\n0 @P5@ INDI\n1 NAME Karl /Berg/\n0 TRLR\n");
    const core::CPerson* karl = trip.tree->persons()[0];
    EXPECT_TRUE(contains(trip.first, "\n1 _HME @I" + std::to_string(karl->id()) + "@\n")) << trip.first;
    EXPECT_FALSE(contains(trip.first, "@P5@")) << trip.first;
}

// A child's further family of no partners is a family of the child's; a record that holds nothing is dropped,
// and the open's report names it.
TEST(GedcomStatedFacts, AChildsFamilyWithoutPartnersIsKept) {
    const std::string file = kHead +
                             "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F41@\n"
                             "0 @I2@ INDI\n1 NAME Anna /Kron/\n1 SEX F\n1 FAMS @F41@\n"
                             "0 @I3@ INDI\n1 NAME Eva /Berg/\n1 FAMC @F41@\n1 FAMC @F44@\n1 FAMS @F47@\n"
                             "0 @F41@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                             "0 @F44@ FAM\n1 CHIL @I3@\n"
                             "0 @F45@ FAM\n1 CHAN\n2 DATE 1 JAN 2000\n"
                             "0 @F46@ FAM\n1 CHIL @I99@\n0 TRLR\n";
    RoundTrip trip(file);
    const std::string& out = trip.first;
    const std::size_t eva = out.find("1 NAME Eva /Berg/");
    ASSERT_NE(eva, std::string::npos) << out;
    const std::string record = out.substr(eva, out.find("\n0 ", eva) - eva);
    EXPECT_EQ(count_Of(record, "\n1 FAMC @F"), 2) << out;
    // Two families: the parents' and the one of the child alone.
    EXPECT_EQ(count_Of(out, " FAM\n"), 2) << out;
    EXPECT_EQ(count_Of(out, "\n1 CHIL @I3@\n"), 2) << out;
    EXPECT_EQ(count_Of(out, "\n1 HUSB "), 1) << out;
    EXPECT_EQ(count_Of(out, "\n1 WIFE "), 1) << out;
    // No person is made of the family without partners.
    for (const Tree* tree : {&trip.tree, &trip.again}) {
        int persons = 0;
        for (const core::CPerson* person : (*tree)->persons())
            persons += person->is_Placeholder() ? 0 : 1;
        EXPECT_EQ(persons, 3);
    }
    // The records that hold nothing, each named.
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, file), S_OK);
    for (const char* named :
         {"Familie @F45@ ohne Partner und Kinder", "Familie @F46@ ohne Partner und Kinder",
          "Verweis @I99@: Datensatz fehlt", "Verweis @F47@: Datensatz fehlt"})
        EXPECT_TRUE(coretest::has_Problem(named)) << named << testing::PrintToString(coretest::problems());
    EXPECT_FALSE(coretest::has_Problem("Familie @F44@")) << testing::PrintToString(coretest::problems());
}

// A religion is written as the file named it while the person keeps it; a changed one as its code.
TEST(GedcomStatedFacts, AReligionIsWrittenAsRead) {
    for (const char* religion : {"Roman Catholic", "RO", "rk"}) {
        RoundTrip trip(kHead + "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 RELI " + religion + "\n0 TRLR\n");
        EXPECT_TRUE(contains(trip.first, std::string("\n1 RELI ") + religion + "\n")) << trip.first;
    }
    RoundTrip trip(kHead + "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 RELI Roman Catholic\n0 TRLR\n");
    core::CPerson* karl = trip.tree->find_PersonById(1);
    ASSERT_NE(karl, nullptr);
    karl->set_Religion(8);
    const std::string changed = saved(*trip.tree, trip.folder, "changed.ged");
    EXPECT_TRUE(contains(changed, "\n1 RELI EV\n")) << changed;
    EXPECT_FALSE(contains(changed, "Roman")) << changed;
}

// The notes of a person become one note; what lay below each NOTE line comes back below it.
TEST(GedcomStatedFacts, LinesBelowEachNoteAreKept) {
    RoundTrip trip(kHead +
                   "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 NOTE King of Maui\n2 SOUR @S1@\n"
                   "1 NOTE deposed by his wife\n2 SOUR @S2@\n2 DATE 1779\n3 SOUR @S2@\n"
                   "0 @S1@ SOUR\n1 TITL One\n0 @S2@ SOUR\n1 TITL Two\n0 TRLR\n");
    const std::string& out = trip.first;
    for (const char* kept : {"\n2 SOUR @S1@\n", "\n2 SOUR @S2@\n2 DATE 1779\n3 SOUR @S2@\n"})
        EXPECT_TRUE(contains(out, kept)) << kept << "\n" << out;
}

// A source record's empty TITL line and a second title come back, also from a second read.
TEST(GedcomStatedFacts, FurtherTitleLinesOfASourceAreKept) {
    RoundTrip trip(kHead +
                   "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SOUR @S1@\n"
                   "0 @S1@ SOUR\n1 TITL\n1 TEXT /\n1 TITL Jr.\n1 TITL Other\n0 TRLR\n");
    const std::string& out = trip.first;
    EXPECT_EQ(count_Of(out, "\n1 TITL\n"), 1) << out;
    EXPECT_EQ(count_Of(out, "\n1 TITL Jr.\n"), 1) << out;
    EXPECT_EQ(count_Of(out, "\n1 TITL Other\n"), 1) << out;
}

// A second occupation comes back after the first, as in the file.
TEST(GedcomStatedFacts, ASecondOccupationIsKept) {
    RoundTrip trip(kHead +
                   "0 @I1@ INDI\n1 NAME Abraham /Lincoln/\n1 OCCU 16th President\n1 OCCU Lawyer\n0 TRLR\n");
    const std::size_t first = trip.first.find("\n1 OCCU 16th President\n");
    ASSERT_NE(first, std::string::npos) << trip.first;
    EXPECT_NE(trip.first.find("\n1 OCCU Lawyer\n", first), std::string::npos) << trip.first;
}

// Media paths are written as this platform spells them, also on a second save.
TEST(GedcomStatedFacts, MediaPathsHaveThePlatformsSeparators) {
    RoundTrip trip(
        kHead +
        "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 OBJE\n2 FILE ..\\pics\\a.jpg\n1 OBJE\n2 FILE /home/user/b.jpg\n"
        "0 TRLR\n");
    EXPECT_TRUE(contains(trip.first, "\n2 FILE ../pics/a.jpg\n")) << trip.first;
    EXPECT_TRUE(contains(trip.first, "\n2 FILE /home/user/b.jpg\n")) << trip.first;
    EXPECT_FALSE(contains(trip.first, "\\")) << trip.first;
    // A web address is no file of the tree's folder: read from a file, it comes back as it was.
    RoundTrip web(kHead +
                  "0 @I1@ INDI\n1 NAME Bart /Simpson/\n1 OBJE\n2 FORM URL\n"
                  "2 FILE http://en.wikipedia.org/wiki/Bart_Simpson\n0 TRLR\n");
    EXPECT_TRUE(contains(web.second, "\n2 FORM URL\n2 FILE http://en.wikipedia.org/wiki/Bart_Simpson\n"))
        << web.second;
}

// A media link's FORM comes back as the file gave it, also where the path implies another one; a path that
// changes takes the form it implies.
TEST(GedcomStatedFacts, AMediaFormComesBackAsRead) {
    struct Case {
        const char* read;
        const char* written;
    };
    const Case cases[] = {
        // An e-mail address given as a web link, the form beside the FILE line (older files).
        {"1 OBJE\n2 FORM URL\n2 FILE lisa@springfieldhigh.edu\n",
         "\n2 FORM URL\n2 FILE lisa@springfieldhigh.edu\n"},
        // The form below the FILE line (newer files) that the extension does not give.
        {"1 OBJE\n2 FILE photo.jpg\n3 FORM jpeg\n", "\n2 FORM jpeg\n2 FILE photo.jpg\n"},
        // A file without an extension, with a form.
        {"1 OBJE\n2 FORM tif\n2 FILE scan\n", "\n2 FORM tif\n2 FILE scan\n"},
        // No form given: the extension's.
        {"1 OBJE\n2 FILE a.png\n", "\n2 FORM png\n2 FILE a.png\n"},
    };
    for (const Case& c : cases) {
        RoundTrip trip(kHead + "0 @I1@ INDI\n1 NAME Lisa /Simpson/\n" + c.read + "0 TRLR\n");
        EXPECT_TRUE(contains(trip.first, c.written)) << c.read << "---\n" << trip.first;
        EXPECT_EQ(trip.first, trip.second) << c.read;
    }
}

// A source's pictures keep their form too.
TEST(GedcomStatedFacts, ASourcePicturesFormComesBackAsRead) {
    RoundTrip trip(
        kHead +
        "0 @I1@ INDI\n1 NAME Lisa /Simpson/\n1 SOUR @S1@\n"
        "0 @S1@ SOUR\n1 TITL Yearbook\n1 OBJE\n2 FORM URL\n2 FILE lisa@springfieldhigh.edu\n0 TRLR\n");
    EXPECT_TRUE(contains(trip.first, "\n2 FORM URL\n2 FILE lisa@springfieldhigh.edu\n")) << trip.first;
}

// Of two records of one xref, a family points to the one whose FAMS or FAMC line names it.
TEST(GedcomStatedFacts, AFamilyPointsToTheRecordOfAnXrefGivenTwiceThatNamesIt) {
    RoundTrip trip(kHead +
                   "0 @I5@ INDI\n1 NAME Kanmu /Tenno/\n1 SEX F\n1 FAMS @F1@\n"
                   "0 @I5@ INDI\n1 NAME Heizei /Tenno/\n1 SEX M\n1 FAMS @F2@\n"
                   "0 @I7@ INDI\n1 NAME Saga /Tenno/\n1 SEX M\n1 FAMC @F2@\n"
                   "0 @I8@ INDI\n1 NAME Aki /Tenno/\n1 SEX F\n1 FAMS @F2@\n"
                   "0 @F1@ FAM\n1 WIFE @I5@\n0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I8@\n1 CHIL @I7@\n0 TRLR\n");
    const core::CPerson* saga = trip.again->find_PersonById(7);
    ASSERT_NE(saga, nullptr);
    ASSERT_NE(saga->father(), nullptr) << trip.first;
    EXPECT_EQ(text::to_Utf8(text::view(saga->father()->details().name.get_GivenName())), "Heizei")
        << trip.first;
    EXPECT_EQ(saga->father()->sex(), 1);
    EXPECT_EQ(count_Of(trip.first, "\n1 HUSB "), 1) << trip.first;
    EXPECT_EQ(count_Of(trip.first, "\n1 WIFE "), 2) << trip.first;
}

// The record (the family's line in the save) that holds the text.
std::string record_With(const std::string& file, const std::string& text) {
    const std::size_t at = file.find(text);
    if (at == std::string::npos) return {};
    const std::size_t start = file.rfind("\n0 ", at);
    const std::size_t end = file.find("\n0 ", at);
    return file.substr(start + 1, end - start - 1);
}

// The xref of the record line "0 @F2@ FAM".
std::string xref_Of(const std::string& record) {
    const std::size_t end = record.find(' ', 2);
    return record.size() > 2 && end != std::string::npos ? record.substr(2, end - 2) : std::string();
}

// A family pointer in lines no reader takes names the family itself, also one of a couple with two
// families, and one of placeholder partners.
TEST(GedcomStatedFacts, KeptLinesNameTheFamilyTheyPointTo) {
    RoundTrip trip(
        kHead +
        "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n2 _PRIM Y\n1 FAMS @F2@\n2 _PRIM N\n"
        "0 @I2@ INDI\n1 NAME Anna /Kron/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
        "0 @I3@ INDI\n1 NAME Eva /Berg/\n1 FAMC @F3@\n1 FAMC @F4@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1900\n"
        "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1910\n"
        "0 @F3@ FAM\n1 CHIL @I3@\n1 NOTE first\n0 @F4@ FAM\n1 CHIL @I3@\n1 NOTE second\n"
        "0 @S1@ SOUR\n1 TITL Register\n1 FAMS @F1@\n1 FAMC @F2@\n1 _FAM @F3@\n1 _FAM @F4@\n"
        "0 INDI\n1 FAMC @F1@\n1 FAMS @F4@\n0 TRLR\n");
    const std::string& out = trip.first;
    const std::string first = xref_Of(record_With(out, "2 DATE 1900"));
    const std::string second = xref_Of(record_With(out, "2 DATE 1910"));
    const std::string third = xref_Of(record_With(out, "1 NOTE first"));
    const std::string fourth = xref_Of(record_With(out, "1 NOTE second"));
    ASSERT_FALSE(first.empty() || second.empty() || third.empty() || fourth.empty()) << out;
    EXPECT_NE(first, second) << out;
    EXPECT_NE(third, fourth) << out;
    const std::string source = record_With(out, "1 TITL Register");
    for (const std::string& line :
         {"1 FAMS " + first, "1 FAMC " + second, "1 _FAM " + third, "1 _FAM " + fourth})
        EXPECT_TRUE(contains(source, "\n" + line + "\n") || source.ends_with("\n" + line)) << line << "\n"
                                                                                           << out;
    EXPECT_TRUE(contains(out, "\n0 INDI\n1 FAMC " + first + "\n1 FAMS " + fourth + "\n")) << out;
    // Lines below a partner's FAMS line stay below the line of that family.
    EXPECT_TRUE(contains(out, "\n1 FAMS " + first + "\n2 _PRIM Y\n")) << out;
    EXPECT_TRUE(contains(out, "\n1 FAMS " + second + "\n2 _PRIM N\n")) << out;
}

// A damaged file's continuation line below a continuation line continues the text: the save writes it in the
// text, where a second read finds it again.
TEST(GedcomStatedFacts, AContinuationBelowAContinuationContinuesTheText) {
    RoundTrip trip(kHead +
                   "0 @I1@ INDI\n1 NAME Joe\n2 CONT /Berg/\n3 CONT Paul\n2 _SURW\n3 CONT Berg\n"
                   "1 NOTE first\n2 CONT second\n3 CONT third\n4 CONC , still\n2 CONT fourth\n0 TRLR\n");
    EXPECT_TRUE(contains(trip.first, "\n1 NAME Joe /Berg/ Paul\n2 _SURW\n3 CONT Berg\n")) << trip.first;
    EXPECT_TRUE(contains(trip.first, "\n1 NOTE first\n2 CONT second\n2 CONT third, still\n2 CONT fourth\n"))
        << trip.first;
}

// The lines below a name's title (its source) stay below it, not below the name's own source.
TEST(GedcomStatedFacts, TheSourceOfANamesTitleStaysBelowIt) {
    RoundTrip trip(kHead +
                   "0 @I1@ INDI\n1 NAME /William Lunalilo/\n2 SOUR @S1@\n2 TITL King\n3 SOUR @S2@\n"
                   "2 ALIA /Lunalilo/\n3 SOUR @S2@\n1 SEX M\n"
                   "0 @S1@ SOUR\n1 TITL One\n0 @S2@ SOUR\n1 TITL Two\n0 TRLR\n");
    EXPECT_TRUE(contains(trip.first, "\n2 TITL King\n3 SOUR @S2@\n")) << trip.first;
    EXPECT_TRUE(contains(trip.first, "\n2 SOUR @S1@\n2 ")) << trip.first;
    EXPECT_EQ(count_Of(trip.first, "TITL King"), 1) << trip.first;
    for (const Tree* tree : {&trip.tree, &trip.again}) {
        const core::CPerson* person = (*tree)->find_PersonById(1);
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(text::to_Utf8(text::view(person->details().name.get_Title())), "King");
    }
}

// An ANSEL file's event tag with a byte the set cannot write back: the save writes "?" for it, and the
// event types of the header and a person's events come in the same order when the save is read and saved
// again.
TEST(GedcomStatedFacts, AnEventTagTheSetCannotWriteSavesAlikeTwice) {
    const std::string file =
        "0 HEAD\n1 SOUR OTHER\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Karl /Berg/\n1 BIRT\n2 DATE 1900\n"
        "1 BIR\xD4\n2 DATE 1901\n1 BURI\n2 DATE 1950\n1 _X y\n1 \xD4Z q\n1 AAA r\n0 TRLR\n";
    tavtest::TempFolder folder;
    auto save = [&](CFamilyTree& tree, const char* name) {
        EXPECT_EQ(core::WriteGEDCOM(tree, folder.wide(name).c_str(), nullptr, u"ANSI_Z39.47", true), S_OK);
        return folder.read(name);
    };
    Tree tree, again;
    ASSERT_EQ(read_Bytes(*tree, file), S_OK);
    const std::string first = save(*tree, "first.ged");
    ASSERT_TRUE(contains(first, "1 CHAR ANSEL\n")) << first;
    ASSERT_EQ(core::read_GedcomFile(*again, folder.wide("first.ged").c_str(), nullptr), S_OK);
    EXPECT_EQ(save(*again, "second.ged"), first);
}

// A woman named as the husband of two families keeps one in her list and her wife lists the other: kept lines
// name either.
TEST(GedcomStatedFacts, KeptLinesNameEachFamilyOfAWomanNamedAsHusband) {
    RoundTrip trip(kHead +
                   "0 @I1@ INDI\n1 NAME Vera /Berg/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
                   "0 @I2@ INDI\n1 NAME Anna /Kron/\n1 SEX F\n1 FAMS @F1@\n"
                   "0 @I3@ INDI\n1 NAME Ida /Wald/\n1 SEX F\n1 FAMS @F2@\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1900\n"
                   "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n2 DATE 1910\n"
                   "0 NAME Kept//\n1 FAMC @F1@\n1 FAMS @F2@\n0 TRLR\n");
    const std::string& out = trip.first;
    const std::string first = xref_Of(record_With(out, "2 DATE 1900"));
    const std::string second = xref_Of(record_With(out, "2 DATE 1910"));
    ASSERT_FALSE(first.empty() || second.empty()) << out;
    EXPECT_TRUE(contains(out, "\n0 NAME Kept//\n1 FAMC " + first + "\n1 FAMS " + second + "\n")) << out;
}

}  // namespace
