// What a GEDCOM read tells the tree's listeners once its records are in: every feature list of the tree
// reports a reset, so that views over places, occupations and names fetch them anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/gedcom/GedcomReader.h"
#include "TavCore/model/IFeatureCatalog.h"
#include "TavCore/model/IFeatureEvents.h"
#include "TavCore/model/IFeatureList.h"
#include "TavCore/model/IFeatureListCollection.h"
#include "TavCore/tests/tree_fixtures.h"
#include "streams/streams.h"

namespace {

class CResetListener final : public com::ComObject<IFeatureEvents> {
public:
    HRESULT OnFeatureChanged(LONG_PTR, LONG_PTR, IUnknown*) override { return S_OK; }
    HRESULT OnFeaturesReset(IUnknown* source) override {
        sources.push_back(source);
        return S_OK;
    }
    std::vector<IUnknown*> sources;
};

std::vector<IUnknown*> lists_Of(IFamilyTree* tree) {
    ComPtr<IFeatureCatalog> catalog;
    EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&catalog)), S_OK);
    ComPtr<IFeatureListCollection> lists;
    EXPECT_EQ(catalog->get_Lists(&lists), S_OK);
    LONG count = 0;
    EXPECT_EQ(lists->get_Count(&count), S_OK);
    std::vector<IUnknown*> result;
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IFeatureList> list;
        EXPECT_EQ(lists->get_Item(index, &list), S_OK);
        result.push_back(list.Get());
    }
    return result;
}

HRESULT read_Text(IFamilyTree* tree, const std::string& text) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateByteInputStream(&stream, text.data(), ULONG(text.size())), S_OK);
    return core::read_GedcomStream(*coretest::tree_Of(tree), stream.Get(), nullptr);
}

TEST(GedcomReadNotify, EveryFeatureListReportsAResetAfterTheRead) {
    ComPtr<IFamilyTree> tree = coretest::new_Tree();
    auto listener = com::make_object<CResetListener>();
    coretest::advise(tree.Get(), IID_IFeatureEvents, listener.Get());
    ASSERT_EQ(read_Text(tree.Get(),
                        "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Berg/\n1 OCCU Weberin\n"
                        "1 BIRT\n2 PLAC Bonn\n0 TRLR\n"),
              S_OK);
    const std::vector<IUnknown*> lists = lists_Of(tree.Get());
    // Names, occupations and places at least.
    EXPECT_GE(lists.size(), 3u);
    EXPECT_EQ(listener->sources, lists);

    // A text that cannot be read tells nobody anything.
    listener->sources.clear();
    EXPECT_TRUE(FAILED(read_Text(tree.Get(), "")));
    EXPECT_TRUE(listener->sources.empty());
}

}  // namespace
