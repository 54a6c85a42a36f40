// The table of records by xref: growth past its first size, a repeated xref, xrefs it does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/formats/gedcom/CXrefIndex.h"

namespace {

TEST(XrefIndex, FindsEachRecordByItsExactXrefThroughGrowth) {
    // The xrefs live outside the table, as they do in the parser's text.
    std::vector<std::u16string> xrefs;
    for (int i = 0; i < 1000; ++i)
        xrefs.push_back(u"@I" + std::u16string(1, char16_t(u'0' + i % 10)) + u"_" +
                        std::u16string(std::size_t(i / 10 + 1), u'x') + u"@");
    std::vector<int> records(xrefs.size());
    CXrefIndex<int> index;
    EXPECT_EQ(index.find(u"@I1@"), nullptr);
    for (std::size_t i = 0; i < xrefs.size(); ++i)
        ASSERT_TRUE(index.insert(xrefs[i], &records[i])) << i;
    EXPECT_EQ(index.size(), xrefs.size());
    for (std::size_t i = 0; i < xrefs.size(); ++i)
        EXPECT_EQ(index.find(xrefs[i]), &records[i]) << i;

    // A second record with a known xref is refused; the first one stays.
    int later = 0;
    EXPECT_FALSE(index.insert(xrefs[7], &later));
    EXPECT_EQ(index.find(xrefs[7]), &records[7]);
    EXPECT_EQ(index.size(), xrefs.size());
    // Case and length count: no near match is found.
    EXPECT_EQ(index.find(u"@i0_x@"), nullptr);
    EXPECT_EQ(index.find(u"@I0_x"), nullptr);
    EXPECT_EQ(index.find(u""), nullptr);

    std::size_t visited = 0;
    index.for_Each([&](std::u16string_view xref, int* record) {
        EXPECT_EQ(record, &records[std::size_t(record - records.data())]);
        EXPECT_EQ(xref, xrefs[std::size_t(record - records.data())]);
        ++visited;
    });
    EXPECT_EQ(visited, xrefs.size());
}

}  // namespace
