// The slot pool behind persons and families: slots are distinct and reused, foreign pointers are refused,
// emptied blocks go back (one is kept), and objects of another size pass through to the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "TavCore/tree/CObjectPool.h"

namespace {

using core::CObjectPool;

// Large objects: a block holds only a few dozen, so the tests cross block bounds.
constexpr std::size_t kLarge = 64 * 1024;

std::vector<void*> fill(CObjectPool& pool, std::size_t count) {
    std::vector<void*> slots;
    for (std::size_t i = 0; i < count; ++i) {
        void* slot = pool.allocate();
        EXPECT_NE(slot, nullptr);
        // Every byte is usable: an overlap with the block's head or a neighbour would show below.
        std::memset(slot, int(i & 0x7f) + 1, pool.object_Size());
        slots.push_back(slot);
    }
    return slots;
}

TEST(ObjectPool, SlotsAreDistinctAlignedAndKeepTheirBytes) {
    for (std::size_t size : {std::size_t(1), std::size_t(24), std::size_t(912), kLarge}) {
        SCOPED_TRACE(size);
        CObjectPool pool(size);
        const std::vector<void*> slots = fill(pool, 200);
        EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slots[i]) % 16, 0u);
            const auto* bytes = static_cast<const unsigned char*>(slots[i]);
            EXPECT_TRUE(
                std::all_of(bytes, bytes + size, [&](unsigned char b) { return b == (i & 0x7f) + 1; }));
        }
        for (void* slot : slots)
            EXPECT_TRUE(pool.release(slot));
    }
}

TEST(ObjectPool, RefusesPointersItDidNotHandOut) {
    CObjectPool pool(64);
    CObjectPool other(64);
    void* mine = pool.allocate();
    void* theirs = other.allocate();
    auto heap = std::make_unique<char[]>(64);
    EXPECT_FALSE(pool.release(nullptr));
    EXPECT_FALSE(pool.release(heap.get()));
    EXPECT_FALSE(pool.release(theirs));
    EXPECT_TRUE(pool.release(mine));
    EXPECT_TRUE(other.release(theirs));
}

TEST(ObjectPool, ReusesFreedSlotsAndGivesBackEmptyBlocks) {
    CObjectPool pool(kLarge);
    std::vector<void*> slots = fill(pool, 100);
    EXPECT_GE(pool.block_Count(), 3u);
    // A freed slot in the middle is handed out again before the pool grows.
    const std::size_t blocks = pool.block_Count();
    void* middle = slots[40];
    EXPECT_TRUE(pool.release(middle));
    EXPECT_EQ(pool.allocate(), middle);
    EXPECT_EQ(pool.block_Count(), blocks);
    for (void* slot : slots)
        EXPECT_TRUE(pool.release(slot));
    EXPECT_EQ(pool.block_Count(), 1u);
    // The kept block serves again, and one object made and freed over and over takes no further block.
    for (int round = 0; round < 3; ++round) {
        void* slot = pool.allocate();
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(pool.release(slot));
        EXPECT_EQ(pool.block_Count(), 1u);
    }
    slots = fill(pool, 100);
    for (void* slot : slots)
        EXPECT_TRUE(pool.release(slot));
    EXPECT_EQ(pool.block_Count(), 1u);
}

TEST(ObjectPool, OtherSizesPassThroughToTheHeap) {
    CObjectPool pool(48);
    for (std::size_t size : {std::size_t(48), std::size_t(64), kLarge}) {
        SCOPED_TRACE(size);
        void* object = pool.new_Object(size);
        ASSERT_NE(object, nullptr);
        std::memset(object, 0x5a, size);
        pool.delete_Object(object);
    }
}

// An owner freeing all it holds at once: the pool's slots come back as one by one, objects of another size go
// to the heap. (The sanitizer builds make every object on the heap.)
TEST(ObjectPool, FreesManyObjectsAtOnce) {
    CObjectPool pool(kLarge);
    std::vector<void*> objects;
    for (int i = 0; i < 100; ++i) {
        objects.push_back(pool.new_Object(kLarge));
        ASSERT_NE(objects.back(), nullptr);
        std::memset(objects.back(), 0x5a, kLarge);
    }
    const bool pooled = pool.block_Count() > 0;
    if (pooled) {
        EXPECT_GE(pool.block_Count(), 3u);
    }
    objects.insert(objects.begin() + 50, pool.new_Object(kLarge + 16));
    pool.delete_Objects(objects.data(), objects.size());
    EXPECT_EQ(pool.block_Count(), pooled ? 1u : 0u);
    // The kept block serves the next objects.
    objects.assign(1, pool.new_Object(kLarge));
    EXPECT_EQ(pool.block_Count(), pooled ? 1u : 0u);
    pool.delete_Objects(objects.data(), objects.size());
    pool.delete_Objects(nullptr, 0);
    EXPECT_EQ(pool.block_Count(), pooled ? 1u : 0u);
}

TEST(ObjectPool, ThreadsShareOnePool) {
    CObjectPool pool(kLarge);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&pool] {
            for (int round = 0; round < 20; ++round) {
                std::vector<void*> slots;
                for (int i = 0; i < 50; ++i)
                    slots.push_back(pool.allocate());
                for (void* slot : slots)
                    EXPECT_TRUE(pool.release(slot));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(pool.block_Count(), 1u);
}

}  // namespace
