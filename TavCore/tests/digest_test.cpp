// The digest behind the model's short keys: the published RIPEMD-128 test vectors, including inputs that
// pad across a block boundary.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "TavCore/foundation/Digest.h"
#include "platform/text/digest.h"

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

TEST(Digest, ManyInStepGiveWhatEachGivesAlone) {
    // Lengths at and around the block and padding boundaries, short ones among long ones, so that the
    // lanes take new inputs at different times; one published vector among them.
    std::string bytes(300008, '\0');  // inputs start at different offsets
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 2654435761u >> 13);
    std::vector<std::size_t> lengths = {0,   1,   55,  56,     63, 64,     65,  119,
                                        120, 127, 128, 200000, 3,  300000, 4096};
    for (std::size_t n = 0; n < 40; ++n)
        lengths.push_back(n * 37 % 700);
    std::vector<std::span<const std::uint8_t>> inputs;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        inputs.emplace_back(reinterpret_cast<const std::uint8_t*>(bytes.data()) + i % 7, lengths[i]);
    const std::string abc = "abc";
    inputs.emplace_back(reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size());
    std::vector<text::Digest128> many(inputs.size());
    text::ripemd128_Many(inputs.data(), inputs.size(), many.data());
    for (std::size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(many[i], text::ripemd128(inputs[i].data(), inputs[i].size())) << "input " << i;
    EXPECT_EQ(hex(many.back().data()), "c14a12199c66e4ba84636b0f69144c77");
    text::ripemd128_Many(nullptr, 0, nullptr);  // nothing to do
}

TEST(Digest, PiecesGiveTheDigestOfTheWhole) {
    // Pieces that fill a partial block, end on a block, cross several blocks, or are empty; a copy taken
    // midway goes on by itself.
    std::string bytes(1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 2654435761u >> 13);
    const std::vector<std::vector<std::size_t>> splits = {
        {}, {0}, {1}, {3, 0, 60, 1}, {64, 64}, {63, 1, 64}, {10, 200, 5, 785}, {1000}, {55}, {56}, {119, 1},
    };
    for (const auto& pieces : splits) {
        text::Ripemd128 digest;
        std::size_t at = 0;
        for (std::size_t count : pieces) {
            digest.add(bytes.data() + at, count);
            at += count;
        }
        EXPECT_EQ(digest.finish(), text::ripemd128(bytes.data(), at)) << at << " bytes in " << pieces.size();
    }
    text::Ripemd128 abc;
    abc.add("ab", 2);
    text::Ripemd128 copy = abc;
    abc.add("c", 1);
    copy.add("x", 1);
    EXPECT_EQ(hex(abc.finish().data()), "c14a12199c66e4ba84636b0f69144c77");
    EXPECT_EQ(copy.finish(), text::ripemd128("abx", 3));
    EXPECT_EQ(hex(text::Ripemd128().finish().data()), "cdf26213a150dc3ecb610f18f6b38b46");
}

TEST(Digest, HashesTextsAsTheirUtf16Bytes) {
    // The empty text: the empty digest's first four bytes (cd f2 62 13), little-endian, top bit cleared.
    EXPECT_EQ(core::hash_StringW(u""), 0x1362f2cd);
    EXPECT_EQ(core::hash_StringW(nullptr), core::hash_StringW(u""));
    const char bytes[] = {'a', 0, 'b', 0, 'c', 0};
    EXPECT_EQ(core::hash_StringW(u"abc"), static_cast<std::int32_t>(core::hash_Bytes(bytes, 6) & 0x7FFFFFFF));
    EXPECT_EQ(core::hash_StringW2(u"Müller"), core::hash_StringW(u"Müller"));
    EXPECT_GE(core::hash_StringW(u"Müller"), 0);
    // Texts shorter and longer than the blocks and the buffer the bytes go through, with high bytes set.
    for (std::size_t length : {1, 31, 32, 33, 63, 64, 65, 64 + 128, 500}) {
        std::u16string text;
        std::string units;
        for (std::size_t i = 0; i < length; ++i) {
            const char16_t c = char16_t(0x41 + i * 7919 % 0xD000);
            text.push_back(c);
            units.push_back(static_cast<char>(c & 0xFF));
            units.push_back(static_cast<char>(c >> 8));
        }
        EXPECT_EQ(text::ripemd128_Utf16(text), text::ripemd128(units.data(), units.size())) << length;
    }
    // Many at once give what each gives alone, the empty text among them.
    const std::vector<std::u16string_view> names = {u"@I1_0@", u"", u"Müller", u"@F12_3@",
                                                    u"a rather long cross-reference text beyond one block"};
    std::vector<std::int32_t> hashes(names.size());
    text::hash_Names(names.data(), names.size(), hashes.data());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(hashes[i], text::hash_Name(names[i])) << i;
}
