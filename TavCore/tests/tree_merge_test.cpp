// Copying person and family values into another tree, and merging whole trees: the fill rules in one table,
// small trees that show the numbering and the family rebuild, and the royal and Kennedy sample files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/people/merge/TreeMerge.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/links/LinkChanges.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IFeature.h"
#include "model/IPersonListEvents.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using core::CFamily;
using core::CFamilyTree;
using core::CPerson;
using coretest::Tree;

// Comparing in UTF-8 lets gtest print readable names when a check fails. Expected literals with
// umlauts, such as Köln, therefore have to be compiled as UTF-8.
std::string utf8(const char16_t* text) {
    return text::to_Utf8(text::view(text));
}

// Day, month and year without padding; a part that is not known shows as 0, so a date with only
// the year 1900 reads "0.0.1900".
std::string date_Of(const CJulianDate& date) {
    return std::to_string(date.get_Day()) + "." + std::to_string(date.get_Month()) + "." +
           std::to_string(date.get_Year());
}

// The paths in list order, joined by commas. A person without extra data or without a picture list
// gives an empty text, because the loop tests the pointer before it asks for the count.
std::string pictures_Of(CPerson& person) {
    const CPictureList* pictures = person.extra() ? person.extra()->pictures() : nullptr;
    std::string list;
    for (int i = 0; pictures && i < pictures->count(); ++i)
        list += (i ? "," : "") + utf8(pictures->path_At(i));
    return list;
}

void add_Pictures(CPerson& person, std::initializer_list<const char16_t*> paths) {
    for (const char16_t* path : paths)
        person.extra()->get_Pictures().add_Image(path, u"/base");
}

// A person to set up: the catalog is that of the person's tree.
using Setup = void (*)(CPerson& person, IFeatureCatalog* catalog);
using Read = std::string (*)(CPerson& person);

// Stands for a side that is left as it was made, so a row can show what happens when target or
// source is empty.
void nothing(CPerson&, IFeatureCatalog*) {}

// One row of the table. Both persons are set up, the target is filled from the source, and read
// turns the part in question into a text that is compared with expected. The setups are plain
// function pointers and cannot capture anything, so the catalog is handed to them.
struct FillCase {
    const char* rule;
    Setup target;
    Setup source;
    Read read;
    std::string expected;
};

std::string birth_Date(CPerson& person) {
    return date_Of(person.details().birth.date());
}
// Order of the fields: given name, nickname, surname, title, prefix, suffix.
// "Anne|Nan|Neu|Prof.|von|" thus has the prefix von and no suffix; the bars keep an empty part
// visible.
std::string names(CPerson& person) {
    const CNameParts& name = person.name();
    return utf8(name.get_GivenName()) + "|" + utf8(name.get_Nickname()) + "|" + utf8(name.get_Surname()) +
           "|" + utf8(name.get_Title()) + "|" + utf8(name.get_SurnamePrefix()) + "|" +
           utf8(name.get_NameSuffix());
}
// Text and path in one string, because they are filled separately.
std::string note(CPerson& person) {
    return utf8(person.details().note.get_Text()) + "|" + utf8(person.details().note.get_Path());
}
// Place, occupation and the extra text, in this order.
std::string free_Texts(CPerson& person) {
    return utf8(person.get_PlaceText()) + "|" + utf8(person.get_OccupationText()) + "|" +
           utf8(person.get_ExtraText());
}
std::string birth_Place(CPerson& person) {
    return utf8(person.details().birth.get_PlaceText());
}
std::string sex_AndReligion(CPerson& person) {
    return std::to_string(person.sex()) + "/" + std::to_string(person.religion());
}
std::string ref_Number(CPerson& person) {
    // Set to null first, so it has a defined value even if the call below stores nothing.
    const char16_t* text = nullptr;
    person.get_RefNumber(&text);
    return utf8(text);
}

// The rows show two kinds of rule. Name parts, free texts and event places are overwritten by a
// source that has a value. Notes, prefix, suffix, sex, religion, reference number and pictures are
// taken only where the target has none. A date lies between: an empty one takes whatever comes, a
// year alone gives way only to a complete date, and a complete one stays.
const FillCase kFillCases[] = {
    {"a year-only date takes a complete one",
     [](CPerson& p, IFeatureCatalog*) { p.details().birth.date() = CJulianDate(0, 0, 1900); },
     [](CPerson& p, IFeatureCatalog*) { p.details().birth.date() = CJulianDate(12, 3, 1901); }, birth_Date,
     "12.3.1901"},
    {"a year-only date keeps against one without its day",
     [](CPerson& p, IFeatureCatalog*) { p.details().birth.date() = CJulianDate(0, 0, 1900); },
     [](CPerson& p, IFeatureCatalog*) { p.details().birth.date() = CJulianDate(0, 3, 1901); }, birth_Date,
     "0.0.1900"},
    {"a complete date stays",
     [](CPerson& p, IFeatureCatalog*) { p.details().birth.date() = CJulianDate(1, 2, 1900); },
     [](CPerson& p, IFeatureCatalog*) { p.details().birth.date() = CJulianDate(12, 3, 1901); }, birth_Date,
     "1.2.1900"},
    {"no date takes an incomplete one", nothing,
     [](CPerson& p, IFeatureCatalog*) { p.details().birth.date() = CJulianDate(0, 0, 1850); }, birth_Date,
     "0.0.1850"},
    {"a note text stays while its empty path is filled",
     [](CPerson& p, IFeatureCatalog*) { p.details().note.put_Text(u"mine"); },
     [](CPerson& p, IFeatureCatalog*) {
         // The source has both parts. The target's own text wins, while its empty path is still
         // filled, so the result joins "mine" with the path of the source.
         p.details().note.put_Text(u"theirs");
         p.details().note.put_Path(u"notes/n.txt");
     },
     note, "mine|notes/n.txt"},
    {"an empty note takes the source's", nothing,
     [](CPerson& p, IFeatureCatalog*) { p.details().note.put_Text(u"theirs"); }, note, "theirs|"},
    {"name parts are set from the source, the prefix stays",
     [](CPerson& p, IFeatureCatalog* c) {
         p.name().set_GivenName(u"Anna", c);
         p.name().set_Surname(u"Alt", c);
         p.name().set_Title(u"Dr.", c);
         // Unlike the three parts above it, the prefix follows the rule of the empty target: von
         // stays although the source has zu.
         p.name().set_SurnamePrefix(u"von", c);
     },
     [](CPerson& p, IFeatureCatalog* c) {
         p.name().set_GivenName(u"Anne", c);
         p.name().set_Nickname(u"Nan", c);
         p.name().set_Surname(u"Neu", c);
         p.name().set_Title(u"Prof.", c);
         p.name().set_SurnamePrefix(u"zu", c);
     },
     names, "Anne|Nan|Neu|Prof.|von|"},
    {"empty source name parts keep the target's",
     [](CPerson& p, IFeatureCatalog* c) {
         p.name().set_GivenName(u"Anna", c);
         p.name().set_Surname(u"Alt", c);
         p.name().set_Title(u"Dr.", c);
     },
     nothing, names, "Anna||Alt|Dr.||"},
    {"an empty prefix and suffix take the source's", nothing,
     [](CPerson& p, IFeatureCatalog* c) {
         // The counterpart to the row in which von stays: here the target has neither part, so
         // both are taken over.
         p.name().set_SurnamePrefix(u"van", c);
         p.name().set_NameSuffix(u"Jr.", c);
     },
     names, "||||van|Jr."},
    {"free texts are set from the source, empty ones keep the target's",
     [](CPerson& p, IFeatureCatalog* c) {
         // The place has no counterpart in the source and stays. The occupation is overwritten by
         // Lehrer, and the extra text, empty here, is filled.
         p.set_PlaceFeature(u"Bonn", c);
         p.set_OccupationFeature(u"Bauer", c);
     },
     [](CPerson& p, IFeatureCatalog* c) {
         p.set_OccupationFeature(u"Lehrer", c);
         p.set_ExtraFeature(u"lutherisch", c);
     },
     free_Texts, "Bonn|Lehrer|lutherisch"},
    {"an event place is set from the source",
     [](CPerson& p, IFeatureCatalog* c) { p.details().birth.set_Place(u"Köln", c); },
     [](CPerson& p, IFeatureCatalog* c) { p.details().birth.set_Place(u"Wien", c); }, birth_Place, "Wien"},
    {"an empty source place keeps the target's",
     [](CPerson& p, IFeatureCatalog* c) { p.details().birth.set_Place(u"Köln", c); }, nothing, birth_Place,
     "Köln"},
    {"unknown sex and religion 0 take the source's", nothing,
     [](CPerson& p, IFeatureCatalog*) {
         // The target is made with sex 0 and no religion; both count as unset and so take the
         // values of the source.
         p.set_Sex(2);
         p.set_Religion(3);
     },
     sex_AndReligion, "2/3"},
    {"a known sex and a religion stay",
     [](CPerson& p, IFeatureCatalog*) {
         p.set_Sex(1);
         p.set_Religion(4);
     },
     [](CPerson& p, IFeatureCatalog*) {
         p.set_Sex(2);
         p.set_Religion(3);
     },
     sex_AndReligion, "1/4"},
    {"an empty reference number takes the source's", nothing,
     [](CPerson& p, IFeatureCatalog*) { p.put_RefNumber(u"R7"); }, ref_Number, "R7"},
    {"a reference number stays", [](CPerson& p, IFeatureCatalog*) { p.put_RefNumber(u"R1"); },
     [](CPerson& p, IFeatureCatalog*) { p.put_RefNumber(u"R7"); }, ref_Number, "R1"},
    {"a person with images keeps exactly its images",
     [](CPerson& p, IFeatureCatalog*) {
         // Once the target has a picture, none comes over from the source, so its list neither
         // grows nor changes order.
         add_Pictures(p, {u"a.jpg", u"b.jpg"});
     },
     [](CPerson& p, IFeatureCatalog*) { add_Pictures(p, {u"c.jpg"}); }, pictures_Of, "a.jpg,b.jpg"},
    {"a person without images gains the primary image only", nothing,
     [](CPerson& p, IFeatureCatalog*) {
         // Only the first of the two is expected in the target; d.jpg is left behind.
         add_Pictures(p, {u"c.jpg", u"d.jpg"});
     },
     pictures_Of, "c.jpg"},
};

TEST(ValueCopy, FillRules) {
    for (const FillCase& entry : kFillCases) {
        SCOPED_TRACE(entry.rule);
        // Two trees, each with its own feature catalog, as in a real copy. The persons have the
        // same number, but nothing else in common until the setups have run.
        Tree targetTree, sourceTree;
        CPerson* target = targetTree->new_Person(1, 0);
        CPerson* source = sourceTree->new_Person(1, 0);
        entry.target(*target, targetTree->feature_Catalog());
        entry.source(*source, sourceTree->feature_Catalog());
        // Read before the fill and compared again after it, because filling the target must leave
        // the source as it was.
        const std::string sourceBefore = entry.read(*source);
        ASSERT_TRUE(core::fill_PersonValues(target, source, &*targetTree));
        EXPECT_EQ(entry.read(*target), entry.expected);
        EXPECT_EQ(entry.read(*source), sourceBefore) << "the source changed";
    }
}

// Features are shared within one tree: two persons with the same surname hold the same object. A
// copy therefore has to look its texts up in the catalog of the target and must not keep the
// pointers of the source.
TEST(ValueCopy, CopiesReferToTheTargetTreesFeatures) {
    Tree targetTree, sourceTree;
    CPerson* source = sourceTree->new_Person(57, 1);
    source->name().set_Surname(u"Brandt", sourceTree->feature_Catalog());
    source->details().death.set_Place(u"Lübeck", sourceTree->feature_Catalog());
    // Puts Brandt and Lübeck into the target's catalog before the copy is made, so the copy has
    // existing features to find.
    CPerson* sibling = targetTree->new_Person(1, 1);
    sibling->name().set_Surname(u"Brandt", targetTree->feature_Catalog());
    sibling->details().birth.set_Place(u"Lübeck", targetTree->feature_Catalog());

    // The copy is not entered in the target tree, so the caller owns it; here the unique_ptr
    // deletes it.
    std::unique_ptr<CPerson> copy(core::new_PersonCopy(source, &*targetTree));
    ASSERT_NE(copy, nullptr);
    // The copy keeps the source's number even though the target has not yet been asked whether it
    // is free; settling conflicts is left to the merge.
    EXPECT_EQ(copy->id(), 57);
    EXPECT_EQ(copy->tree(), &*targetTree);
    EXPECT_TRUE(copy->families().empty());
    EXPECT_FALSE(copy->has_Parents());
    EXPECT_EQ(targetTree->find_PersonById(57), nullptr) << "the caller adds the copy";

    auto surname = [](CPerson& person) {
        ComPtr<IFeature> part;
        person.name().get_SurnamePart(&part);
        return part;
    };
    auto place = [](CEventValue& value) {
        ComPtr<IFeature> feature;
        value.get_Place(&feature);
        return feature;
    };
    // Compares the addresses of the objects, not the texts: equal pointers show that the copy uses
    // the target's feature.
    EXPECT_EQ(surname(*copy).Get(), surname(*sibling).Get());
    EXPECT_NE(surname(*copy).Get(), surname(*source).Get());
    // Lübeck is a place of death in one person and of birth in the other, so a place is one
    // feature whatever event refers to it.
    EXPECT_EQ(place(copy->details().death).Get(), place(sibling->details().birth).Get());
}

// Dates, places, note and reference come along, but partners and children do not: they are persons
// of the source tree, and the copy must not point into it. Linking it to persons of the target is
// a separate step.
TEST(ValueCopy, FamilyCopyHasTheValuesButNoMembers) {
    Tree targetTree, sourceTree;
    coretest::add_Persons(*sourceTree, {{1, 1}, {2, 2}, {3, 0}});
    CFamily* source = sourceTree->new_Family(sourceTree->find_PersonById(2), sourceTree->find_PersonById(1));
    ASSERT_NE(source, nullptr);
    source->insert_Child(sourceTree->find_PersonById(3));
    source->marriage().date() = CJulianDate(3, 4, 1920);
    source->marriage().set_Place(u"Mainz", sourceTree->feature_Catalog());
    source->divorce().date() = CJulianDate(0, 0, 1930);
    source->note().put_Text(u"Heirat");
    source->set_Reference(u"F9");

    std::unique_ptr<CFamily> copy(core::new_FamilyCopy(source, &*targetTree));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tree(), &*targetTree);
    EXPECT_EQ(copy->husband(), nullptr);
    EXPECT_EQ(copy->wife(), nullptr);
    EXPECT_TRUE(copy->children().empty());
    EXPECT_EQ(date_Of(copy->marriage().date()), "3.4.1920");
    EXPECT_EQ(utf8(copy->marriage().get_PlaceText()), "Mainz");
    EXPECT_EQ(date_Of(copy->divorce().date()), "0.0.1930");
    EXPECT_EQ(utf8(copy->note().get_Text()), "Heirat");
    EXPECT_EQ(utf8(copy->reference().c_str()), "F9");

    // Without a source or a target tree the makers return null and the fill functions return
    // false, so a caller can test the result instead of the arguments.
    EXPECT_EQ(core::new_FamilyCopy(nullptr, &*targetTree), nullptr);
    EXPECT_EQ(core::new_PersonCopy(sourceTree->find_PersonById(1), nullptr), nullptr);
    EXPECT_FALSE(core::fill_FamilyValues(copy.get(), source, nullptr));
    EXPECT_FALSE(core::fill_PersonValues(nullptr, sourceTree->find_PersonById(1), &*targetTree));
}

// ---- merging trees

void set_Given(CFamilyTree& tree, LONG id, const char16_t* given) {
    // The person must already be in the tree; the result of the search is used without a test.
    tree.find_PersonById(id)->name().set_GivenName(given, tree.feature_Catalog());
}

// The family of the two partners with its children, made through the tree.
CFamily* add_Family(CFamilyTree& tree, LONG husband, LONG wife, std::initializer_list<LONG> children) {
    // The parameters here run husband, wife, while new_Family wants the wife first, so they change
    // places.
    CFamily* family = tree.new_Family(tree.find_PersonById(wife), tree.find_PersonById(husband));
    for (LONG child : children)
        EXPECT_TRUE(core::add_Child(family, tree.find_PersonById(child), &tree));
    return family;
}

// Keeps the order of the family's list, so a comparison also checks how the children are ordered.
std::vector<LONG> child_Ids(const CFamily* family) {
    std::vector<LONG> ids;
    for (const CPerson* child : family->children())
        ids.push_back(child->id());
    return ids;
}

// None of the numbers 4, 9 and 12 is taken in the target, so all stay, gaps included. The rest of
// the checks follow the rebuilt family from each side: partners, child, parents and the husband's
// own list.
TEST(TreeMerge, IntoAnEmptyTreeEveryPersonKeepsItsNumber) {
    Tree target, source;
    coretest::add_Persons(*source, {{4, 1}, {9, 2}, {12, 0}});
    set_Given(*source, 12, u"Kind");
    add_Family(*source, 4, 9, {12});

    ASSERT_TRUE(core::merge_Tree(&*target, &*source));
    EXPECT_EQ(coretest::person_Ids(*target), (std::vector<LONG>{4, 9, 12}));
    ASSERT_EQ(target->families().count(), 1);
    CFamily* family = target->families()[0];
    EXPECT_EQ(family->husband(), target->find_PersonById(4));
    EXPECT_EQ(family->wife(), target->find_PersonById(9));
    EXPECT_EQ(child_Ids(family), std::vector<LONG>{12});
    CPerson* child = target->find_PersonById(12);
    // Compared as pointers, so the parents must be the copies in the target and not the persons of
    // the source.
    EXPECT_EQ(child->father(), family->husband());
    EXPECT_EQ(child->mother(), family->wife());
    EXPECT_EQ(utf8(child->name().get_GivenName()), "Kind");
    EXPECT_EQ(family->husband()->find_FamilyWith(family->wife()), family);
    EXPECT_TRUE(target->check_Links());
}

// A source person keeps its number if that is free, is joined with the target's person if both are
// equal, and otherwise gets a new number. Person 1 has no name in either tree, so nothing speaks
// against equality; 2 and 3 have other given names. Since 4 is kept, the new numbers start at 5.
TEST(TreeMerge, ConflictingNumbersTakeTheNextFreeNumbersInSourceOrder) {
    Tree target, source;
    coretest::add_Persons(*target, {{1, 1}, {2, 2}, {3, 1}});
    set_Given(*target, 2, u"Berta");
    set_Given(*target, 3, u"Carl");
    coretest::add_Persons(*source, {{2, 1}, {3, 2}, {4, 0}, {1, 1}});
    set_Given(*source, 2, u"Dieter");
    set_Given(*source, 3, u"Erna");
    add_Family(*source, 2, 3, {4, 1});

    ASSERT_TRUE(core::merge_Tree(&*target, &*source));
    // 4 keeps its number and 1 is the same person; 2 and 3 follow the highest number in source order.
    EXPECT_EQ(coretest::person_Ids(*target), (std::vector<LONG>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(utf8(target->find_PersonById(2)->name().get_GivenName()), "Berta");
    // Dieter had number 2 and comes first among the conflicting persons, so he gets 5 and Erna
    // gets 6.
    EXPECT_EQ(utf8(target->find_PersonById(5)->name().get_GivenName()), "Dieter");
    EXPECT_EQ(utf8(target->find_PersonById(6)->name().get_GivenName()), "Erna");
    ASSERT_EQ(target->families().count(), 1);
    CFamily* family = target->families()[0];
    EXPECT_EQ(family->husband(), target->find_PersonById(5));
    EXPECT_EQ(family->wife(), target->find_PersonById(6));
    // Entered in the source as 4, 1, expected here by number. Person 1 was already in the target
    // and still joins the new family.
    EXPECT_EQ(child_Ids(family), (std::vector<LONG>{1, 4}));
    EXPECT_EQ(target->find_PersonById(1)->mother(), target->find_PersonById(6));
    // Berta has the number that Dieter had in the source. If the family were rebuilt by the old
    // numbers, she would wrongly become a partner in it.
    EXPECT_TRUE(target->find_PersonById(2)->families().empty());
}

// All three persons of the target's family are recognised again, so the source's family is the
// same one. Child 3 must not be entered twice; child 4 is added and linked to the parents in the
// target.
TEST(TreeMerge, AnExistingFamilyGainsOnlyTheMissingChildren) {
    Tree target, source;
    coretest::add_Persons(*target, {{1, 1}, {2, 2}, {3, 1}});
    add_Family(*target, 1, 2, {3});
    coretest::add_Persons(*source, {{1, 1}, {2, 2}, {3, 1}, {4, 2}});
    add_Family(*source, 1, 2, {3, 4});

    ASSERT_TRUE(core::merge_Tree(&*target, &*source));
    ASSERT_EQ(target->families().count(), 1);
    EXPECT_EQ(child_Ids(target->families()[0]), (std::vector<LONG>{3, 4}));
    EXPECT_EQ(target->find_PersonById(4)->father(), target->find_PersonById(1));
}

TEST(TreeMerge, OnePartnerFamiliesAreMatchedThroughTheirPartner) {
    Tree target, source;
    // Builds the same persons and families in both trees, so the merge has a counterpart for each
    // of them.
    for (CFamilyTree* tree : {&*target, &*source}) {
        coretest::add_Persons(*tree, {{1, 2}, {2, 1}, {3, 0}, {4, 0}});
        // A mother alone with her child, and a child of a family without partners.
        auto* alone = new CFamily(tree, nullptr, tree->find_PersonById(1));
        tree->data().families_.array_Add(alone);
        // The other direction of the link: the family names its partner, and the partner has to
        // list the family as well.
        tree->find_PersonById(1)->add_Family(alone);
        core::add_Child(alone, tree->find_PersonById(2), tree);
        auto* orphans = new CFamily(tree, nullptr, nullptr);
        tree->data().families_.array_Add(orphans);
        // Enters the child in the family's list only; there are no partners who could become its
        // parents.
        orphans->insert_Child(tree->find_PersonById(3));
    }
    // The one difference between the trees: in the source the family without partners has a second
    // child.
    core::add_Child(source->families()[1], source->find_PersonById(4), &*source);

    // The second round merges the same source again and must find everything in place. A family
    // that is not recognised would show up as a third one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(core::merge_Tree(&*target, &*source));
        EXPECT_EQ(coretest::person_Ids(*target), (std::vector<LONG>{1, 2, 3, 4}));
        ASSERT_EQ(target->families().count(), 2);
        EXPECT_EQ(child_Ids(target->families()[0]), std::vector<LONG>{2});
        // This family has no partner through whom it could be found, yet child 4 has to join child
        // 3 instead of getting a new family.
        EXPECT_EQ(child_Ids(target->families()[1]), (std::vector<LONG>{3, 4}));
        // The family must not be entered again in the mother's own list either.
        EXPECT_EQ(target->find_PersonById(1)->families().count(), 1);
        EXPECT_EQ(target->find_PersonById(2)->mother(), target->find_PersonById(1));
        EXPECT_EQ(target->find_PersonById(2)->father(), nullptr);
    }
}

// ---- the links of a merged tree

struct PersonSpec {
    LONG id;
    LONG sex;
    // Null leaves the person without a name. Such a person can be equal to one with the same
    // number, because there is no name to differ.
    const char16_t* given = nullptr;
};
// Partners by number, 0 for none.
struct FamilySpec {
    LONG husband;
    LONG wife;
    std::vector<LONG> children;
};

// Turns the 0 of a table into a null partner without asking the tree for it.
CPerson* person_OrNull(CFamilyTree& tree, LONG id) {
    return id ? tree.find_PersonById(id) : nullptr;
}

// A family with any partners, linked to them and its children as the reader links it.
CFamily* add_AnyFamily(CFamilyTree& tree, const FamilySpec& spec) {
    CPerson* husband = person_OrNull(tree, spec.husband);
    CPerson* wife = person_OrNull(tree, spec.wife);
    // Built directly, since a specification may lack one partner or both. The constructor fills
    // the family's side only, so the partners' lists and the children's parents follow by hand
    // below.
    auto* family = new CFamily(&tree, husband, wife);
    EXPECT_TRUE(tree.data().families_.array_Add(family));
    if (husband) husband->add_Family(family);
    if (wife) wife->add_Family(family);
    for (LONG child : spec.children)
        family->insert_Child(tree.find_PersonById(child));
    // The first family that lists a child gives its parents.
    for (CPerson* child : family->children())
        if (!child->has_Parents()) child->set_Parents(husband, wife);
    return family;
}

// All persons come before the first family, because families look their members up by number. It
// returns void because ASSERT_NE does; a failure ends only this function and the caller goes on.
void build(CFamilyTree& tree, const std::vector<PersonSpec>& persons,
           const std::vector<FamilySpec>& families) {
    for (const PersonSpec& person : persons) {
        ASSERT_NE(tree.new_Person(person.id, person.sex), nullptr);
        if (person.given) set_Given(tree, person.id, person.given);
    }
    for (const FamilySpec& family : families)
        add_AnyFamily(tree, family);
}

// The families in list order as "husband+wife:child,child", 0 for a missing partner.
std::string family_Dump(const CFamilyTree& tree) {
    std::string dump;
    for (const CFamily* family : tree.families()) {
        // A bar goes before each family but the first; "1+2:3|1+0:4" is a couple with child 3 and
        // a lone father with child 4.
        dump += dump.empty() ? "" : "|";
        dump += std::to_string(family->husband() ? family->husband()->id() : 0) + "+" +
                std::to_string(family->wife() ? family->wife()->id() : 0) + ":";
        const std::vector<LONG> children = child_Ids(family);
        for (std::size_t i = 0; i < children.size(); ++i)
            dump += (i ? "," : "") + std::to_string(children[i]);
    }
    return dump;
}

// The tree's own check, and what it does not reach: families without partners, and persons that more than
// one family lists as a child.
void expect_SoundLinks(CFamilyTree& tree) {
    EXPECT_TRUE(tree.check_Links());
    // Counts how often a person is listed as a child over the whole tree; a second listing fails
    // at once and names the person.
    std::map<const CPerson*, int> listings;
    for (const CFamily* family : tree.families())
        for (const CPerson* child : family->children()) {
            EXPECT_EQ(++listings[child], 1) << "person " << child->id() << " is a child of two families";
            // Both parents must be exactly the partners of the listing family, so a lone father
            // requires that the child's mother is null.
            EXPECT_EQ(child->father(), family->husband()) << child->id();
            EXPECT_EQ(child->mother(), family->wife()) << child->id();
        }
}

struct LinkCase {
    const char* name;
    std::vector<PersonSpec> targetPersons;
    std::vector<FamilySpec> targetFamilies;
    std::vector<PersonSpec> sourcePersons;
    std::vector<FamilySpec> sourceFamilies;
    // The families expected in the target after the merge, written as family_Dump writes them and
    // in the order of the target's list.
    std::string families;
};

// Husband 1, wife 2 and son 3, the target that the first rows share.
const std::vector<PersonSpec> kCouple = {{1, 1}, {2, 2}, {3, 1}};
const std::vector<FamilySpec> kCoupleFamily = {{1, 2, {3}}};

// A child belongs to one family only, and the first claim wins. In "an existing child against
// another partner", 3 stays with 1+2 and the new couple 1+5 is made without children. A new family
// goes to the end of the list, while a couple already there takes in the children it lacks, as in
// the row that ends as "1+2:3,4". In the last row Kim of the source is renumbered: 2 and 3 are
// free and kept, so she or he becomes 4.
const LinkCase kLinkCases[] = {
    // Part of a family copied back into its own tree: the child keeps both parents and its one family.
    {"father only, existing child", kCouple, kCoupleFamily, {{1, 1}, {3, 1}}, {{1, 0, {3}}}, "1+2:3"},
    {"mother only, existing child", kCouple, kCoupleFamily, {{2, 2}, {3, 1}}, {{0, 2, {3}}}, "1+2:3"},
    {"no partner, existing child", kCouple, kCoupleFamily, {{3, 1}}, {{0, 0, {3}}}, "1+2:3"},
    // A new child gets the partner there is as its one parent.
    {"father only, new child", kCouple, kCoupleFamily, {{1, 1}, {4, 2}}, {{1, 0, {4}}}, "1+2:3|1+0:4"},
    {"mother only, new child", kCouple, kCoupleFamily, {{2, 2}, {4, 2}}, {{0, 2, {4}}}, "1+2:3|0+2:4"},
    {"no partner, new child", kCouple, kCoupleFamily, {{4, 2}}, {{0, 0, {4}}}, "1+2:3|0+0:4"},
    {"an existing child against another partner",
     kCouple,
     kCoupleFamily,
     {{1, 1}, {3, 1}, {5, 2}},
     {{1, 5, {3}}},
     "1+2:3|1+5:"},
    {"a child listed by two couples joins the first",
     {},
     {},
     {{1, 1}, {2, 2}, {4, 2}, {5, 2}},
     {{1, 2, {4}}, {1, 5, {4}}},
     "1+2:4|1+5:"},
    {"a child listed by a lone father and a couple joins the first",
     {},
     {},
     {{1, 1}, {2, 2}, {4, 2}},
     {{1, 0, {4}}, {1, 2, {4}}},
     "1+0:4|1+2:"},
    {"a couple married twice lists each child once",
     {},
     {},
     {{1, 1}, {2, 2}, {3, 1}, {4, 2}},
     {{1, 2, {3}}, {1, 2, {3, 4}}},
     "1+2:3,4"},
    {"a reused person of unknown sex alone as a wife",
     {{2, 0}},
     {},
     {{2, 2}, {3, 1}},
     {{0, 2, {3}}},
     "0+2:3"},
    {"a reused person of unknown sex alone as a husband",
     {{1, 0}},
     {},
     {{1, 1}, {3, 1}},
     {{1, 0, {3}}},
     "1+0:3"},
    // The same number and name but the other sex is another person.
    {"the same number with the other sex",
     {{1, 2, u"Kim"}},
     {},
     {{1, 1, u"Kim"}, {2, 2}, {3, 1}},
     {{1, 2, {3}}},
     "4+2:3"},
};

TEST(TreeMerge, TheMergedTreeKeepsSoundLinks) {
    for (const LinkCase& entry : kLinkCases) {
        SCOPED_TRACE(entry.name);
        Tree target, source;
        build(*target, entry.targetPersons, entry.targetFamilies);
        build(*source, entry.sourcePersons, entry.sourceFamilies);
        // Checked before the merge, so that a mistake in the table is not taken for one made by
        // merging.
        ASSERT_TRUE(target->check_Links());
        ASSERT_TRUE(core::merge_Tree(&*target, &*source));
        EXPECT_EQ(family_Dump(*target), entry.families);
        // Run in addition to the comparison of the dump, which shows the lists of the families but
        // not the links held by the persons.
        expect_SoundLinks(*target);
    }
}

// A null tree on either side is refused with false. Merging a tree into itself succeeds and adds
// nothing, as the unchanged list of numbers shows.
TEST(TreeMerge, AMissingTreeChangesNothing) {
    Tree tree;
    coretest::add_Persons(*tree, {{1, 1}});
    EXPECT_FALSE(core::merge_Tree(nullptr, &*tree));
    EXPECT_FALSE(core::merge_Tree(&*tree, nullptr));
    EXPECT_TRUE(core::merge_Tree(&*tree, &*tree));
    EXPECT_EQ(coretest::person_Ids(*tree), std::vector<LONG>{1});
    // An empty table and no person give null, so a family without a partner can be mapped without
    // a test beforehand.
    EXPECT_EQ(core::map_MergedPerson({}, nullptr, &*tree), nullptr);
}

// What a file kept with the merged persons and families goes along, its pointers to renumbered persons
// spelled with their new numbers: lines below a person's name and event, a family's line, and a note below
// a partner's family link, which names the family by its partners.
TEST(TreeMerge, KeptLinesFollowTheRenumberedPersons) {
    tavtest::TempFolder folder;
    Tree target, source;
    // Karl holds number 1 in the target and differs from Otto, who has number 1 in the source.
    // That forces the renumbering whose effect on the kept lines is checked.
    ASSERT_EQ(
        core::read_GedcomFile(
            *target, folder.write("target.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME Karl /Berg/\n0 TRLR\n").c_str(),
            nullptr),
        S_OK);
    // The lines with _SPOUSE, _GODFATHER and _LINK hold pointers to Otto as @I1@. After the merge
    // they have to point to his new number and not to Karl.
    ASSERT_EQ(core::read_GedcomFile(
                  *source,
                  folder
                      .write("source.ged",
                             "0 HEAD\n0 @I1@ INDI\n1 NAME Otto /Lind/\n1 SEX M\n1 FAMS @F1@\n"
                             "0 @I2@ INDI\n1 NAME Anna /Lind/\n2 _SPOUSE @I1@\n1 SEX F\n1 FAMS @F1@\n"
                             "2 NOTE Trauzeugin\n1 BIRT\n2 DATE 1900\n2 _GODFATHER @I1@\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _LINK @I1@\n0 TRLR\n")
                      .c_str(),
                  nullptr),
              S_OK);
    ASSERT_TRUE(core::merge_Tree(&*target, &*source));
    // Anna keeps her number, Otto takes the next free one.
    ASSERT_EQ(utf8(target->find_PersonById(3)->name().get_GivenName()), "Otto");
    // Checked through the written file, because the kept lines become visible only there.
    ASSERT_EQ(core::WriteGEDCOM(*target, folder.wide("merged.ged").c_str(), nullptr, u"UTF-8", true), S_OK);
    const std::string written = folder.read("merged.ged");
    // Number 2 was free and kept by Anna, so the highest is 2 and Otto gets 3. The target had no
    // family, so the merged one is written as @F1@, with the note still below Anna's link to it.
    for (const char* piece :
         {"2 _SPOUSE @I3@\n", "2 _GODFATHER @I3@\n", "1 _LINK @I3@\n", "1 FAMS @F1@\n2 NOTE Trauzeugin\n"})
        EXPECT_NE(written.find(piece), std::string::npos) << piece << "\n" << written;
    // Looks for a line that ends in the old pointer. Karl's own record "0 @I1@ INDI" goes on after
    // it and is not found, so any hit is a reference that was not renumbered.
    EXPECT_EQ(written.find("@I1@\n"), std::string::npos) << written;
}

// ---- the sample files

std::u16string sample(const char* name) {
    // TAV_TESTDATA has to be a string literal, as the compiler joins it with the folder name that
    // follows.
    return text::widen(std::string(TAV_TESTDATA "/gedcom/") + name);
}

void read_File(CFamilyTree& tree, const std::u16string& path) {
    // A failed assertion leaves only this function; the test goes on with whatever the tree then
    // holds.
    ASSERT_EQ(core::read_GedcomFile(tree, path.c_str(), nullptr), S_OK) << text::to_Utf8(path);
}

void read(CFamilyTree& tree, const char* name) {
    read_File(tree, sample(name));
}

// Adds up the child lists of all families, so a child entered twice raises the total even if the
// number of persons stays the same.
int child_Links(const CFamilyTree& tree) {
    int links = 0;
    for (const CFamily* family : tree.families())
        links += family->children().count();
    return links;
}

// A listener that counts how often the tree reports a change of its person list.
class CListCounter final : public com::ComObject<IPersonListEvents> {
public:
    HRESULT OnPersonListChanged(IUnknown*) override {
        ++calls;
        return S_OK;
    }
    int calls = 0;
};

// Two separate trees are read from one file, so each person and family has an equal counterpart.
// Nothing may be added, and without a new person no change of the list may be reported either.
TEST(TreeMerge, RoyalFileMergedIntoItselfAddsNothing) {
    Tree target, source;
    read(*target, "royal92.ged");
    read(*source, "royal92.ged");
    const int persons = target->persons().count();
    const int families = target->families().count();
    const int children = child_Links(*target);
    auto counter = com::make_object<CListCounter>();
    // Connected after the files are read, so that loading them does not count.
    coretest::advise(target.face.Get(), com::iid_of<IPersonListEvents>, counter.Get());

    ASSERT_TRUE(core::merge_Tree(&*target, &*source));
    EXPECT_EQ(target->persons().count(), persons);
    EXPECT_EQ(target->families().count(), families);
    EXPECT_EQ(child_Links(*target), children);
    EXPECT_EQ(counter->calls, 0);
}

TEST(TreeMerge, KennedyFileMergedIntoTheRoyalFile) {
    Tree target, source;
    read(*target, "royal92.ged");
    read(*source, "kennedy.ged");
    const int royalPersons = target->persons().count();
    const int royalFamilies = target->families().count();
    // The list is ordered by number, so its last person has the highest one.
    const LONG highest = target->persons()[royalPersons - 1]->id();
    // The expected numbers: a taken number gives the next after the highest, in source order.
    std::map<LONG, LONG> numbers;
    // The forecast counts on from the highest royal number. It holds as long as no Kennedy keeps a
    // number above that, since kept numbers count towards the highest as well.
    LONG next = highest;
    for (const CPerson* person : source->persons()) {
        const CPerson* present = target->find_PersonById(person->id());
        // Also run when the number is free and present is null, which has to count as not equal.
        // If two persons were equal, they would be joined and the counts below would not add up.
        ASSERT_FALSE(core::equal_Persons(present, person)) << "no Kennedy is a royal";
        // A taken number gives the next one after the highest, a free one is kept. With a highest
        // number H, the first conflicting Kennedy is expected at H + 1 and the second at H + 2.
        numbers[person->id()] = present ? ++next : person->id();
    }
    // Makes sure that there was at least one conflict; otherwise the renumbering would not be
    // exercised at all.
    ASSERT_GT(next, highest) << "the files share numbers";
    auto counter = com::make_object<CListCounter>();
    coretest::advise(target.face.Get(), com::iid_of<IPersonListEvents>, counter.Get());

    ASSERT_TRUE(core::merge_Tree(&*target, &*source));
    // One report for the whole merge, not one for each added person.
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(target->persons().count(), royalPersons + source->persons().count());
    EXPECT_EQ(target->families().count(), royalFamilies + source->families().count());
    // From a person of the source to its copy in the target, by way of the expected number. Null
    // stays null, so a family with one partner can pass both its sides.
    auto mapped = [&](const CPerson* person) {
        return person ? target->find_PersonById(numbers.at(person->id())) : nullptr;
    };
    for (const CPerson* person : source->persons()) {
        const CPerson* copy = mapped(person);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(utf8(copy->name().get_FullName()), utf8(person->name().get_FullName())) << person->id();
    }
    for (const CFamily* family : source->families()) {
        CPerson* husband = mapped(family->husband());
        CPerson* wife = mapped(family->wife());
        // The family is looked up from the side of a partner who exists. If that is the husband,
        // the wife, or null, is the other side; if there is only a wife, the other side is null.
        CPerson* partner = husband ? husband : wife;
        ASSERT_NE(partner, nullptr);
        const CFamily* copy = partner->find_FamilyWith(husband ? wife : nullptr);
        ASSERT_NE(copy, nullptr);
        std::vector<LONG> expected;
        for (const CPerson* child : family->children()) {
            expected.push_back(numbers.at(child->id()));
            EXPECT_TRUE(mapped(child)->is_Parent(partner));
        }
        // The copy holds its children by number. Renumbering can change their order, because a
        // child with a new number moves behind one that kept its own, so the expected list is
        // sorted too.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(child_Ids(copy), expected);
    }
    EXPECT_TRUE(target->check_Links());
}

// The first count persons of the tree with what links them, as a copy of a selection carries them: every
// family that has one of them, with only them as partners and children.
void copy_FirstPersons(CFamilyTree& from, int count, CFamilyTree& to) {
    // The numbers of the copied persons; kept uses it to decide which partners and children go
    // along.
    std::set<LONG> chosen;
    // Ends at count or at the end of the list, whichever comes first.
    for (int i = 0; i < count && i < from.persons().count(); ++i) {
        CPerson* person = from.persons()[i];
        // Made with the same number and sex before the values are filled, so the families below
        // can find the person by its old number.
        CPerson* copy = to.new_Person(person->id(), person->sex());
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(core::fill_PersonValues(copy, person, &to));
        chosen.insert(person->id());
    }
    // Gives the number of a chosen person and 0 for any other or for null, which is how a
    // FamilySpec writes an empty place.
    auto kept = [&](const CPerson* person) {
        return person && chosen.count(person->id()) ? person->id() : 0;
    };
    for (const CFamily* family : from.families()) {
        FamilySpec spec{kept(family->husband()), kept(family->wife()), {}};
        for (const CPerson* child : family->children())
            if (kept(child)) spec.children.push_back(child->id());
        // Drops a family that has none of the chosen persons. One that has a single partner or
        // just a child is kept, and such incomplete families are what the merge has to match with
        // whole ones.
        if (spec.husband || spec.wife || !spec.children.empty()) add_AnyFamily(to, spec);
    }
}

// Every person's number with its parents' numbers.
std::map<LONG, std::pair<LONG, LONG>> parents_Of(const CFamilyTree& tree) {
    // 0 stands for a parent who is not set, so two trees can be compared by numbers although their
    // persons are different objects.
    std::map<LONG, std::pair<LONG, LONG>> parents;
    for (const CPerson* person : tree.persons())
        parents[person->id()] = {person->father() ? person->father()->id() : 0,
                                 person->mother() ? person->mother()->id() : 0};
    return parents;
}

// Merges a selection with incomplete families, then saves the result and reads it again, checking
// the links after each stage. With the royal file as target all ten persons are new; with the
// Kennedy file they are already there, and the incomplete families must not loosen any existing
// link.
TEST(TreeMerge, TheFirstKennedysMergedIntoAFileAreSavedWithSoundLinks) {
    const struct {
        const char* target;
        int added;
    } cases[] = {{"royal92.ged", 10}, {"kennedy.ged", 0}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.target);
        Tree kennedys, source, target;
        read(*kennedys, "kennedy.ged");
        copy_FirstPersons(*kennedys, 10, *source);
        ASSERT_EQ(source->persons().count(), 10);
        // The selection itself has to be sound, or a later failure would say nothing about the
        // merge.
        ASSERT_TRUE(source->check_Links());
        read(*target, entry.target);
        const int persons = target->persons().count();
        // Taken before the merge. The map may have more entries afterwards, so only the persons in
        // this one are compared.
        const auto parentsBefore = parents_Of(*target);

        ASSERT_TRUE(core::merge_Tree(&*target, &*source));
        EXPECT_EQ(target->persons().count(), persons + entry.added);
        expect_SoundLinks(*target);
        // The persons the target had keep their parents.
        const auto parentsAfter = parents_Of(*target);
        for (const auto& [id, parents] : parentsBefore)
            EXPECT_EQ(parentsAfter.at(id), parents) << "person " << id;

        tavtest::TempFolder folder;
        const std::u16string path = folder.wide("merged.ged");
        ASSERT_EQ(core::WriteGEDCOM(*target, path.c_str(), nullptr, u"UTF-8", true), S_OK);
        Tree reopened;
        read_File(*reopened, path);
        expect_SoundLinks(*reopened);
        // The reader gives a family without its second partner a new person in that place; a placeholder
        // partner is not saved, and the read makes another.
        const auto parentsRead = parents_Of(*reopened);
        // Number 0, meaning no parent, counts as no placeholder. The tree is a generic parameter,
        // so one lambda serves both trees.
        auto is_Placeholder = [](auto& tree, LONG id) {
            const CPerson* person = id ? tree.find_PersonById(id) : nullptr;
            return person && person->is_Placeholder();
        };
        // Three ways to agree: the same number; no parent before saving and a number on reading
        // that the merged tree does not know, which is a person the reader made; or a placeholder
        // on both sides, whose numbers may differ. A real parent who is lost or exchanged fits
        // none of them.
        auto same_Or_Made = [&](LONG after, LONG read) {
            return after == read || (!after && !parentsAfter.count(read)) ||
                   (is_Placeholder(*target, after) && is_Placeholder(*reopened, read));
        };
        for (const auto& [id, parents] : parentsAfter) {
            // Placeholder partners are not saved, so their numbers cannot be looked up in the tree
            // read back.
            if (is_Placeholder(*target, id)) continue;
            auto at = parentsRead.find(id);
            // Has to stop the test here, because the lines below use the entry that was found.
            ASSERT_NE(at, parentsRead.end()) << "person " << id << " read back";
            EXPECT_TRUE(same_Or_Made(parents.first, at->second.first)) << "father of " << id;
            EXPECT_TRUE(same_Or_Made(parents.second, at->second.second)) << "mother of " << id;
        }
    }
}

}  // namespace
