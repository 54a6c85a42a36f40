// What a family file of another program states and a read and a save must keep: child links given by one
// side only, events without a date or place, date texts the date cannot hold, the tag of a christening, and
// families with one parent, whose missing partner is no person of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

using core::CFamilyTree;
using core::CPerson;
using coretest::has_Problem;
using coretest::Tree;

HRESULT read_Bytes(CFamilyTree& tree, const std::string& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateByteInputStream(&stream, bytes.data(), ULONG(bytes.size())), S_OK);
    return core::read_GedcomStream(tree, stream.Get(), nullptr);
}

std::string saved(CFamilyTree& tree, tavtest::TempFolder& folder, const char* name) {
    EXPECT_EQ(core::WriteGEDCOM(tree, folder.wide(name).c_str(), nullptr, u"UTF-8", true), S_OK);
    return folder.read(name);
}

// The text after the header: the header names the time of the save.
std::string records_Of(const std::string& file) {
    const std::size_t first = file.find("\n0 @");
    return first == std::string::npos ? file : file.substr(first);
}

// Reads the text, saves it, reads the save and saves again: the first save, and the second must equal it.
std::string round_Trip(const std::string& input, Tree& tree) {
    EXPECT_EQ(read_Bytes(*tree, input), S_OK);
    tavtest::TempFolder folder;
    const std::string first = saved(*tree, folder, "first.ged");
    Tree again;
    EXPECT_EQ(core::read_GedcomFile(*again, folder.wide("first.ged").c_str(), nullptr), S_OK);
    EXPECT_EQ(records_Of(saved(*again, folder, "second.ged")), records_Of(first));
    return first;
}

std::string expect_Lines(const std::string& written, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        EXPECT_NE(written.find(line), std::string::npos) << "missing: " << line << "\n" << written;
    return written;
}

const char* const kHead = "0 HEAD\n1 CHAR UTF-8\n";

}  // namespace

// A child link that the family states (CHIL) or the child states (FAMC) alone gives the child its parents;
// the save writes both sides, and the tree's links check.
TEST(GedcomFamilyFacts, ChildLinksOfEitherSideAreUnited) {
    const std::string persons =
        "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Anna /Ried/\n1 SEX F\n1 FAMS @F1@\n";
    const struct {
        const char* name;
        std::string child;
        std::string family;
    } cases[] = {
        {"CHIL only", "0 @I3@ INDI\n1 NAME Paul /Berg/\n", "1 CHIL @I3@\n"},
        {"FAMC only", "0 @I3@ INDI\n1 NAME Paul /Berg/\n1 FAMC @F1@\n", ""},
        {"both", "0 @I3@ INDI\n1 NAME Paul /Berg/\n1 FAMC @F1@\n", "1 CHIL @I3@\n"},
        // The child's record before the family's, the family's after the child's.
        {"FAMC before", "0 @I3@ INDI\n1 FAMC @F1@\n", ""},
    };
    for (const auto& c : cases) {
        Tree tree;
        const std::string input =
            kHead + persons + c.child + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" + c.family + "0 TRLR\n";
        const std::string written = round_Trip(input, tree);
        CPerson* child = tree->find_PersonById(3);
        ASSERT_NE(child, nullptr) << c.name;
        EXPECT_EQ(child->father(), tree->find_PersonById(1)) << c.name;
        EXPECT_EQ(child->mother(), tree->find_PersonById(2)) << c.name;
        ASSERT_EQ(tree->families().count(), 1) << c.name;
        EXPECT_EQ(tree->families()[0]->children().count(), 1) << c.name;
        EXPECT_TRUE(tree->check_Links()) << c.name;
        expect_Lines(written, {"1 CHIL @I3@\n", "1 FAMC @F1@\n"});
    }
    // A FAMC to a family the file lacks is listed, and the child has no parents.
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, std::string(kHead) + "0 @I3@ INDI\n1 FAMC @F9@\n0 TRLR\n"), S_OK);
    EXPECT_TRUE(has_Problem("@F9@"));
    EXPECT_FALSE(tree->find_PersonById(3)->has_Parents());
}

// An event the file states is kept, whatever it lacks, and written back as read.
TEST(GedcomFamilyFacts, EventsWithoutDateOrPlaceAreKept) {
    const std::string input = std::string(kHead) +
                              "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 BIRT Y\n1 BAPM\n1 BURI\n"
                              "0 @I2@ INDI\n1 NAME Anna /Ried/\n1 SEX F\n1 CHR\n1 DEAT Y\n1 _MILT\n"
                              "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 SOUR @S2@\n3 PAGE Volume 5\n"
                              "1 DIV\n"
                              "0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n1 ENGA Y\n"
                              "0 @S2@ SOUR\n1 TITL Book\n0 TRLR\n";
    Tree tree;
    const std::string written = round_Trip(input, tree);
    CPerson* karl = tree->find_PersonById(1);
    ASSERT_NE(karl, nullptr);
    EXPECT_FALSE(karl->details().birth.is_Empty());
    EXPECT_FALSE(karl->details().christening.is_Empty());
    EXPECT_FALSE(karl->details().burial.is_Empty());
    expect_Lines(written, {"1 BIRT Y\n", "1 BAPM\n", "1 BURI\n", "1 CHR\n", "1 DEAT Y\n", "1 _MILT\n",
                           "1 MARR\n2 SOUR @S2@\n", "1 DIV\n", "1 ENGA Y\n"});
    // Both families keep their marriage, with nothing more than its tag in the second.
    std::size_t marriages = 0;
    for (std::size_t at = written.find("1 MARR"); at != std::string::npos;
         at = written.find("1 MARR", at + 1))
        ++marriages;
    EXPECT_EQ(marriages, 2u) << written;
}

// A date the date cannot hold as written is kept as read; standard words are written for the qualifiers.
TEST(GedcomFamilyFacts, DateTextsAreWrittenAsRead) {
    const struct {
        const char* read;
        const char* written;
    } cases[] = {
        {"ABT 1900", "ABT 1900"},
        {"EST 1850", "EST 1850"},
        {"CA 3 MAR 1901", "ABT 3 MAR 1901"},
        {"BEF 12 MAY 1777", "BEF 12 MAY 1777"},
        {"BET 30 JAN 1727 AND 30 JAN 1728", "BET 30 JAN 1727 AND 30 JAN 1728"},
        {"FROM 20 JAN 1961 TO 22 NOV 1963", "FROM 20 JAN 1961 TO 22 NOV 1963"},
        {"INT 1850 (about the time of the flood)", "INT 1850 (about the time of the flood)"},
        {"(the year of the comet)", "(the year of the comet)"},
        {"CAL 1901", "CAL 1901"},
        {"01 JAN 1900", "01 JAN 1900"},
    };
    for (const auto& c : cases) {
        Tree tree;
        const std::string written =
            round_Trip(std::string(kHead) + "0 @I1@ INDI\n1 BIRT\n2 DATE " + c.read + "\n0 TRLR\n", tree);
        EXPECT_NE(written.find(std::string("2 DATE ") + c.written + "\n"), std::string::npos)
            << c.read << "\n"
            << written;
    }
    // A date changed after the read is written from the date.
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, std::string(kHead) + "0 @I1@ INDI\n1 BIRT\n2 DATE EST 1850\n0 TRLR\n"), S_OK);
    tree->find_PersonById(1)->details().birth.date() = CJulianDate(2, 3, 1851);
    tavtest::TempFolder folder;
    expect_Lines(saved(*tree, folder, "edited.ged"), {"2 DATE 2 MAR 1851\n"});
}

// The partner the read makes for a family with one parent is no person of the file: it is not saved, and
// the family keeps its one parent.
TEST(GedcomFamilyFacts, PlaceholderPartnersAreNotSaved) {
    const std::string input = std::string(kHead) +
                              "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n"
                              "0 @I2@ INDI\n1 NAME Paul /Berg/\n1 FAMC @F1@\n"
                              "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n";
    Tree tree;
    const std::string written = round_Trip(input, tree);
    ASSERT_EQ(tree->families().count(), 1);
    const core::CFamily* family = tree->families()[0];
    ASSERT_NE(family->wife(), nullptr);
    EXPECT_TRUE(family->wife()->is_Placeholder());
    EXPECT_FALSE(family->husband()->is_Placeholder());
    EXPECT_EQ(written.find("1 WIFE"), std::string::npos) << written;
    std::size_t records = 0;
    for (std::size_t at = written.find(" INDI\n"); at != std::string::npos;
         at = written.find(" INDI\n", at + 1))
        ++records;
    EXPECT_EQ(records, 2u) << written;
    expect_Lines(written, {"1 HUSB @I1@\n", "1 CHIL @I2@\n"});
}

// Where a person's partner is shown, a placeholder partner shows as a person without a name, not by the name
// the read invented for it; data of her own make her a person with her name.
TEST(GedcomFamilyFacts, PlaceholderPartnersShowWithoutTheirInventedName) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, std::string(kHead) + "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n"
                                                     "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n"),
              S_OK);
    core::CFamily* family = tree->families()[0];
    CPerson* wife = family->wife();
    ASSERT_TRUE(wife && wife->is_Placeholder());
    auto text_Of = [](auto* object) {
        const char16_t* text = nullptr;
        EXPECT_EQ(object->get_String(&text), S_OK);
        return std::u16string(text ? text : u"");
    };
    const std::u16string number = text::widen(std::to_string(wife->id()));
    EXPECT_EQ(text_Of(wife), number + u" ");
    EXPECT_EQ(text_Of(family), u"1 Karl Berg × " + number + u" ");
    wife->details().birth.date().parse(u"1900");
    EXPECT_FALSE(wife->is_Placeholder());
    EXPECT_NE(text_Of(family).find(wife->name().get_GivenName()), std::u16string::npos);
}

// The tree's person collections, the lists made from it and the statistics leave a placeholder partner
// out; once the user gives her data of her own, she is a person like any other and is saved.
TEST(GedcomFamilyFacts, PlaceholderPartnersAreListedOnlyOnceTheyHoldData) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, std::string(kHead) + "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n"
                                                     "0 @I2@ INDI\n1 NAME Paul /Berg/\n1 FAMC @F1@\n"
                                                     "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n"),
              S_OK);
    ASSERT_EQ(tree->persons().count(), 3);
    CPerson* wife = tree->families()[0]->wife();
    ASSERT_TRUE(wife && wife->is_Placeholder());
    auto ids = [&](IPersonManager* manager) {
        std::vector<LONG> found;
        ComPtr<IObjectCollection> persons;
        LONG count = 0;
        if (FAILED(manager->get_Persons(&persons)) || FAILED(persons->get_Count(&count))) return found;
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IUnknown> item;
            ComPtr<IPerson> person;
            LONG id = 0;
            if (SUCCEEDED(persons->get_Item(index, &item)) && SUCCEEDED(item.As(&person)) &&
                SUCCEEDED(person->get_Id(&id)))
                found.push_back(id);
        }
        return found;
    };
    auto list = [&](LONG type) {
        ComPtr<IPersonManager> made;
        EXPECT_EQ(tree->new_PersonList(type, nullptr, 0, &made), S_OK) << type;
        return made;
    };
    const std::vector<LONG> persons{1, 2};
    EXPECT_EQ(ids(static_cast<IPersonManager*>(tree.operator->())), persons);
    EXPECT_EQ(ids(list(1).Get()), std::vector<LONG>{1});
    EXPECT_EQ(ids(list(4).Get()), persons);

    // A surname of her own makes her a person of the file.
    wife->set_Names(nullptr, u"Weber");
    EXPECT_FALSE(wife->is_Placeholder());
    EXPECT_EQ(ids(static_cast<IPersonManager*>(tree.operator->())), (std::vector<LONG>{1, 2, 3}));
    tavtest::TempFolder folder;
    expect_Lines(saved(*tree, folder, "edited.ged"), {"1 WIFE @I3@\n", "0 @I3@ INDI\n"});
}

// Links to families keep what the file states below them, though the save numbers families anew: a
// partner's note below FAMS, the pedigree below the FAMC line of the parents the tree links (the first FAMC
// line), the FAMC line below an adoption, and the FAMC line of the further pair of parents with its lines.
const char* const kTwoPairsOfParents =
    "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F9@\n2 NOTE Trauzeuge\n"
    "0 @I3@ INDI\n1 NAME Olga /Lind/\n1 SEX F\n1 FAMS @F7@\n"
    "0 @I2@ INDI\n1 NAME Paul /Berg/\n1 ADOP\n2 FAMC @F7@\n3 ADOP WIFE\n"
    "1 FAMC @F7@\n2 PEDI adopted\n1 FAMC @F9@\n2 PEDI birth\n2 NOTE Taufbuch\n"
    "0 @F7@ FAM\n1 WIFE @I3@\n0 @F9@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n";

TEST(GedcomFamilyFacts, LinksToFamiliesKeepTheirLines) {
    Tree tree;
    const std::string written = round_Trip(std::string(kHead) + kTwoPairsOfParents, tree);
    // The saved xref of the family whose record holds the line.
    auto xref_With = [&](const std::string& line) {
        for (int number = 1; number <= 2; ++number) {
            const std::string xref = "@F" + std::to_string(number) + "@";
            const std::size_t record = written.find("0 " + xref + " FAM\n");
            if (record != std::string::npos && written.find(line, record) < written.find("\n0 ", record + 1))
                return xref;
        }
        return std::string("none");
    };
    const std::string parents = xref_With("1 HUSB @I1@\n"), adoptive = xref_With("1 WIFE @I3@\n");
    ASSERT_NE(parents, adoptive) << written;
    expect_Lines(written,
                 {"1 FAMC " + adoptive + "\n2 PEDI adopted\n", "1 FAMS " + parents + "\n2 NOTE Trauzeuge\n",
                  "1 ADOP\n2 FAMC " + adoptive + "\n3 ADOP WIFE\n",
                  "1 FAMC " + parents + "\n2 PEDI birth\n2 NOTE Taufbuch\n"});
    // The save reads back with the parents of the file: the first pair, and the child in both families.
    tavtest::TempFolder folder;
    saved(*tree, folder, "saved.ged");
    Tree again;
    ASSERT_EQ(core::read_GedcomFile(*again, folder.wide("saved.ged").c_str(), nullptr), S_OK);
    const CPerson* child = again->find_PersonById(2);
    ASSERT_TRUE(child && child->mother());
    EXPECT_EQ(child->mother()->id(), 3);
    for (const core::CFamily* family : again->families())
        EXPECT_TRUE(family->has_Child(child)) << written;
}

// The FAMC line of a further pair of parents is written while that family lists the child, and once only:
// not after the user took the child out of it, deleted it, or made it the child's parents.
TEST(GedcomFamilyFacts, FurtherParentsFollowTheEdits) {
    auto further_Links = [](const std::string& written) {
        int links = 0;
        for (std::size_t at = written.find("1 FAMC "); at != std::string::npos;
             at = written.find("1 FAMC ", at + 1))
            ++links;
        return links;
    };
    auto read_Tree = [](Tree& tree) {
        ASSERT_EQ(read_Bytes(*tree, std::string(kHead) + kTwoPairsOfParents), S_OK);
    };
    auto family_Of = [](Tree& tree, LONG partner) {
        for (core::CFamily* family : tree->families())
            if (family->is_Partner(tree->find_PersonById(partner))) return family;
        return static_cast<core::CFamily*>(nullptr);
    };
    tavtest::TempFolder folder;
    {
        Tree tree;
        read_Tree(tree);
        EXPECT_EQ(further_Links(saved(*tree, folder, "read.ged")), 2);
    }
    {
        Tree tree;
        read_Tree(tree);
        ASSERT_NE(family_Of(tree, 1)->remove_Child(2), nullptr);
        const std::string written = saved(*tree, folder, "taken out.ged");
        EXPECT_EQ(further_Links(written), 1) << written;
        EXPECT_EQ(written.find("2 PEDI birth"), std::string::npos) << written;
    }
    {
        Tree tree;
        read_Tree(tree);
        ASSERT_TRUE(tree->remove_Family(family_Of(tree, 1)));
        // The child keeps the parents of the other family.
        const CPerson* child = tree->find_PersonById(2);
        ASSERT_TRUE(child->mother());
        EXPECT_EQ(child->mother()->id(), 3);
        const std::string written = saved(*tree, folder, "deleted.ged");
        EXPECT_EQ(further_Links(written), 1) << written;
        EXPECT_EQ(written.find("2 PEDI birth"), std::string::npos) << written;
    }
    {
        Tree tree;
        read_Tree(tree);
        CPerson* child = tree->find_PersonById(2);
        child->set_Parents(tree->find_PersonById(1), family_Of(tree, 1)->wife());
        const std::string written = saved(*tree, folder, "parents.ged");
        EXPECT_EQ(further_Links(written), 1) << written;
    }
}

// A source record no one cites is saved, after the cited ones, and each source once.
TEST(GedcomFamilyFacts, SourcesNoOneCitesAreSaved) {
    Tree tree;
    const std::string written = round_Trip(std::string(kHead) +
                                               "0 @S2@ SOUR\n1 NOTE Nobody cites this\n"
                                               "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SOUR @S1@\n"
                                               "0 @S1@ SOUR\n1 NOTE Kirchenbuch\n0 TRLR\n",
                                           tree);
    const std::size_t cited = written.find("0 @S1@ SOUR\n");
    const std::size_t uncited = written.find("0 @S2@ SOUR\n1 TEXT Nobody cites this\n");
    ASSERT_NE(cited, std::string::npos) << written;
    ASSERT_NE(uncited, std::string::npos) << written;
    EXPECT_LT(cited, uncited) << written;
    EXPECT_EQ(written.find("0 @S1@ SOUR\n", cited + 1), std::string::npos) << written;
    EXPECT_EQ(written.find("0 @S2@ SOUR\n", uncited + 1), std::string::npos) << written;
}

// Families with a placeholder partner read back in the same order and with the same numbers: the placeholders
// are numbered after the file's persons, in the order of their families.
TEST(GedcomFamilyFacts, PlaceholderFamiliesSaveStably) {
    for (const char* input : {
             // a missing husband of two families, the second with a wife that is no pointer
             "0FAM\n1HUSB @I1@\n0FAM\n1HUSB @I1@\r1WIFE O",
             // a person of no sex named the husband of one family and the wife of another
             "0@I1@ INDI\n0FAM\n1HUSB @I1@\n0FAM\n1WIFE @I1@",
             // a man named the wife of two families without a husband
             "0@I1@ INDI\n1SEX M\n0 FAM\n1WIFE @I1@\n0FAM\n1WIFE @I1@",
             // a person married to itself and its own child, and the wife of another family
             "0 FAM\n1HUSB @I2@\n1WIFE @I2@\n1CHIL @I2@\n0FAM\n1WIFE @I2@",
             // a woman married to herself with a child, who is the husband of another family too
             "0 @I1@ INDI\n1 SEX F\n0 @I2@ INDI\n0 @I3@ INDI\n0 @I4@ INDI\n1 SEX F\n"
             "0 FAM\n1 HUSB @I1@\n1 WIFE @I1@\n1 CHIL @I3@\n0 FAM\n1 HUSB @I1@\n1 WIFE @I4@\n"
             "0 FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n",
             // two women married twice, the first with a child, and the first married to herself
             "0 @I1@ INDI\n1 SEX F\n0 @I2@ INDI\n1 SEX F\n0 @I3@ INDI\n"
             "0 FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
             "0 FAM\n1 HUSB @I1@\n1 WIFE @I1@\n",
             // a family with no partner beside one whose husband is no pointer
             "0FAM\n0FAM\n1HUSB L",
             // a man with two one-parent families, both with a child
             "0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n0 @I3@ INDI\n"
             "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I9@\n"
             "0 @F3@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n",
         }) {
        SCOPED_TRACE(input);
        Tree tree;
        round_Trip(input, tree);
    }
}
