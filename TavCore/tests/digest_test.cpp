// The digest behind the model's short keys: the published RIPEMD-128 test vectors, including inputs that
// pad across a block boundary.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/foundation/Digest.h"

namespace {

std::string hex(const std::uint8_t* digest) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 15];
    }
    return text;
}

std::string repeat(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

}  // namespace

TEST(Digest, GivesThePublishedRipemd128Values) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "cdf26213a150dc3ecb610f18f6b38b46"},
        {"a", "86be7afa339d0fc7cfc785e72f578d33"},
        {"abc", "c14a12199c66e4ba84636b0f69144c77"},
        {"message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
        {"abcdefghijklmnopqrstuvwxyz", "fd2aa607f71dc8f510714922b371834e"},
        // 56 bytes: the bit count no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "a1aa0689d0fafa2ddc22e88b49133a06"},
        // 62 and 80 bytes.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d1e959eb179c911faea4624c60c5c702"},
        {repeat("1234567890", 8), "3f45ef194732c2dbb2c4a2c769795fa3"},
        {std::string(1000000, 'a'), "4a7f5723f954eba1216c9d8f6320431f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(hex(core::ripemd128_Digest(c.input.data(), c.input.size())), c.digest);
    }
}

TEST(Digest, HashesTextsAsTheirUtf16Bytes) {
    // The empty text: the empty digest's first four bytes (cd f2 62 13), little-endian, top bit cleared.
    EXPECT_EQ(core::hash_StringW(u""), 0x1362f2cd);
    EXPECT_EQ(core::hash_StringW(nullptr), core::hash_StringW(u""));
    const char bytes[] = {'a', 0, 'b', 0, 'c', 0};
    EXPECT_EQ(core::hash_StringW(u"abc"), static_cast<std::int32_t>(core::hash_Bytes(bytes, 6) & 0x7FFFFFFF));
    EXPECT_EQ(core::hash_StringW2(u"Müller"), core::hash_StringW(u"Müller"));
    EXPECT_GE(core::hash_StringW(u"Müller"), 0);
}
