// The use counter of a tree's shared features as the holders keep it: after an open it tells how many name
// parts hold each name; it follows every assignment, a deletion and its undo, and a kept copy of the person
// editor does not count. A rename for every holder is one undo step.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/editing/undo/CPersonEditUnit.h"
#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/record/features/CFeatureCatalog.h"
#include "TavCore/record/values/CNameParts.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IEnumFeatures.h"
#include "model/IFamily.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureCollection.h"
#include "model/IFeatureList.h"
#include "model/IFeatureListCollection.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/bstr.h"
#include "platform/com/undo.h"
#include "platform/text/text.h"

namespace {

using core::CPerson;

// The counter as the change-feature dialog reads it: add_Use gives the count before, the use goes again.
LONG uses_Of(IFeature* feature) {
    const LONG uses = feature->add_Use();
    feature->remove_Use();
    return uses;
}

class FeatureUses : public ::testing::Test {
protected:
    void SetUp() override {
        treeFace_ = coretest::open_Tree(TAV_TESTDATA "/gedcom/kennedy.ged");
        ASSERT_NE(treeFace_, nullptr);
        tree_ = coretest::tree_Of(treeFace_.Get());
        ASSERT_EQ(treeFace_.As(&catalog_), S_OK);
        ASSERT_EQ(share_UndoManager(treeFace_.Get(), &undo_), S_OK);
    }
    ComPtr<IFeatureList> list(LONG kind) {
        ComPtr<IFeatureList> list;
        EXPECT_EQ(catalog_->get_List(kind, &list), S_OK);
        return list;
    }
    // The feature of exactly that given name; null when the list has none.
    ComPtr<IFeature> given(const char16_t* text) {
        ComPtr<IFeature> feature;
        return list(0)->find_Feature(text, &feature) == S_OK ? feature : nullptr;
    }
    // The name parts of the tree's persons that hold the feature.
    int holders_Of(IFeature* feature) {
        int holders = 0;
        for (CPerson* person : tree_->persons())
            person->name().visit_Parts([&](IFeature* part) { holders += part == feature ? 1 : 0; });
        return holders;
    }
    CPerson* first_Holder(IFeature* feature) {
        for (CPerson* person : tree_->persons())
            if (std::u16string(person->name().get_GivenName()) == text_Of(feature)) return person;
        return nullptr;
    }
    static std::u16string text_Of(IFeature* feature) {
        const char16_t* text = nullptr;
        return feature && SUCCEEDED(feature->get_Text(&text)) && text ? text : u"";
    }

    ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    ComPtr<IFeatureCatalog> catalog_;
    ComPtr<IUndoManager> undo_;
};

TEST_F(FeatureUses, AnOpenedFileCountsEveryNameByTheNamePartsThatHoldIt) {
    int names = 0;
    for (LONG kind : {0, 1}) {
        ComPtr<IFeatureCollection> features;
        ASSERT_EQ(list(kind)->get_Features(&features), S_OK);
        for (com::CursorOf<IFeatureCollection> at(features.Get()); !at.at_End(); at.advance(), ++names)
            EXPECT_EQ(uses_Of(at.get()), holders_Of(at.get())) << text::to_Utf8(text_Of(at.get()));
    }
    EXPECT_GT(names, 100);
    const ComPtr<IFeature> bridget = given(u"Bridget");
    ASSERT_NE(bridget, nullptr);
    EXPECT_GE(uses_Of(bridget.Get()), 1);
}

// A new name for one person, the person's deletion and its undo, and the person editor's kept records.
TEST_F(FeatureUses, TheCountFollowsAssignmentsDeletionsAndTheirUndo) {
    const ComPtr<IFeature> bridget = given(u"Bridget");
    ASSERT_NE(bridget, nullptr);
    const LONG holders = uses_Of(bridget.Get());
    CPerson* person = first_Holder(bridget.Get());
    ASSERT_NE(person, nullptr);

    ASSERT_EQ(person->name().set_GivenName(u"Zacharias", catalog_.Get()), S_OK);
    const ComPtr<IFeature> zacharias = given(u"Zacharias");
    ASSERT_NE(zacharias, nullptr);
    EXPECT_EQ(uses_Of(bridget.Get()), holders - 1);
    EXPECT_EQ(uses_Of(zacharias.Get()), 1);
    ASSERT_EQ(person->name().set_GivenName(u"Bridget", catalog_.Get()), S_OK);
    EXPECT_EQ(uses_Of(bridget.Get()), holders);
    EXPECT_EQ(uses_Of(zacharias.Get()), 0);

    // The editor's kept records and an edit it records hold no use; undo and redo move the use.
    {
        CPersonEditSession session(treeFace_.Get(), *person);
        EXPECT_EQ(uses_Of(bridget.Get()), holders) << "the editor's kept records count as a holder";
        ASSERT_EQ(person->name().set_GivenName(u"Zacharias", catalog_.Get()), S_OK);
        ASSERT_EQ(session.commit(), S_OK);
    }
    EXPECT_EQ(uses_Of(bridget.Get()), holders - 1);
    ASSERT_EQ(undo_->undo_To(nullptr), S_OK);
    EXPECT_EQ(uses_Of(bridget.Get()), holders);
    EXPECT_EQ(uses_Of(zacharias.Get()), 0);
    ASSERT_EQ(undo_->redo_To(nullptr), S_OK);
    EXPECT_EQ(uses_Of(zacharias.Get()), 1);
    ASSERT_EQ(undo_->undo_To(nullptr), S_OK);

    // A deleted person, kept for undo, holds no use until the undo brings it back.
    ComPtr<IFamily> root;
    ASSERT_EQ(treeFace_.As(&root), S_OK);
    ASSERT_EQ(root->del_Child(person->person_Face()), S_OK);
    EXPECT_EQ(uses_Of(bridget.Get()), holders - 1);
    ASSERT_EQ(undo_->undo_To(nullptr), S_OK);
    EXPECT_EQ(uses_Of(bridget.Get()), holders);
    ASSERT_EQ(undo_->redo_To(nullptr), S_OK);
    EXPECT_EQ(uses_Of(bridget.Get()), holders - 1);
}

TEST_F(FeatureUses, ARenameForEveryHolderIsOneUndoStep) {
    const ComPtr<IFeature> bridget = given(u"Bridget");
    ASSERT_NE(bridget, nullptr);
    const LONG holders = uses_Of(bridget.Get());
    LONG steps = 0;
    ASSERT_EQ(undo_->get_UndoCount(&steps), S_OK);

    ASSERT_EQ(list(0)->rename_Feature(u"Zacharias", bridget.Get()), S_OK);
    LONG now = 0;
    ASSERT_EQ(undo_->get_UndoCount(&now), S_OK);
    ASSERT_EQ(now, steps + 1);
    ComPtr<IOleUndoManager> ole;
    ASSERT_EQ(undo_.As(&ole), S_OK);
    BSTR description = nullptr;
    ASSERT_EQ(ole->GetLastUndoDescription(&description), S_OK);
    const std::string said = text::to_Utf8(description);
    SysFreeString(description);
    EXPECT_NE(said.find("Bridget"), std::string::npos) << said;
    EXPECT_NE(said.find("Zacharias"), std::string::npos) << said;

    ASSERT_EQ(undo_->undo_To(nullptr), S_OK);
    EXPECT_EQ(text_Of(bridget.Get()), u"Bridget");
    EXPECT_EQ(given(u"Bridget"), bridget);
    EXPECT_EQ(given(u"Zacharias"), nullptr);
    EXPECT_EQ(holders_Of(bridget.Get()), holders);
    ASSERT_EQ(undo_->redo_To(nullptr), S_OK);
    EXPECT_EQ(text_Of(bridget.Get()), u"Zacharias");
    EXPECT_EQ(given(u"Zacharias"), bridget);
    // The undo and the redo are no new steps.
    ASSERT_EQ(undo_->get_UndoCount(&now), S_OK);
    EXPECT_EQ(now, steps + 1);
}

// References a feature holds: one more and one less again.
ULONG references_Of(IFeature* feature) {
    feature->AddRef();
    return feature->Release();
}

// A slot that takes over the reference a getter handed out holds it as its own, counts the use as an
// assignment does, and lets it go for the shared empty feature.
TEST(FeatureSlots, AnAdoptedReferenceBecomesTheSlotsOwn) {
    ComPtr<IFeature> maria;
    ASSERT_EQ(create_TextValue(u"Maria", &maria), S_OK);
    {
        FeatureUse slot;
        maria->AddRef();
        slot.adopt(maria.Get());
        EXPECT_EQ(slot.Get(), maria.Get());
        EXPECT_EQ(references_Of(maria.Get()), 2u);
        EXPECT_EQ(uses_Of(maria.Get()), 1);
        // Its own feature again: still one reference and one use.
        maria->AddRef();
        slot.adopt(maria.Get());
        EXPECT_EQ(references_Of(maria.Get()), 2u);
        EXPECT_EQ(uses_Of(maria.Get()), 1);
        slot.adopt(get_EmptyFeature());
        EXPECT_EQ(slot.Get(), get_EmptyFeature());
        EXPECT_EQ(references_Of(maria.Get()), 1u);
        EXPECT_EQ(uses_Of(maria.Get()), 0);
        slot.set_Counted(false);
        maria->AddRef();
        slot.adopt(maria.Get());
        EXPECT_EQ(uses_Of(maria.Get()), 0) << "a slot that is not counted counts no use";
        EXPECT_EQ(references_Of(maria.Get()), 2u);
    }
    EXPECT_EQ(references_Of(maria.Get()), 1u);
}

// The empty text is stored without asking the list for it, and the catalog still makes the list.
TEST(FeatureSlots, AnEmptyTextStoresTheSharedEmptyFeatureAndMakesTheList) {
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(core::new_FeatureCatalog(nullptr, &unknown), S_OK);
    ComPtr<IFeatureCatalog> catalog;
    ASSERT_EQ(unknown.As(&catalog), S_OK);
    const auto lists = [&] {
        ComPtr<IFeatureListCollection> all;
        EXPECT_EQ(catalog->get_Lists(&all), S_OK);
        LONG count = -1;
        EXPECT_EQ(all->get_Count(&count), S_OK);
        return count;
    };
    CNameParts parts;
    ASSERT_EQ(parts.set_Surname(u"Bonn", catalog.Get()), S_OK);
    ComPtr<IFeature> bonn;
    ASSERT_EQ(parts.get_SurnamePart(&bonn), S_OK);
    EXPECT_EQ(std::u16string(parts.get_Surname()), u"Bonn");
    EXPECT_EQ(uses_Of(bonn.Get()), 1);
    EXPECT_EQ(lists(), 1);
    ASSERT_EQ(parts.set_Title(u"", catalog.Get()), S_OK);
    EXPECT_EQ(lists(), 2);
    for (const char16_t* empty : {u"", static_cast<const char16_t*>(nullptr)}) {
        ASSERT_EQ(parts.set_Surname(empty, catalog.Get()), S_OK);
        ComPtr<IFeature> part;
        ASSERT_EQ(parts.get_SurnamePart(&part), S_OK);
        EXPECT_EQ(part.Get(), get_EmptyFeature());
        EXPECT_EQ(uses_Of(bonn.Get()), 0);
        ASSERT_EQ(parts.set_Surname(u"Bonn", catalog.Get()), S_OK);
        EXPECT_EQ(uses_Of(bonn.Get()), 1);
    }
    EXPECT_EQ(references_Of(bonn.Get()), 3u) << "the list, the name part and ours";
}

}  // namespace
