// The writer's address table: every key added is found again with its first value after the table grew,
// whatever the addresses, and the null key is a key like any other.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "TavCore/formats/gedcom/PointerTable.h"

namespace {

struct Case {
    const char* name;
    int count;
    int stride;  // bytes between the addresses of consecutive keys
    // Before the key of this index is added the table makes room for all keys; -1 never.
    int reserveAt = -1;
};

TEST(PointerTableTest, KeepsEveryKeyWithItsFirstValueThroughGrowth) {
    const Case cases[] = {
        {"a few adjacent", 5, 1},
        {"aligned objects", 5000, 16},
        {"page-sized objects", 3000, 4096},
        {"one more than a power of two", 1025, 8},
        {"room made up front", 5000, 16, 0},
        {"room made halfway", 3000, 4096, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> memory(static_cast<std::size_t>(c.count) * c.stride);
        PointerTable<char, int> table;
        for (int i = 0; i < c.count; ++i) {
            if (i == c.reserveAt) table.reserve(static_cast<std::size_t>(c.count));
            // Fetching ahead is a hint only, also for keys not in the table.
            table.prefetch(&memory[i * c.stride]);
            auto [value, made] = table.try_emplace(&memory[i * c.stride], i);
            ASSERT_TRUE(made) << i;
            EXPECT_EQ(*value, i);
        }
        ASSERT_EQ(table.size(), static_cast<std::size_t>(c.count));
        // Adding again finds the first value and changes nothing.
        for (int i = 0; i < c.count; ++i) {
            auto [value, made] = table.try_emplace(&memory[i * c.stride], -1);
            ASSERT_FALSE(made) << i;
            ASSERT_EQ(*value, i);
        }
        EXPECT_EQ(table.size(), static_cast<std::size_t>(c.count));
        char outside = 0;
        EXPECT_EQ(table.find(&outside), nullptr);
        std::map<const char*, int> visited;
        table.for_Each([&](char* key, int value) { visited[key] = value; });
        ASSERT_EQ(visited.size(), static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(visited[&memory[i * c.stride]], i);
    }
}

TEST(PointerTableTest, NullKeyIsKeptApart) {
    PointerTable<char, int> table;
    EXPECT_EQ(table.find(nullptr), nullptr);
    char key = 0;
    EXPECT_EQ(table.find(&key), nullptr);
    EXPECT_TRUE(table.try_emplace(nullptr, 7).second);
    EXPECT_FALSE(table.try_emplace(nullptr, 8).second);
    EXPECT_TRUE(table.try_emplace(&key, 9).second);
    ASSERT_NE(table.find(nullptr), nullptr);
    EXPECT_EQ(*table.find(nullptr), 7);
    EXPECT_EQ(*table.find(&key), 9);
    EXPECT_EQ(table.size(), 2u);
    int visits = 0;
    table.for_Each([&](char*, int) { ++visits; });
    EXPECT_EQ(visits, 2);
}

TEST(PointerTableTest, ValuesChangeInPlaceAndClearDropsEveryKey) {
    std::vector<char> memory(300);
    PointerTable<char, int> table;
    table.try_emplace(nullptr, 1);
    for (char& key : memory)
        table.try_emplace(&key, 1);
    table.for_Each([](char*, int& value) { value += 10; });
    EXPECT_EQ(*table.find(nullptr), 11);
    EXPECT_EQ(*table.find(&memory[299]), 11);

    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(nullptr), nullptr);
    for (char& key : memory)
        ASSERT_EQ(table.find(&key), nullptr);
    // Keys come back as new ones with their new values.
    EXPECT_TRUE(table.try_emplace(&memory[5], 2).second);
    EXPECT_TRUE(table.try_emplace(nullptr, 3).second);
    EXPECT_EQ(*table.find(&memory[5]), 2);
    EXPECT_EQ(*table.find(nullptr), 3);
    EXPECT_EQ(table.size(), 2u);
}

}  // namespace
