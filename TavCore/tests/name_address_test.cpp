// Name parts and person addresses over a feature catalog: shared features, the two name forms, address
// slots with selection, pruning and copies.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/features/CFeatureCatalog.h"
#include "TavCore/model/IFeature.h"
#include "TavCore/model/IFeatureCatalog.h"
#include "TavCore/values/CAddressSlots.h"
#include "TavCore/values/CNameParts.h"
#include "TavCore/values/CTextValue.h"

namespace {

class ValuesOnCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(core::new_FeatureCatalog(nullptr, &unknown), S_OK);
        ASSERT_EQ(unknown->QueryInterface(IID_PPV_ARGS(&catalog_)), S_OK);
    }
    ComPtr<IFeatureCatalog> catalog_;
};

IFeature* part(HRESULT (CNameParts::*get)(IFeature**), CNameParts& name) {
    ComPtr<IFeature> feature;
    EXPECT_EQ((name.*get)(&feature), S_OK);
    return feature.Get();  // the name keeps it alive
}

}  // namespace

TEST_F(ValuesOnCatalog, NamePartsShareFeaturesAndFormat) {
    CNameParts empty;
    EXPECT_FALSE(empty.is_Set());
    EXPECT_EQ(std::u16string(empty.get_FullName()), u"");
    EXPECT_EQ(std::u16string(empty.format()), u"");
    EXPECT_EQ(part(&CNameParts::get_TitlePart, empty), get_EmptyFeature());

    CNameParts anna, other;
    ASSERT_EQ(anna.set_SurnamePrefix(u"van", catalog_.Get()), S_OK);
    ASSERT_EQ(anna.set_Surname(u"Berg", catalog_.Get()), S_OK);
    EXPECT_TRUE(anna.is_Set());
    EXPECT_EQ(std::u16string(anna.format()), u"van Berg");
    EXPECT_EQ(std::u16string(anna.get_FullName()), u"van Berg");

    // Given names and nicknames come from one list: the same text is one object.
    ASSERT_EQ(anna.set_GivenName(u"Anna", catalog_.Get()), S_OK);
    ASSERT_EQ(other.set_Nickname(u"Anna", catalog_.Get()), S_OK);
    EXPECT_EQ(part(&CNameParts::get_GivenNamePart, anna), part(&CNameParts::get_NicknamePart, other));
    ASSERT_EQ(anna.set_NameSuffix(u"jr.", catalog_.Get()), S_OK);
    ASSERT_EQ(anna.set_Title(u"Dr.", catalog_.Get()), S_OK);
    EXPECT_EQ(std::u16string(anna.get_FullName()), u"Anna van Berg jr.");
    EXPECT_EQ(std::u16string(anna.format()), u"van Berg jr.");
    EXPECT_EQ(std::u16string(anna.get_Title()), u"Dr.");

    // A copy shares the parts; clearing every part makes the name unset again.
    CNameParts copy(anna);
    EXPECT_EQ(part(&CNameParts::get_SurnamePart, copy), part(&CNameParts::get_SurnamePart, anna));
    other = anna;
    EXPECT_EQ(part(&CNameParts::get_TitlePart, other), part(&CNameParts::get_TitlePart, anna));
    for (auto set : {&CNameParts::set_GivenName, &CNameParts::set_Nickname, &CNameParts::set_Surname,
                     &CNameParts::set_SurnamePrefix, &CNameParts::set_NameSuffix, &CNameParts::set_Title})
        (copy.*set)(u"", catalog_.Get());
    EXPECT_FALSE(copy.is_Set());
    EXPECT_EQ(part(&CNameParts::get_SurnamePart, copy), get_EmptyFeature());
    EXPECT_TRUE(anna.is_Set());
}

TEST_F(ValuesOnCatalog, AddressSlotsSelectPruneAndCopy) {
    CAddressSlots slots;
    ASSERT_NE(slots.current(), nullptr);
    EXPECT_EQ(slots.current()->get_Kind(), 0);
    EXPECT_EQ(slots.find(1), nullptr);
    EXPECT_TRUE(slots.current()->is_Empty());

    // A business address with only a city is content and survives pruning; an empty other one does not.
    ASSERT_TRUE(slots.select(2));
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
    copy.find(1)->put_Street(u"Hauptstraße 1");
    EXPECT_FALSE(copy.find(1)->equals(*slots.find(1)));
    EXPECT_TRUE(slots.find(1)->equals(*slots.find(1)));

    CAddressSlots fresh;
    fresh = copy;
    EXPECT_EQ(std::u16string(fresh.find(1)->get_Street()), u"Hauptstraße 1");
    copy = CAddressSlots();
    EXPECT_EQ(copy.find(1), nullptr);
    EXPECT_EQ(copy.current()->get_Kind(), 0);
    EXPECT_EQ(std::u16string(fresh.find(1)->get_KindName()), u"geschäftlich");
}
