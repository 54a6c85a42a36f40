/*
 * Checks the BSTR functions and their owner com::Bstr, from the raw memory layout up to ownership.
 * The first tests allocate with the Sys functions and compare lengths in bytes and in UTF-16
 * units, with null, embedded NULs and odd byte counts. The later ones reallocate from the string's
 * own text and follow one string through copy, move, attach and detach, where each raw BSTR must
 * end with exactly one owner.
 */
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads the 32-bit byte count stored directly before the text; text must not be null.
std::uint32_t prefix_Of(BSTR text) {
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - 4, 4);
    return bytes;
}

TEST(ComBstr, LayoutHasByteLengthBeforeAndTerminatorAfter) {
    // Three UTF-16 units make 6 bytes; the terminator is not counted in the prefix.
    BSTR text = SysAllocString(u"abc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(prefix_Of(text), 6u);
    EXPECT_EQ(text[3], u'\0');
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text) % 8, 0u);
    SysFreeString(text);
}

TEST(ComBstr, LengthsCountEmbeddedNulsAndOddBytes) {
    BSTR nuls = SysAllocStringLen(u"a\0b\0", 4);
    EXPECT_EQ(SysStringLen(nuls), 4u);
    EXPECT_EQ(std::u16string_view(nuls, 4), std::u16string_view(u"a\0b\0", 4));
    EXPECT_EQ(nuls[4], u'\0');

    BSTR zeros = SysAllocStringLen(nullptr, 3);
    EXPECT_EQ(SysStringLen(zeros), 3u);
    EXPECT_EQ(std::u16string_view(zeros, 3), std::u16string_view(u"\0\0\0", 3));

    // Three bytes hold one whole UTF-16 unit (3 / 2 = 1), and two zero bytes must follow the odd
    // one.
    BSTR odd = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(odd), 3u);
    EXPECT_EQ(SysStringLen(odd), 1u);
    EXPECT_EQ(std::memcmp(odd, "abc\0\0", 5), 0);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);

    for (BSTR b : {nuls, zeros, odd, empty})
        SysFreeString(b);
}

TEST(ComBstr, NullBstrIsEmpty) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    com::Bstr none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.view(), u"");
}

TEST(ComBstr, ReallocationMayReadFromTheOldText) {
    BSTR text = SysAllocString(u"hello world");
    // The new text is a part of the old one, which must not be freed before the copy.
    ASSERT_TRUE(SysReAllocString(&text, text + 6));
    EXPECT_EQ(std::u16string_view(text, SysStringLen(text)), u"world");
    // Here the source is the old text itself, cut to its first three units.
    ASSERT_TRUE(SysReAllocStringLen(&text, text, 3));
    EXPECT_EQ(std::u16string_view(text, SysStringLen(text)), u"wor");
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
    SysFreeString(text);
}

TEST(ComBstr, OwnerCopiesDeeplyAndHandsOut) {
    com::Bstr a(u"Name");
    com::Bstr b = a;
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(b.view(), u"Name");

    com::Bstr moved = std::move(a);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(moved.view(), u"Name");

    // A copy that stopped at the first NUL would have length 1 instead of 3.
    com::Bstr embedded(std::u16string_view(u"x\0y", 3));
    com::Bstr copy = embedded;
    EXPECT_EQ(copy.Length(), 3u);

    BSTR out = nullptr;
    EXPECT_EQ(copy.CopyTo(&out), S_OK);
    EXPECT_EQ(SysStringLen(out), 3u);
    // From here owned frees the string, so out is not freed separately.
    com::Bstr owned = com::Bstr::attach(out);
    EXPECT_EQ(copy.CopyTo(nullptr), E_POINTER);

    // An out slot frees what was there before.
    BSTR* slot = owned.ReleaseAndGetAddressOf();
    EXPECT_EQ(*slot, nullptr);
    *slot = SysAllocString(u"new");
    EXPECT_EQ(owned.view(), u"new");
    // Detach gives the string up without freeing it, which leaves that to the caller.
    SysFreeString(owned.Detach());
    EXPECT_EQ(owned.Get(), nullptr);
}

}  // namespace
