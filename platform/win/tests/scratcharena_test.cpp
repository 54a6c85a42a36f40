#include "platform/win/scratcharena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

using mem::CScratchArena;

// Blocks of the arena's memory filled with a pattern of their own, checked after all are taken.
struct Taken {
    unsigned char* start;
    std::size_t size;
    unsigned char fill;
};

void check_Untouched(const std::vector<Taken>& taken) {
    for (const Taken& block : taken)
        for (std::size_t at = 0; at < block.size; ++at)
            ASSERT_EQ(block.start[at], block.fill) << static_cast<const void*>(block.start) << " + " << at;
}

TEST(ScratchArena, RequestsAreAlignedApartAndKeepTheirBytes) {
    CScratchArena arena(1000);
    std::vector<Taken> taken;
    // Sizes and alignments across block ends, one request larger than any block so far.
    const std::size_t sizes[] = {1, 7, 16, 999, 1000, 1001, 5000, 3, 64 << 10, 24};
    const std::size_t alignments[] = {1, 2, 4, 8, 16};
    int round = 0;
    for (std::size_t size : sizes) {
        for (std::size_t alignment : alignments) {
            auto* start = static_cast<unsigned char*>(arena.allocate(size, alignment));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(start) % alignment, 0u) << size << " " << alignment;
            const auto fill = static_cast<unsigned char>(++round);
            std::memset(start, fill, size);
            taken.push_back({start, size, fill});
        }
    }
    check_Untouched(taken);
    EXPECT_THROW((void)arena.allocate(8, 2 * alignof(std::max_align_t)), std::bad_alloc);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer ends the process at a request it cannot serve.
    EXPECT_THROW((void)arena.allocate(SIZE_MAX / 2), std::bad_alloc);
#endif
}

TEST(ScratchArena, ScopesGiveBackWhatTheyTookForTheNextToReuse) {
    CScratchArena arena(4096);
    void* before = arena.allocate(100);
    std::memset(before, 0x5A, 100);
    void* first = nullptr;
    std::size_t held = 0;
    for (int pass = 0; pass < 8; ++pass) {
        const CScratchArena::Scope scope(arena);
        // A table grown in the pass, past the first block, and a nested pass inside it.
        std::pmr::vector<std::uint64_t> table(&arena);
        for (std::uint64_t value = 0; value < 20000; ++value)
            table.push_back(value);
        {
            const CScratchArena::Scope inner(arena);
            std::pmr::vector<char> scratch(300000, 'x', &arena);
            EXPECT_EQ(scratch.back(), 'x');
        }
        void* after = arena.allocate(16);
        if (pass == 0) {
            first = after;
            held = arena.held_Bytes();
        }
        // The same memory each pass: nothing more is taken from the system. The address sanitizer's heap
        // gives each request a block of its own, which it keeps from reuse for a while.
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(after, first) << pass;
#else
        (void)first;
#endif
        EXPECT_EQ(arena.held_Bytes(), held) << pass;
        for (std::uint64_t value = 0; value < 20000; value += 999)
            ASSERT_EQ(table[value], value);
    }
    // What was taken before the scopes stays.
    for (int at = 0; at < 100; ++at)
        ASSERT_EQ(static_cast<unsigned char*>(before)[at], 0x5A);
    const CScratchArena::Scope scope(arena);
    EXPECT_NE(arena.allocate(100), before);
}

}  // namespace
