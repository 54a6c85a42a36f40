// The flat person map of the walks, descendant depths through loops, the depth statistic over a source that
// names a person twice, and the person index read from the tree directly or through any person manager.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/analysis/statistics/CStatisticsTable.h"
#include "TavCore/foundation/PersonFlatMap.h"
#include "TavCore/people/sets/CPersonSet.h"
#include "TavCore/people/walks/PersonSetWalks.h"
#include "TavCore/search/index/CIndex.h"
#include "TavCore/tests/search_fixtures.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/text/text.h"

namespace {

using core::CIndex;
using core::CPerson;
using searchtest::Tree;

IPerson* face(Tree& tree, LONG id) {
    return tree->find_PersonById(id)->person_Face();
}

TEST(PersonFlatMap, KeepsEveryPersonThroughGrowth) {
    // Addresses 8 apart, like heap objects, many more than the first capacity.
    std::vector<char> block(8 * 5000);
    auto person = [&](int i) { return reinterpret_cast<IPerson*>(block.data() + 8 * i); };
    CPersonFlatMap<LONG> map;
    for (int i = 0; i < 5000; ++i)
        EXPECT_TRUE(map.insert(person(i), i).second);
    EXPECT_FALSE(map.insert(person(42), -1).second);
    EXPECT_FALSE(map.insert(nullptr, 1).second);
    EXPECT_EQ(map.size(), 5000u);
    for (int i = 0; i < 5000; ++i)
        ASSERT_NE(map.find(person(i)), nullptr) << i;
    EXPECT_EQ(*map.find(person(42)), 42);
    EXPECT_EQ(map.find(nullptr), nullptr);
    EXPECT_EQ(map.find(reinterpret_cast<IPerson*>(block.data() + 4)), nullptr);
    long sum = 0;
    map.for_Each([&](IPerson*, LONG value) { sum += value; });
    EXPECT_EQ(sum, 4999L * 5000 / 2);
}

// A loop (1 the father of 2, 2 the father of 1) and a line 3 -> 4 -> 5 with 6 the partner of 3.
const char* const kLoopAndLine =
    "0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX M\n0 @I3@ INDI\n1 SEX M\n0 @I4@ INDI\n1 SEX F\n"
    "0 @I5@ INDI\n1 SEX M\n0 @I6@ INDI\n1 SEX F\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
    "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I6@\n1 CHIL @I4@\n0 @F4@ FAM\n1 WIFE @I4@\n1 CHIL @I5@\n";

TEST(DepthTable, LoopsCountZeroAndEveryReachedPersonHasItsDepth) {
    Tree tree;
    searchtest::read_Records(*tree, kLoopAndLine);
    // 2's child 1 is open while 2 is computed: 2 gets 1 + (1 + 0), 1 gets 1 + (1 + 2).
    EXPECT_EQ(compute_Depth(face(tree, 1)), 4);
    EXPECT_EQ(compute_Depth(face(tree, 2)), 4);
    PersonDepthTable depths;
    ASSERT_EQ(compute_DepthTable(&depths, tree.face.Get(), nullptr), S_OK);
    struct Case {
        LONG id;
        LONG depth;
    };
    // Started from 1 first (tree order), 2 is reached inside 1's loop; 6 has its own family with 3.
    for (Case c : {Case{1, 4}, Case{2, 2}, Case{3, 5}, Case{4, 3}, Case{5, 1}, Case{6, 5}}) {
        const LONG* depth = depths.find(face(tree, c.id));
        ASSERT_NE(depth, nullptr) << c.id;
        EXPECT_EQ(*depth, c.depth) << c.id;
    }
    PersonDepthMap map;
    ASSERT_EQ(compute_DepthMap(&map, tree.face.Get(), nullptr), S_OK);
    EXPECT_EQ(map.size(), depths.size());
    depths.for_Each([&](IPerson* person, LONG depth) { EXPECT_EQ(map[person], depth); });
}

TEST(DepthTable, StatisticPlacesAPersonNamedTwiceOnce) {
    Tree tree;
    searchtest::read_Records(*tree, kLoopAndLine);
    // A source of 4 alone, its person list then naming 4 twice; 5 is reached from 4.
    PersonHashSet start{face(tree, 4)};
    ComPtr<IPersonManager> source;
    ASSERT_EQ(copy_PersonSetObject(&source, start), S_OK);
    CStatisticsTable table;
    ASSERT_TRUE(table.set_Kind(6, source.Get(), CProgress(nullptr)));
    table.persons_.push_back(table.persons_.front());
    ASSERT_TRUE(table.set_Kind(6, source.Get(), CProgress(nullptr)));
    ASSERT_EQ(table.rows_, 2);
    EXPECT_EQ(table.rowLabels_, (std::vector<std::u16string>{u"1", u"3"}));
    EXPECT_EQ(table.value(0, 0), 1);
    EXPECT_EQ(table.value(0, 1), 1);
    ASSERT_EQ(table.cell(0, 1).size(), 1u);
    EXPECT_EQ(table.cell(0, 1).front().person.Get(), face(tree, 4));
    EXPECT_EQ(table.cell(0, 0).front().person.Get(), face(tree, 5));
}

// A person manager that is neither the tree nor one of its lists: the index reads it through its collection.
class CForeignManager final : public com::ComObject<IPersonManager> {
public:
    explicit CForeignManager(IFamilyTree* tree) : tree_(tree) {}
    HRESULT get_Persons(IObjectCollection** out) override {
        ComPtr<IPersonManager> all;
        HRESULT hr = tree_.As(&all);
        return FAILED(hr) ? hr : all->get_Persons(out);
    }

private:
    ComPtr<IFamilyTree> tree_;
};

struct Entry {
    std::u16string text;
    std::vector<LONG> ids;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries_Of(const CIndex& index) {
    std::vector<Entry> entries;
    for (int i = 0; i < index.count(); ++i) {
        Entry entry{index.entry(i).text, {}};
        for (CPerson* person : index.entry(i).persons)
            entry.ids.push_back(person->id());
        entries.push_back(entry);
    }
    return entries;
}

TEST(IndexSources, TreeAndForeignManagerGiveTheSameEntriesInCaseBlindOrder) {
    // Surnames from a few stems in random letter case, some behind a skipped prefix, some with umlauts.
    const std::vector<std::u16string> stems = {u"Busch", u"busch_", u"Müller", u"Velde", u"Ab",
                                               u"AB",    u"a",      u"Zorn",   u"Öhler", u"_x"};
    const std::vector<std::u16string> prefixes = {u"", u"", u"von ", u"VAN DE ", u"de l'", u"d'"};
    std::mt19937 random(7);
    std::string records;
    for (int id = 1; id <= 300; ++id) {
        std::u16string surname = prefixes[random() % prefixes.size()] + stems[random() % stems.size()];
        for (char16_t& c : surname)
            if (random() % 2) c = text::to_Upper(c);
        records += "0 @I" + std::to_string(id) + "@ INDI\n1 NAME Hans /" + text::to_Utf8(surname) + "/\n";
    }
    Tree tree;
    searchtest::read_Records(*tree, records);
    auto foreign = com::make_object<CForeignManager>(tree.face.Get());
    for (LONG kind : {3, 4, 16}) {
        CIndex direct, read;
        ASSERT_TRUE(direct.build(kind, tree.face.Get(), nullptr)) << kind;
        ASSERT_TRUE(read.build(kind, static_cast<IPersonManager*>(foreign.Get()), nullptr)) << kind;
        EXPECT_EQ(direct.persons().count(), 300) << kind;
        EXPECT_EQ(entries_Of(direct), entries_Of(read)) << kind;
        for (int i = 1; i < direct.count(); ++i)
            EXPECT_LT(text::compare_NoCase(text::view(direct.entry(i - 1).sort_Key()),
                                           text::view(direct.entry(i).sort_Key())),
                      0)
                << kind << " " << i;
    }
    // Equal keys share the entry named by the last person of the tree that has the key.
    CIndex surnames;
    ASSERT_TRUE(surnames.build(3, tree.face.Get(), nullptr));
    for (int i = 0; i < surnames.count(); ++i) {
        const core::CIndexEntry& entry = surnames.entry(i);
        const LONG last = entry.persons[entry.persons.count() - 1]->id();
        EXPECT_EQ(entry.text, text::view(tree->find_PersonById(last)->name().get_Surname())) << i;
    }
}

}  // namespace
