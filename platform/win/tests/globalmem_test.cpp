/*
 * Exercises the global memory calls through what a caller can see: the size a block reports, the
 * bytes behind its lock, the lock count and the last error. One test takes blocks from allocation
 * to free; the other hands the same calls a null, the address of a local and a freed block.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/error.h"
#include "platform/win/globalmem.h"

namespace {

TEST(GlobalMemory, BlocksKeepTheirBytesSizeAndLockCount) {
    HGLOBAL zeroed = GlobalAlloc(GHND, 5);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(GlobalSize(zeroed), 5u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(zeroed));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // Two locks: the first unlock leaves it locked, the second ends it, a third finds nothing locked.
    EXPECT_EQ(GlobalLock(zeroed), bytes);
    EXPECT_TRUE(GlobalUnlock(zeroed));
    EXPECT_FALSE(GlobalUnlock(zeroed));
    // An unlock returns FALSE both when it ends the last lock and when it fails, so the last error
    // has to tell the two apart.
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(zeroed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    EXPECT_EQ(GlobalFree(zeroed), nullptr);

    HGLOBAL copy = win::global_Copy("abc", 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GlobalSize(copy), 3u);
    EXPECT_EQ(std::memcmp(GlobalLock(copy), "abc", 3), 0);
    GlobalUnlock(copy);
    GlobalFree(copy);

    // Zero bytes still make a block: its size is 0, yet its lock gives an address.
    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_NE(GlobalLock(empty), nullptr);
    GlobalUnlock(empty);
    GlobalFree(empty);
}

TEST(GlobalMemory, HandlesThatAreNoBlocksAreRefused) {
    int other = 0;
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
    GlobalFree(freed);
    // No GlobalAlloc stands between the free and this loop, since a new block could get the freed
    // address and make that handle valid again.
    for (HGLOBAL handle : {static_cast<HGLOBAL>(nullptr), static_cast<HGLOBAL>(&other), freed}) {
        SetLastError(0);
        EXPECT_EQ(GlobalLock(handle), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_EQ(GlobalSize(handle), 0u);
        EXPECT_FALSE(GlobalUnlock(handle));
        // Freeing twice or freeing something else fails and hands the handle back.
        EXPECT_EQ(GlobalFree(handle), handle);
    }
}

}  // namespace
