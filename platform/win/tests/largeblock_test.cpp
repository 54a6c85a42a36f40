/*
 * Checks that a written block can be filled up to its last byte, and that one of at least half a
 * huge page starts on a 2 MiB boundary within mappings advised for huge pages. The advice is read
 * back from the kernel's listing of this process's mappings. Sizes close to the top of size_t must
 * give null.
 */
#include "platform/win/largeblock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// The kernel's flags of the mapping that holds the address ("hg": huge pages asked for), empty when none
// does.
std::string mapping_Flags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        // A mapping's first line begins with two hex numbers around a dash. Field lines fail here
        // even if they begin with a hex digit: "AnonHugePages:" reads as the number A, but then
        // 'n' instead of a dash.
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

TEST(LargeBlock, WrittenBlocksFromHalfAHugePageLieOnAdvisedHugePages) {
    struct Case {
        std::size_t size;
        bool huge;
    };
    const Case cases[] = {
        {1, false},        {kHugePage / 2 - 1, false}, {kHugePage / 2, true},
        {kHugePage, true}, {kHugePage + 1, true},      {3 * kHugePage - 7, true},
    };
    // A kernel without transparent huge pages takes no advice.
    const bool advisable = std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto* block = static_cast<unsigned char*>(mem::alloc_WrittenBlock(c.size));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xA5, c.size);
        EXPECT_EQ(block[c.size - 1], 0xA5);
        if (c.huge) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
            if (advisable) {
                EXPECT_NE(mapping_Flags(block).find(" hg"), std::string::npos) << mapping_Flags(block);
                // The end is looked up as well: with kHugePage + 1 bytes the last one is the first
                // byte of a second huge page, which must be advised too.
                EXPECT_NE(mapping_Flags(block + c.size - 1).find(" hg"), std::string::npos);
            }
        }
        // Plain free releases the block, so the allocator must return an address free accepts,
        // aligned or not.
        std::free(block);
    }
    // The largest multiple of 2 MiB in size_t is SIZE_MAX - 2 MiB + 1. Both sizes lie above it, so
    // rounding them up would wrap around to a tiny block.
    EXPECT_EQ(mem::alloc_WrittenBlock(SIZE_MAX), nullptr);
    EXPECT_EQ(mem::alloc_WrittenBlock(SIZE_MAX - kHugePage / 2), nullptr);
}

}  // namespace
