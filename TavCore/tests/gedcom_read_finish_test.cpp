// What a GEDCOM read does once its records are in: every feature list of the tree reports a reset to the
// tree's listeners, and linking numbers the persons it makes without clashes, the list sorted by number.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureEvents.h"
#include "model/IFeatureList.h"
#include "model/IFeatureListCollection.h"
#include "platform/text/text.h"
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

// Numbers at the top: the persons linking makes take the lowest gaps, each its own. A pointer to a missing
// record gets a free number first; the partners families lack come after, in the families' file order, so a
// second read of the saved file numbers them alike.
TEST(GedcomReadFinish, PersonsMadeWhileLinkingTakeFreeNumbersInOrder) {
    ComPtr<IFamilyTree> face = coretest::new_Tree();
    ASSERT_EQ(read_Text(face.Get(),
                        "0 HEAD\n0 @I2147483647@ INDI\n0 @I1@ INDI\n0 @F1@ FAM\n1 WIFE @I1@\n"
                        "0 @F2@ FAM\n1 HUSB @X1@\n0 @F3@ FAM\n1 MARR\n0 TRLR\n"),
              S_OK);
    core::CFamilyTree& tree = *coretest::tree_Of(face.Get());
    std::vector<LONG> numbers;
    for (const core::CPerson* person : tree.persons())
        numbers.push_back(person->id());
    EXPECT_EQ(numbers, (std::vector<LONG>{1, 2, 3, 4, 5, 6, std::numeric_limits<LONG>::max()}));
    for (LONG number : numbers)
        EXPECT_EQ(tree.find_PersonById(number)->id(), number);
    const core::CFamily* f2 = tree.families()[1];
    EXPECT_EQ(f2->husband()->id(), 2);
    EXPECT_EQ(f2->husband()->sex(), 1);
    EXPECT_EQ(text::to_Utf8(text::view(f2->wife()->name().get_GivenName())), "Person4");
    EXPECT_EQ(text::to_Utf8(text::view(tree.families()[0]->husband()->name().get_GivenName())), "Person3");
}

// Persons whose xrefs hold no plain number take the hashes of their xrefs, which the read digests all at
// once: each the number parse_XrefId gives its xref, whatever the xref's length, decimal xrefs among them.
TEST(GedcomReadFinish, PersonsOfXrefsWithoutNumbersTakeTheirXrefsHashes) {
    std::string file = "0 HEAD\n1 CHAR UTF-8\n";
    std::vector<std::u16string> xrefs;
    for (int i = 0; i < 40; ++i) {
        std::string xref = i % 4 == 0   ? "@I" + std::to_string(i + 1) + "@"
                           : i % 4 == 1 ? "@I" + std::to_string(i) + "_0@"
                           : i % 4 == 2 ? "@P" + std::string(std::size_t(i * 3), 'x') + "@"
                                        : "@X" + std::to_string(i) + "\xc3\xa9@";
        xrefs.push_back(text::from_Utf8(xref));
        file += "0 " + xref + " INDI\n1 NAME N" + std::to_string(i) + " /S/\n";
    }
    file += "0 TRLR\n";
    ComPtr<IFamilyTree> face = coretest::new_Tree();
    ASSERT_EQ(read_Text(face.Get(), file), S_OK);
    core::CFamilyTree& tree = *coretest::tree_Of(face.Get());
    ASSERT_EQ(tree.persons().count(), 40);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const core::CPerson* person = tree.find_PersonById(core::parse_XrefId(xrefs[std::size_t(i)].c_str()));
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(text::to_Utf8(text::view(person->name().get_GivenName())), "N" + std::to_string(i));
    }
}

}  // namespace
