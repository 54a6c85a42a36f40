// Name parts and person addresses over a feature catalog: shared features, the two name forms, address
// slots with selection, pruning and copies.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/record/features/CFeatureCatalog.h"
#include "TavCore/record/values/CAddressSet.h"
#include "TavCore/record/values/CAddressSlots.h"
#include "TavCore/record/values/CAddressValue.h"
#include "TavCore/record/values/CNameParts.h"
#include "TavCore/record/values/CTextValue.h"
#include "model/IAddressList.h"
#include "model/IAddressSet.h"
#include "model/ICopyTo.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "model/IObjectInfo.h"
#include "platform/gdi/IDisplayImage.h"

namespace {

// Exercises name parts and address slots first as plain values, then through the COM objects that
// wrap them. Texts such as surnames and cities are stored as features of a catalog, so the tests
// often compare object pointers to show that equal texts share one feature. The address list and
// the address set work directly on the slots they are given: what a test writes through an address
// object can be read from the slots, and the other way round. The slots are declared before the
// objects over them and so outlive them.
class ValuesOnCatalog : public ::testing::Test {
protected:
    // Runs before each test with a fresh fixture, so no feature carries over from one test to the
    // next. A failed assertion here keeps the test body from running with a null catalog.
    void SetUp() override {
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(core::new_FeatureCatalog(nullptr, &unknown), S_OK);
        ASSERT_EQ(unknown->QueryInterface(IID_PPV_ARGS(&catalog_)), S_OK);
    }
    // Passed to the setters that turn a text into a shared feature; setters for plain texts, such
    // as put_Street, do without it.
    ComPtr<IFeatureCatalog> catalog_;
};

// Calls whichever part getter is passed in and returns the bare pointer, after the local reference
// is released. Use the result for identity checks while the name still holds that part.
IFeature* part(HRESULT (CNameParts::*get)(IFeature**), CNameParts& name) {
    ComPtr<IFeature> feature;
    EXPECT_EQ((name.*get)(&feature), S_OK);
    return feature.Get();  // the name keeps it alive
}

TEST_F(ValuesOnCatalog, NamePartsShareFeaturesAndFormat) {
    CNameParts empty;
    EXPECT_FALSE(empty.is_Set());
    EXPECT_EQ(std::u16string(empty.get_FullName()), u"");
    EXPECT_EQ(std::u16string(empty.format()), u"");
    // An unset part is not null: its getter succeeds and gives the one shared empty feature.
    EXPECT_EQ(part(&CNameParts::get_TitlePart, empty), get_EmptyFeature());

    CNameParts anna, other;
    ASSERT_EQ(anna.set_SurnamePrefix(u"van", catalog_.Get()), S_OK);
    ASSERT_EQ(anna.set_Surname(u"Berg", catalog_.Get()), S_OK);
    EXPECT_TRUE(anna.is_Set());
    // Prefix and surname are joined with one blank, and the parts not yet set leave no blanks
    // behind.
    EXPECT_EQ(std::u16string(anna.format()), u"van Berg");
    EXPECT_EQ(std::u16string(anna.get_FullName()), u"van Berg");

    // Given names and nicknames come from one list: the same text is one object.
    ASSERT_EQ(anna.set_GivenName(u"Anna", catalog_.Get()), S_OK);
    ASSERT_EQ(other.set_Nickname(u"Anna", catalog_.Get()), S_OK);
    // Compares pointers, not texts: a given name of one person and a nickname of another lead to
    // the same feature.
    EXPECT_EQ(part(&CNameParts::get_GivenNamePart, anna), part(&CNameParts::get_NicknamePart, other));
    ASSERT_EQ(anna.set_NameSuffix(u"jr.", catalog_.Get()), S_OK);
    ASSERT_EQ(anna.set_Title(u"Dr.", catalog_.Get()), S_OK);
    // The full name starts with the given name, while format leaves it out: "Anna van Berg jr."
    // against "van Berg jr.". The title appears in neither and has to be read on its own.
    EXPECT_EQ(std::u16string(anna.get_FullName()), u"Anna van Berg jr.");
    EXPECT_EQ(std::u16string(anna.format()), u"van Berg jr.");
    EXPECT_EQ(std::u16string(anna.get_Title()), u"Dr.");

    // A copy shares the parts; clearing every part makes the name unset again.
    CNameParts copy(anna);
    EXPECT_EQ(part(&CNameParts::get_SurnamePart, copy), part(&CNameParts::get_SurnamePart, anna));
    // Until now this name held only a nickname, so the title found in it next must have come from
    // the assignment.
    other = anna;
    EXPECT_EQ(part(&CNameParts::get_TitlePart, other), part(&CNameParts::get_TitlePart, anna));
    // The six setters have one signature, which lets the braced list deduce a single member
    // pointer type. An empty text clears a part.
    for (auto set : {&CNameParts::set_GivenName, &CNameParts::set_Nickname, &CNameParts::set_Surname,
                     &CNameParts::set_SurnamePrefix, &CNameParts::set_NameSuffix, &CNameParts::set_Title})
        (copy.*set)(u"", catalog_.Get());
    EXPECT_FALSE(copy.is_Set());
    EXPECT_EQ(part(&CNameParts::get_SurnamePart, copy), get_EmptyFeature());
    // Clearing the copy only changed which features the copy refers to; the source keeps its own
    // references.
    EXPECT_TRUE(anna.is_Set());
}

TEST_F(ValuesOnCatalog, AddressSlotsSelectPruneAndCopy) {
    CAddressSlots slots;
    // New slots already have a current address, of kind 0 and empty. Other kinds do not exist
    // until they are selected, so find gives null for them.
    ASSERT_NE(slots.current(), nullptr);
    EXPECT_EQ(slots.current()->get_Kind(), 0);
    EXPECT_EQ(slots.find(1), nullptr);
    EXPECT_TRUE(slots.current()->is_Empty());

    // A business address with only a city is content and survives pruning; an empty other one does not.
    ASSERT_TRUE(slots.select(2));
    // Selecting makes a missing kind and makes it current. Kind 1 is selected last, so the city
    // goes there and kind 2 stays empty.
    ASSERT_TRUE(slots.select(1));
    ASSERT_EQ(slots.current()->set_City(u"Berlin", catalog_.Get()), S_OK);
    EXPECT_FALSE(slots.current()->is_Empty());
    slots.prune();
    EXPECT_NE(slots.find(1), nullptr);
    EXPECT_EQ(slots.find(2), nullptr);
    EXPECT_EQ(slots.find(0), nullptr);  // empty and not current

    // Three kinds fill the slots; a fourth is refused and changes nothing.
    ASSERT_TRUE(slots.select(0));
    ASSERT_TRUE(slots.select(2));
    EXPECT_FALSE(slots.select(3));
    EXPECT_EQ(slots.current()->get_Kind(), 2);

    // Copies are deep and equal: the same city object, the kind not compared.
    CAddressSlots copy(slots);
    ASSERT_NE(copy.find(1), slots.find(1));
    EXPECT_TRUE(copy.find(1)->equals(*slots.find(1)));
    EXPECT_EQ(std::u16string(copy.find(1)->get_City()), u"Berlin");
    // Changing the street in the copy must leave the original alone, which the comparison after it
    // shows: the two were equal a moment ago.
    copy.find(1)->put_Street(u"Hauptstraße 1");
    EXPECT_FALSE(copy.find(1)->equals(*slots.find(1)));
    EXPECT_TRUE(slots.find(1)->equals(*slots.find(1)));

    CAddressSlots fresh;
    fresh = copy;
    EXPECT_EQ(std::u16string(fresh.find(1)->get_Street()), u"Hauptstraße 1");
    // Assigning new slots drops the business address and brings back the empty kind 0 as current.
    // The copy made just before, fresh, must not notice, and its kind is still read at the end.
    copy = CAddressSlots();
    EXPECT_EQ(copy.find(1), nullptr);
    EXPECT_EQ(copy.current()->get_Kind(), 0);
    EXPECT_EQ(std::u16string(fresh.find(1)->get_KindName()), u"geschäftlich");
}

namespace {

// Reads an object's text through IStringable. A null text becomes "(null)", so it cannot pass for
// an empty one. The checks are EXPECT because the ASSERT macros need a function that returns void.
std::u16string string_Of(IUnknown* object) {
    ComPtr<IStringable> text;
    const char16_t* value = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    EXPECT_EQ(text->get_String(&value), S_OK);
    return value ? value : u"(null)";
}

}  // namespace

TEST_F(ValuesOnCatalog, AddressObjectsReadWriteAndCopyInPlace) {
    CAddressSlots slots;
    ComPtr<IAddressList> list;
    ASSERT_EQ(get_AddressList(&slots, catalog_.Get(), &list), S_OK);
    // The three kinds, made where missing, in order.
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    ASSERT_EQ(count, 3);
    ComPtr<IAddress> home, business, beyond;
    // Positions start at 1 while kinds start at 0: item 1 is kind 0, item 2 is kind 1, and item 4
    // lies past the end.
    ASSERT_EQ(list->get_Item(1, &home), S_OK);
    ASSERT_EQ(list->get_Item(2, &business), S_OK);
    EXPECT_EQ(list->get_Item(4, &beyond), E_FAIL);
    LONG kind = -1;
    business->get_Kind(&kind);
    EXPECT_EQ(kind, 1);

    // The answer is in the result code: S_OK means empty and E_FAIL means there is content, so
    // E_FAIL is no error here.
    EXPECT_EQ(home->is_Empty(), S_OK);
    EXPECT_EQ(string_Of(home.Get()), u"");
    ASSERT_EQ(home->put_PostCode(u"10115"), S_OK);
    ASSERT_EQ(home->put_City(u"Berlin"), S_OK);
    EXPECT_EQ(home->is_Empty(), E_FAIL);
    // The comma after the city is written even without a country.
    EXPECT_EQ(string_Of(home.Get()), u"10115 Berlin,");
    ASSERT_EQ(home->put_Street(u"Hauptstraße 1"), S_OK);
    ASSERT_EQ(home->put_Country(u"Deutschland"), S_OK);
    ASSERT_EQ(home->put_Phone(u"030 1234"), S_OK);
    // The street is followed by a comma and a blank, the country comes straight after the city's
    // comma, and the phone number is left out.
    EXPECT_EQ(string_Of(home.Get()), u"Hauptstraße 1, 10115 Berlin,Deutschland");

    // The city is the catalog's place feature, and the list is the place list.
    ComPtr<IFeature> city;
    ComPtr<IFeatureList> places;
    ASSERT_EQ(home->get_City(&city, &places), S_OK);
    ComPtr<IFeature> berlin;
    ASSERT_EQ(places->get_Feature(u"Berlin", &berlin), S_OK);
    EXPECT_EQ(city.Get(), berlin.Get());

    // Copying keeps the target's kind and fills its fields.
    ComPtr<ICopyTo> copy;
    ASSERT_EQ(home->QueryInterface(IID_PPV_ARGS(&copy)), S_OK);
    ASSERT_EQ(copy->copy_To(business.Get()), S_OK);
    business->get_Kind(&kind);
    // The source is kind 0, so a kind of 1 shows that the target kept its own.
    EXPECT_EQ(kind, 1);
    const char16_t* phone = nullptr;
    business->get_Phone(&phone);
    EXPECT_EQ(std::u16string(phone), u"030 1234");
    EXPECT_EQ(copy->copy_To(nullptr), E_INVALIDARG);
}

TEST_F(ValuesOnCatalog, AddressSetsGiveWhatIsThereAndCopyEveryKind) {
    CAddressSlots slots, other;
    ComPtr<IAddressSet> set, target;
    ASSERT_EQ(create_AddressSet(&slots, catalog_.Get(), &set), S_OK);
    ASSERT_EQ(create_AddressSet(&other, catalog_.Get(), &target), S_OK);
    ComPtr<IAddress> address;
    // Only kind 0 exists so far. The set refuses a missing kind and does not make it, unlike the
    // address list.
    EXPECT_EQ(set->get_Address(1, &address), E_FAIL);
    EXPECT_EQ(address.Get(), nullptr);
    EXPECT_EQ(slots.find(1), nullptr);  // asking made nothing
    EXPECT_EQ(string_Of(set.Get()), u"");

    ASSERT_TRUE(slots.select(1));
    slots.current()->set_City(u"Hamburg", catalog_.Get());
    // The argument is the kind, not a position counted from 1 as in the list.
    ASSERT_EQ(set->get_Address(0, &address), S_OK);
    address->put_City(u"Berlin");
    // Each address gives its city and a comma, and the set joins them with a comma and a blank:
    // "Berlin," and "Hamburg," become "Berlin,, Hamburg,".
    EXPECT_EQ(string_Of(set.Get()), u"Berlin,, Hamburg,");

    // The target lacks the business kind: the copy makes it there.
    ComPtr<ICopyTo> copy;
    ASSERT_EQ(set->QueryInterface(IID_PPV_ARGS(&copy)), S_OK);
    ASSERT_EQ(copy->copy_To(target.Get()), S_OK);
    // Looked up in the slots behind the target, since these are what the copy has to fill.
    ASSERT_NE(other.find(1), nullptr);
    EXPECT_EQ(std::u16string(other.find(1)->get_City()), u"Hamburg");
    EXPECT_EQ(std::u16string(other.find(0)->get_City()), u"Berlin");

    const char16_t* kind = nullptr;
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(set->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    ASSERT_EQ(info->get_Caption(&kind, nullptr), S_OK);
    EXPECT_EQ(std::u16string(kind), u"Adressen");
    ComPtr<IDisplayImage> icon;
    EXPECT_EQ(set->get_Icon(&icon), S_OK);
}

}  // namespace
