// The person field catalog and its field descriptions: the shape of the catalog, values read from a real
// person, the comparisons and the sub-field lists.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TavCore/analysis/tables/CFieldInfo.h"
#include "TavCore/analysis/tables/CFieldNode.h"
#include "TavCore/analysis/tables/FieldCompare.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/values/CName.h"
#include "TavCore/tests/field_fixtures.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/PersonTexts.h"
#include "model/IAddress.h"
#include "model/IAddressSet.h"
#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"
#include "model/IEventTypeMap.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/IFieldInfoList.h"
#include "model/IName.h"
#include "model/IObjectSequence.h"
#include "platform/text/text.h"

using namespace coretest;

namespace {

// Flattens the catalog into the order the tests index by, with the root at 0. The pointers lead
// into the catalog's own nodes, so the vector is of no use once the root is gone.
std::vector<CFieldNode*> nodes_Of(CFieldNode* root) {
    std::vector<CFieldNode*> nodes;
    root->collect_Nodes(&nodes);
    return nodes;
}

// Comparing whole label lists checks presence and order together, because one missing or moved
// node shifts the entries after it.
std::vector<std::u16string> labels_Of(CFieldNode* root) {
    std::vector<std::u16string> labels;
    for (CFieldNode* node : nodes_Of(root))
        labels.push_back(node->get_Label());
    return labels;
}

// The labels the catalog has besides its event branches: before them and after them.
std::vector<std::u16string> fixed_Head() {
    // Thirteen labels for nodes 0 to 12: the root, number, reference number and name, then the six
    // name parts at 4 to 9, then sex, religion and age. The index constants in FieldReading count
    // on this order.
    std::vector<std::u16string> labels;
    for (UINT id : {4112u, 4140u, 4158u, 4149u})
        labels.push_back(core::load_String(id));
    for (LONG part = 0; part < 6; ++part)
        labels.push_back(get_FixedLabel(part));
    for (UINT id : {4169u, 4167u, 4253u})
        labels.push_back(core::load_String(id));
    return labels;
}
std::vector<std::u16string> fixed_Tail() {
    // Four person fields, then three address groups of ten: the address itself and nine parts
    // labelled alike in each group. That makes 34 nodes. With one event branch of six the tail
    // starts at 13 + 6 = 19, and the addresses start at 23, 33 and 43.
    std::vector<std::u16string> labels;
    for (UINT id : {4130u, 4165u, 4161u, 4151u})
        labels.push_back(core::load_String(id));
    for (UINT kind : {4296u, 4297u, 4298u})
        for (UINT id : {kind, 4133u, 4134u, 4383u, 4135u, 4136u, 4137u, 4138u, 4139u, 4518u})
            labels.push_back(core::load_String(id));
    return labels;
}

TEST(FieldCatalog, FlattensToTheFixedFieldsAndOneBranchPerDistinctTag) {
    struct Case {
        const char* name;
        std::vector<FakeType> types;
        std::vector<std::u16string> branches;
    };
    // The branches column holds the labels expected from the types. The second OCCU adds nothing
    // because its tag is already there, while occu counts as a tag of its own since case matters;
    // three types so give two branches.
    const std::vector<Case> cases = {
        {"no event types", {}, {}},
        {"labels, or the tag for an empty one", {{u"BIRT", u"Geburt"}, {u"DEAT", u""}}, {u"Geburt", u"DEAT"}},
        {"a repeated tag keeps its first branch",
         {{u"OCCU", u"erst"}, {u"OCCU", u"zweit"}, {u"occu", u"klein"}},
         {u"erst", u"klein"}},
    };
    for (const Case& c : cases) {
        auto root = new_PersonFieldCatalog(make_Map(c.types).Get());
        std::vector<std::u16string> expected = fixed_Head();
        // A branch is six nodes in a row: the event itself, its date, its place and three more
        // fields. Branches follow the order in which the map enumerates its types.
        for (const auto& branch : c.branches)
            for (const std::u16string& label :
                 {branch, std::u16string(core::load_String(4163)), std::u16string(core::load_String(4130)),
                  std::u16string(core::load_String(4132)), std::u16string(core::load_String(4161)),
                  std::u16string(core::load_String(4151))})
                expected.push_back(label);
        for (auto& label : fixed_Tail())
            expected.push_back(label);
        EXPECT_EQ(labels_Of(root.get()), expected) << c.name;
        // Checks the expected list itself: 13 head labels and 34 tail labels make 47, and two
        // branches raise that to 47 + 12 = 59.
        EXPECT_EQ(expected.size(), 47 + 6 * c.branches.size()) << c.name;
    }
}

TEST(FieldCatalog, TheTreesMapGivesOneBranchPerPersonEventType) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IEventTypeMap> map;
    ASSERT_EQ(tree.As(&map), S_OK);
    ComPtr<IEventTypeCollection> types;
    ASSERT_EQ(map->enumerate(&types), S_OK);
    LONG count = 0;
    ASSERT_EQ(types->get_Count(&count), S_OK);
    // Without this check an empty map would pass the size comparison below with the 47 fixed nodes
    // alone.
    ASSERT_GT(count, 0);
    auto root = new_PersonFieldCatalog(map.Get());
    // The sum holds when no two enumerated types share a tag, since a repeated tag would add no
    // branch.
    EXPECT_EQ(nodes_Of(root.get()).size(), 47u + 6u * static_cast<size_t>(count));
}

// Reads the fields of one person of a real tree through the descriptions.
class FieldReading : public ::testing::Test {
protected:
    // The members from here to nodes_ are initialised in the order they are declared, and later
    // ones use earlier ones: the tree comes from face_, the person from tree_, and nodes_ points
    // into root_. Reordering them would read members that are not yet built.
    ComPtr<IFamilyTree> face_ = new_Tree();
    core::CFamilyTree& tree_ = *tree_Of(face_.Get());
    // The person gets number 7 and sex 2, the values that the number and sex fields are expected
    // to show.
    core::CPerson* person_ = tree_.new_Person(7, 2);
    std::shared_ptr<CFieldNode> root_ = new_PersonFieldCatalog(make_Map({{u"BIRT", u"Geburt"}}).Get());
    std::vector<CFieldNode*> nodes_ = nodes_Of(root_.get());

    // Node indexes with one event branch.
    static constexpr size_t kNumber = 1, kRefNumber = 2, kName = 3, kGiven = 4, kSurname = 6, kSex = 10,
                            kReligion = 11, kAge = 12, kBirth = 13, kBirthDate = 14, kBirthPlace = 15,
                            kPlace = 19, kFirstAddress = 23, kSecondAddress = 33;

    ComPtr<IFieldInfo> field(size_t index) {
        // EXPECT is used because an ASSERT macro returns without a value and so cannot stand in a
        // function that returns one.
        ComPtr<IFieldInfo> info;
        EXPECT_EQ(nodes_[index]->get_FieldInfo(&info), S_OK);
        return info;
    }
    // The text is valid while its description lives.
    std::u16string text(size_t index, IUnknown* object) {
        // The characters are copied into the returned string while info still holds the
        // description. A null text becomes a visible marker, so it cannot pass for an empty one.
        const char16_t* value = nullptr;
        ComPtr<IFieldInfo> info = field(index);
        EXPECT_EQ(info->get_Text(&value, object), S_OK) << index;
        return value ? value : u"<null>";
    }
    // Descriptions take the object as an IUnknown; the cast settles that it is reached through the
    // person's IPerson face.
    IPerson* person() { return static_cast<IPerson*>(person_); }

    void SetUp() override {
        ComPtr<IName> name;
        ASSERT_EQ(person_->get_Name(&name), S_OK);
        // Name part n is node 4 + n, so parts 0 and 2 are read back through kGiven and kSurname.
        ASSERT_EQ(name->set_Part(0, u"Rose"), S_OK);
        ASSERT_EQ(name->set_Part(2, u"Kennedy"), S_OK);
        ASSERT_EQ(person_->put_RefNumber(u"R-12"), S_OK);
        ComPtr<IEvent> birth;
        // The tag must match the one event type of the catalog, whose branch at nodes 13 to 18
        // reads this event.
        ASSERT_EQ(person_->get_Event(u"BIRT", &birth), S_OK);
        ASSERT_EQ(birth->parse_Date(u"22.7.1890"), S_OK);
        ASSERT_EQ(birth->set_Place(u"Boston"), S_OK);
        ComPtr<IAddressSet> addresses;
        ASSERT_EQ(person_->get_Address(&addresses), S_OK);
        ComPtr<IAddress> home;
        // Address 0 is the group at node 23. No second address is filled in, and the test of the
        // missing address depends on that.
        ASSERT_EQ(addresses->get_Address(0, &home), S_OK);
        ASSERT_EQ(home->put_Street(u"Beale Street 4"), S_OK);
        ASSERT_EQ(home->put_City(u"Brookline"), S_OK);
    }
};

TEST_F(FieldReading, FieldsReadThePersonsOwnTexts) {
    // The expected date text is asked of the date itself, so the test does not depend on how a
    // parsed date is written out.
    ComPtr<IEvent> birth;
    ASSERT_EQ(person_->get_Event(u"BIRT", &birth), S_OK);
    ComPtr<IDate> date;
    ASSERT_EQ(birth->get_Date(&date), S_OK);
    const char16_t* dateText = nullptr;
    ASSERT_EQ(date->get_Text(&dateText), S_OK);

    EXPECT_EQ(text(kNumber, person()), u"7");
    EXPECT_EQ(text(kRefNumber, person()), u"R-12");
    EXPECT_EQ(text(kGiven, person()), u"Rose");
    EXPECT_EQ(text(kSurname, person()), u"Kennedy");
    EXPECT_EQ(text(kSex, person()), get_SexNames(2));
    EXPECT_EQ(text(kBirthDate, person()), dateText);
    EXPECT_EQ(text(kBirthPlace, person()), u"Boston");
    // Inside an address group the street is one node after the address and the city two, here
    // nodes 24 and 25.
    EXPECT_EQ(text(kFirstAddress + 1, person()), u"Beale Street 4");
    EXPECT_EQ(text(kFirstAddress + 2, person()), u"Brookline");

    // The place of birth as its feature and, asked for it, its list.
    ComPtr<IFeature> place;
    ASSERT_EQ(field(kBirthPlace)->get_Value(IID_IFeature, &place, person()), S_OK);
    ASSERT_TRUE(place);
    const char16_t* placeText = nullptr;
    ASSERT_EQ(place->get_Text(&placeText), S_OK);
    EXPECT_EQ(text::view(placeText), u"Boston");
    ComPtr<IFeatureList> places;
    EXPECT_EQ(field(kBirthPlace)->get_Value(IID_IFeatureList, &places, person()), S_OK);
    EXPECT_TRUE(places);
    ComPtr<IUnknown> none;
    // The place answers both for its feature and for its list; a date has no such list and refuses
    // the interface.
    EXPECT_EQ(field(kBirthDate)->get_Value(IID_IFeatureList, &none, person()), E_NOINTERFACE);
}

TEST_F(FieldReading, AMissingAddressFailsEveryFieldBelowIt) {
    // Covers nodes 33 to 42, the address itself and its nine parts.
    for (size_t index = kSecondAddress; index < kSecondAddress + 10; ++index) {
        // The pointer starts out non-null, so finding null afterwards proves that the failing call
        // cleared it.
        const char16_t* value = u"x";
        EXPECT_EQ(field(index)->get_Text(&value, person()), E_FAIL) << index;
        EXPECT_EQ(value, nullptr);
    }
    // The private address is there and becomes the current one when read.
    EXPECT_EQ(text(kFirstAddress + 1, person()), u"Beale Street 4");
}

TEST_F(FieldReading, ObjectsThatAreNoPersonsAreRefused) {
    ComPtr<IUnknown> value;
    const char16_t* out = nullptr;
    // A field description serves as the wrong object: it is a live COM object but not a person.
    ComPtr<IFieldInfo> list = field(0);
    EXPECT_EQ(field(kBirthDate)->get_Value(IID_IDate, &value, list.Get()), E_INVALIDARG);
    EXPECT_EQ(field(kBirthDate)->get_Text(&out, nullptr), E_INVALIDARG);
    EXPECT_EQ(field(kRefNumber)->get_Text(&out, list.Get()), E_INVALIDARG);
    // The age field reports a wrong object with E_NOINTERFACE, where the date and reference number
    // fields answer E_INVALIDARG. It also gives no text value for a real person, as the next check
    // shows.
    EXPECT_EQ(field(kAge)->get_Text(&out, list.Get()), E_NOINTERFACE);
    EXPECT_EQ(field(kAge)->get_Value(com::iid_of<IStringable>, &value, person()), E_FAIL);
    // Rows are asked for their person, never taken for one: a row that is none comes first.
    LONG order = 0;
    EXPECT_EQ(field(kBirthDate)->compare_Objects(&order, list.Get(), person()), S_OK);
    EXPECT_EQ(order, -1);
    EXPECT_EQ(field(kName)->compare_Objects(&order, person(), list.Get()), S_OK);
    EXPECT_EQ(order, 1);
}

TEST_F(FieldReading, TextFieldsHandOutALiveTextValue) {
    ComPtr<IStringable> value;
    ASSERT_EQ(field(kRefNumber)->get_Value(com::iid_of<IStringable>, &value, person()), S_OK);
    // The number changes after the value was handed out. Reading R-13 shows that the value asks
    // the person when it is read and holds no copy of the old text.
    ASSERT_EQ(person_->put_RefNumber(u"R-13"), S_OK);
    const char16_t* out = nullptr;
    ASSERT_EQ(value->get_String(&out), S_OK);
    EXPECT_EQ(text::view(out), u"R-13");
    // The value keeps the catalog alive.
    root_.reset();
    // These raw pointers lead into the catalog that the fixture has just let go, so they are
    // dropped with it.
    nodes_.clear();
    ASSERT_EQ(value->get_String(&out), S_OK);
    EXPECT_EQ(text::view(out), u"R-13");
}

TEST_F(FieldReading, ComparisonsOrderTwoPersons) {
    // This person has sex 1 and gets a name but no birth, place or address, so several comparisons
    // below meet a missing value on one side or both.
    core::CPerson* other = tree_.new_Person(8, 1);
    ComPtr<IName> name;
    ASSERT_EQ(other->get_Name(&name), S_OK);
    ASSERT_EQ(name->set_Part(0, u"Joseph"), S_OK);
    ASSERT_EQ(name->set_Part(2, u"KENNEDY"), S_OK);
    IPerson* b = static_cast<IPerson*>(other);

    // The surnames differ in case alone and count as equal, so the full name is decided by the
    // given names, where R follows J. Birth gives 1 because the second person has none; religion
    // and place are set for neither person and give 0.
    struct Case {
        size_t field;
        LONG sign;
    };
    // Rose Kennedy (7, female) against Joseph KENNEDY (8, male).
    for (const Case& c : {Case{kNumber, -1}, Case{kName, 1}, Case{kSurname, 0}, Case{kGiven, 1},
                          Case{kSex, 1}, Case{kReligion, 0}, Case{kBirth, 1}, Case{kPlace, 0}}) {
        LONG order = 99;
        EXPECT_EQ(field(c.field)->compare_Objects(&order, person(), b), S_OK) << c.field;
        // Reduces the result to -1, 0 or 1, because a field may return a larger number, as ages do
        // with their difference.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.field;
    }
    // A person without the value comes first.
    LONG order = 0;
    EXPECT_EQ(field(kSecondAddress)->compare_Objects(&order, person(), b), S_OK);
    EXPECT_EQ(order, -1);
}

TEST_F(FieldReading, AgesCompareAsTheirDifference) {
    core::CPerson* old = tree_.new_Person(9, 1);
    ComPtr<IEvent> birth, death;
    ASSERT_EQ(old->get_Event(u"BIRT", &birth), S_OK);
    // From this day to the death date is just over thirty years, so the age is 30 whole years.
    ASSERT_EQ(birth->parse_Date(u"1.1.1900"), S_OK);
    ASSERT_EQ(old->get_Event(u"DEAT", &death), S_OK);
    ASSERT_EQ(death->parse_Date(u"2.1.1930"), S_OK);
    core::CPerson* unknown = tree_.new_Person(10, 1);
    LONG age = 0;
    old->get_Age(&age);
    ASSERT_EQ(age, 30);
    // With neither birth nor death set, the age comes back as -1.
    unknown->get_Age(&age);
    ASSERT_EQ(age, -1);
    LONG order = 0;
    EXPECT_EQ(
        field(kAge)->compare_Objects(&order, static_cast<IPerson*>(unknown), static_cast<IPerson*>(old)),
        S_OK);
    // The result is the first age minus the second: -1 - 30 = -31. The unknown age therefore sorts
    // ahead of known ones.
    EXPECT_EQ(order, -31);
    // A table shows an unknown age as no text, not as -1.
    const char16_t* text = nullptr;
    ASSERT_EQ(field(kAge)->get_Text(&text, static_cast<IPerson*>(old)), S_OK);
    EXPECT_EQ(std::u16string(text), u"30");
    ASSERT_EQ(field(kAge)->get_Text(&text, static_cast<IPerson*>(unknown)), S_OK);
    // A null pointer would turn into "?" and fail, so the field must return a real, empty text.
    EXPECT_EQ(std::u16string(text ? text : u"?"), u"");
}

// Pins down which texts count as numbers and how the two groups mix in one column.
TEST(FieldCompare, NumbersFirstThenTexts) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        LONG sign;
    };
    // "10" follows "9" by value, and "010" is ten, not octal eight. Positive numbers come before
    // other texts, and "0", "-3" and the empty text land behind them: "0" follows "5" and "-3"
    // follows "2". Letters compare without case, so "12a" precedes "12B". A number too long for an
    // integer still sorts after "1".
    const Case cases[] = {
        {u"10", u"9", 1}, {u"abc", u"ABC", 0}, {u"010", u"8", 1},    {u"0x10", u"9", 1},
        {u"0", u"5", 1},  {u"5", u"a", -1},    {u"12a", u"12B", -1}, {u"-3", u"2", 1},
        {u"", u"1", 1},   {u" 7", u"7", -1},   {u"b", u"A", 1},      {u"99999999999999999999", u"1", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_ByNumberOrText(c.a, c.b), c.sign)
            << text::to_Utf8(c.a) << " " << text::to_Utf8(c.b);
        // Swapping the arguments must flip the sign; a sort may ask for a pair either way round.
        EXPECT_EQ(compare_ByNumberOrText(c.b, c.a), -c.sign)
            << text::to_Utf8(c.a) << " " << text::to_Utf8(c.b);
    }
}

// Sorting with std::sort requires a strict weak order, and mixing number and text comparison can
// easily break it through a chain of three values.
TEST(FieldCompare, TheTextOrderIsAStrictWeakOrder) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(26);
    const std::u16string alphabet = u"0123456789 aAbB-x";
    std::vector<std::u16string> texts;
    // Sixty texts of 0 to 4 characters. The small alphabet makes pure numbers, signs, spaces and
    // case variants frequent, and the length 0 brings in the empty text.
    for (int i = 0; i < 60; ++i) {
        std::u16string t;
        for (int n = static_cast<int>(random() % 5); n > 0; --n)
            t += alphabet[random() % alphabet.size()];
        texts.push_back(t);
    }
    auto less = [](const std::u16string& a, const std::u16string& b) {
        return compare_ByNumberOrText(a, b) < 0;
    };
    // Runs through 60 * 60 * 60 = 216000 triples, including those with equal members.
    for (const auto& a : texts) {
        EXPECT_FALSE(less(a, a));
        for (const auto& b : texts)
            for (const auto& c : texts) {
                // Two texts are equivalent when neither is less than the other.
                bool ab = !less(a, b) && !less(b, a), bc = !less(b, c) && !less(c, b);
                // Each check is an implication written as "not the premise, or the conclusion":
                // first that less is transitive, then that equivalence is.
                EXPECT_TRUE(!(less(a, b) && less(b, c)) || less(a, c));
                EXPECT_TRUE(!(ab && bc) || (!less(a, c) && !less(c, a)));
            }
    }
}

TEST(FieldDescriptions, TypesNamesAndSubFieldLists) {
    auto root = new_PersonFieldCatalog(make_Map({{u"BIRT", u"Geburt"}}).Get());
    std::vector<CFieldNode*> nodes = nodes_Of(root.get());
    auto info = [&](size_t index) {
        ComPtr<IFieldInfo> field;
        EXPECT_EQ(nodes[index]->get_FieldInfo(&field), S_OK);
        return field;
    };
    // The description also answers as IClassInfo, which names the interface of the field's value.
    auto class_Name = [&](size_t index) {
        return std::u16string(info(index).As<IClassInfo>()->get_ClassName());
    };
    EXPECT_EQ(class_Name(0), u"IID_IPerson");
    EXPECT_EQ(class_Name(3), u"IID_IName");
    EXPECT_EQ(class_Name(4), u"IID_IFeature");   // a name part
    EXPECT_EQ(class_Name(15), u"IID_IFeature");  // the place of birth
    EXPECT_EQ(class_Name(14), u"IID_IDate");
    EXPECT_EQ(class_Name(1), u"IID_IStringable");
    EXPECT_EQ(*info(13).As<IClassInfo>()->get_ClassId(), IID_IEvent);

    // One object per node; the path name is its name and its string.
    EXPECT_EQ(info(4).Get(), info(4).Get());
    const char16_t* name = nullptr;
    ASSERT_EQ(info(4)->get_Name(&name), S_OK);
    // The name is the path of labels from the root down to the node, joined by dots.
    EXPECT_EQ(text::view(name),
              root->get_Label() + u"." + nodes[3]->get_Label() + u"." + nodes[4]->get_Label());
    const char16_t* string = nullptr;
    ASSERT_EQ(info(4).As<IStringable>()->get_String(&string), S_OK);
    // Compares pointers, not characters: both calls must return the same stored text.
    EXPECT_EQ(string, name);
    LONG width = 0;
    EXPECT_EQ(info(4)->get_Width(&width), E_NOTIMPL);

    ComPtr<IFieldInfoList> parts;
    ASSERT_EQ(info(3)->get_Fields(&parts), S_OK);
    LONG count = 0;
    ASSERT_EQ(parts->get_Count(&count), S_OK);
    EXPECT_EQ(count, 6);
    ComPtr<IFieldInfo> item;
    // Positions start at 1, so with six parts both 0 and 7 are out of range. Position 3 is the
    // third part, node 3 + 3 = 6.
    EXPECT_EQ(parts->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(parts->get_Item(7, &item), E_FAIL);
    ASSERT_EQ(parts->get_Item(3, &item), S_OK);
    EXPECT_EQ(item.Get(), info(6).Get());
    ComPtr<IFieldInfoList> none;
    // A field without sub-fields returns an empty list and success, not an error, so callers can
    // loop without a special case.
    ASSERT_EQ(info(4)->get_Fields(&none), S_OK);
    ASSERT_EQ(none->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);

    ComPtr<IUnknown> properties;
    ASSERT_EQ(info(3).As<IObjectInfo>()->get_Properties(&properties), S_OK);
    ComPtr<IObjectSequence> sequence;
    ASSERT_EQ(properties.As(&sequence), S_OK);
    ComPtr<IObjectInfo> row;
    // The properties are the same sub-fields as a sequence, also counted from 1: position 6 is
    // node 9.
    ASSERT_EQ(sequence->get_Item(6, &row), S_OK);
    EXPECT_EQ(row.Get(), info(9).As<IObjectInfo>().Get());

    // A list and the descriptions it hands out outlive the catalog's owner.
    root.reset();
    nodes.clear();
    ASSERT_EQ(parts->get_Item(1, &item), S_OK);
    ASSERT_EQ(item->get_Name(&name), S_OK);
    // Cuts the path name after its last dot, which leaves the label of the first name part.
    EXPECT_EQ(text::view(name).substr(text::view(name).rfind(u'.') + 1), get_FixedLabel(0));
}

}  // namespace
