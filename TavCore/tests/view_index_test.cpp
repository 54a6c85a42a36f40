// The index of values by views of texts that lie elsewhere: removals inside runs of neighbouring slots,
// which must leave every other entry findable, and a text that comes back after its removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TavCore/foundation/base/ViewIndex.h"

namespace {

TEST(ViewIndex, RemovalsKeepEveryOtherEntryFindable) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < 3000; ++i)
        texts.push_back(u"Text " + std::u16string(std::size_t(i % 7 + 1), char16_t(u'a' + i % 26)) + u" " +
                        std::u16string(std::size_t(i / 26 + 1), u'z'));
    CViewIndex<int> index;
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(index.insert(texts[i], int(i))) << i;

    // Every third text goes, in a scrambled order, so that removals fall inside and at the ends of runs.
    std::vector<std::size_t> gone;
    for (std::size_t i = 0; i < texts.size(); i += 3)
        gone.push_back(i);
    std::shuffle(gone.begin(), gone.end(), std::mt19937(7));
    for (std::size_t i : gone)
        ASSERT_TRUE(index.erase(texts[i])) << i;
    EXPECT_FALSE(index.erase(texts[gone.front()]));
    EXPECT_FALSE(index.erase(u"never there"));
    EXPECT_EQ(index.size(), texts.size() - gone.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int* found = index.find(texts[i]);
        if (i % 3 == 0) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, int(i));
        }
    }

    // A removed text can be filed again, with a new value; a present one keeps its first value.
    EXPECT_TRUE(index.insert(texts[0], -1));
    EXPECT_FALSE(index.insert(texts[1], -2));
    ASSERT_NE(index.find(texts[0]), nullptr);
    EXPECT_EQ(*index.find(texts[0]), -1);
    EXPECT_EQ(*index.find(texts[1]), 1);

    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.find(texts[1]), nullptr);
    EXPECT_FALSE(index.erase(texts[1]));
}

}  // namespace
