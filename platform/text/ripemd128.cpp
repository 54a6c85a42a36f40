#include "platform/text/digest.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

// Vectors of words never cross a call (everything that takes one is inlined), so the warning about their
// calling convention does not apply; it comes at the end of the file, so it stays off to the end.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace text {

namespace {

// The words are 32-bit numbers, or vectors of them when several messages are digested in step.
template <class Word>
constexpr Word rotl(Word x, int n) {
    return (x << n) | (x >> (32 - n));
}

// One step's sum a + f(x, y, z) + word + constant, rotated. x is the word the step before made, so the
// sum is ordered to add it last: everything else is ready early and the chain from one step to the next
// stays short (the digest of one large file is that chain). The second and fourth functions are bit
// selections; the fourth's two parts have no bit in common, so one of them is added early too.
template <int Round, class Word>
[[gnu::always_inline]] inline Word step_Sum(Word early, Word x, Word y, Word z) {
    if constexpr (Round == 0)
        return early + (x ^ (y ^ z));
    else if constexpr (Round == 1)
        return early + (z ^ (x & (y ^ z)));
    else if constexpr (Round == 2)
        return early + ((x | ~y) ^ z);
    else
        return (early + (y & ~z)) + (x & z);
}

constexpr std::uint32_t kLeft[4] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC};
constexpr std::uint32_t kRight[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};

constexpr int kWordLeft[64] = {0, 1,  2,  3,  4,  5,  6,  7, 8,  9, 10, 11, 12, 13, 14, 15,
                               7, 4,  13, 1,  10, 6,  15, 3, 12, 0, 9,  5,  2,  14, 11, 8,
                               3, 10, 14, 4,  9,  15, 8,  1, 2,  7, 0,  6,  13, 11, 5,  12,
                               1, 9,  11, 10, 0,  8,  12, 4, 13, 3, 7,  15, 14, 5,  6,  2};
constexpr int kWordRight[64] = {5,  14, 7, 0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12,
                                6,  11, 3, 7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,
                                15, 5,  1, 3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13,
                                8,  6,  4, 1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14};
constexpr int kShiftLeft[64] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,
                                7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,
                                11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,
                                11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12};
constexpr int kShiftRight[64] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,
                                 9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
                                 9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,
                                 15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8};

// The two lines' registers while a block is mixed.
template <class Word>
struct Lines {
    Word al, bl, cl, dl;
    Word ar, br, cr, dr;
};

// One step of both lines. Every index and shift is a constant, so the 64 steps unroll into straight code
// (the digest runs over every byte of an uploaded project).
template <int Step, class Word>
[[gnu::always_inline]] inline void mix(Lines<Word>& s, const Word* x) {
    constexpr int round = Step / 16;
    Word t = rotl<Word>(step_Sum<round>(s.al + (x[kWordLeft[Step]] + kLeft[round]), s.bl, s.cl, s.dl),
                        kShiftLeft[Step]);
    s.al = s.dl;
    s.dl = s.cl;
    s.cl = s.bl;
    s.bl = t;
    t = rotl<Word>(step_Sum<3 - round>(s.ar + (x[kWordRight[Step]] + kRight[round]), s.br, s.cr, s.dr),
                   kShiftRight[Step]);
    s.ar = s.dr;
    s.dr = s.cr;
    s.cr = s.br;
    s.br = t;
}

template <class Word, std::size_t... Steps>
[[gnu::always_inline]] inline void mix_All(Lines<Word>& s, const Word* x, std::index_sequence<Steps...>) {
    (mix<static_cast<int>(Steps)>(s, x), ...);
}

template <class Word>
[[gnu::always_inline]] inline void compress_Block(Word* state, const Word* x) {
    Lines<Word> s{state[0], state[1], state[2], state[3], state[0], state[1], state[2], state[3]};
    mix_All(s, x, std::make_index_sequence<64>{});
    const Word t = state[1] + s.cl + s.dr;
    state[1] = state[2] + s.dl + s.ar;
    state[2] = state[3] + s.al + s.br;
    state[3] = state[0] + s.bl + s.cr;
    state[0] = t;
}

constexpr std::uint32_t kStart[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

std::uint32_t load_Word(const std::uint8_t* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return word;
}

void compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    for (; count; --count, blocks += 64) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = load_Word(blocks + 4 * i);
        compress_Block(state, x);
    }
}

// The end of a message: its last partial block, a 0x80 byte, zeros and the bit count (little-endian) in
// one or two blocks.
struct Tail {
    std::uint8_t bytes[128];
    std::size_t blocks;

    void fill(const std::uint8_t* data, std::size_t count) {
        fill_Rest(data + count / 64 * 64, count % 64, count);
    }
    // The rest (less than a block) of a message of total bytes.
    void fill_Rest(const std::uint8_t* rest, std::size_t restCount, std::uint64_t total) {
        std::memset(bytes, 0, sizeof bytes);
        if (restCount) std::memcpy(bytes, rest, restCount);
        bytes[restCount] = 0x80;
        blocks = restCount < 56 ? 1 : 2;
        const std::uint64_t bits = total * 8;
        for (int i = 0; i < 8; ++i)
            bytes[blocks * 64 - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
};

Digest128 digest_Of(const std::uint32_t* state) {
    Digest128 result;
    for (int word = 0; word < 4; ++word)
        for (int i = 0; i < 4; ++i)
            result[4 * word + i] = static_cast<std::uint8_t>(state[word] >> (8 * i));
    return result;
}

// Eight messages in step, one in each lane of a vector of words.
using Lanes = std::uint32_t __attribute__((vector_size(32)));
constexpr int kLanes = 8;

}  // namespace

Ripemd128::Ripemd128() : state_{kStart[0], kStart[1], kStart[2], kStart[3]} {}

void Ripemd128::add(const void* bytes, std::size_t count) {
    if (!count) return;
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    count_ += count;
    if (pendingCount_) {
        const std::size_t taken = std::min(count, sizeof pending_ - pendingCount_);
        std::memcpy(pending_ + pendingCount_, data, taken);
        pendingCount_ += taken;
        data += taken;
        count -= taken;
        if (pendingCount_ < sizeof pending_) return;
        compress(state_, pending_, 1);
        pendingCount_ = 0;
    }
    compress(state_, data, count / 64);
    pendingCount_ = count % 64;
    if (pendingCount_) std::memcpy(pending_, data + count / 64 * 64, pendingCount_);
}

Digest128 Ripemd128::finish() const {
    std::uint32_t state[4] = {state_[0], state_[1], state_[2], state_[3]};
    Tail tail;
    tail.fill_Rest(pending_, pendingCount_, count_);
    compress(state, tail.bytes, tail.blocks);
    return digest_Of(state);
}

Digest128 ripemd128(const void* bytes, std::size_t count) {
    Ripemd128 digest;
    digest.add(bytes, count);
    return digest.finish();
}

void ripemd128_Many(const std::span<const std::uint8_t>* inputs, std::size_t count, Digest128* digests) {
    // Each lane takes the next message when its own is done, so that long and short ones mix.
    struct Lane {
        std::size_t input = 0;
        const std::uint8_t* data = nullptr;
        std::size_t whole = 0;  // blocks in the data
        std::size_t block = 0;  // the next block
        Tail tail;
        bool busy = false;
    };
    static const std::uint8_t kIdle[64] = {};
    Lane lanes[kLanes];
    Lanes state[4] = {};
    std::size_t next = 0;
    const auto take = [&](int i) {
        Lane& lane = lanes[i];
        lane.busy = next < count;
        if (!lane.busy) return;
        lane.input = next++;
        const std::span<const std::uint8_t> bytes = inputs[lane.input];
        lane.data = bytes.data();
        lane.whole = bytes.size() / 64;
        lane.block = 0;
        lane.tail.fill(bytes.data(), bytes.size());
        for (int word = 0; word < 4; ++word)
            state[word][i] = kStart[word];
    };
    for (int i = 0; i < kLanes; ++i)
        take(i);
    for (;;) {
        bool busy = false;
        for (int i = 0; i < kLanes; ++i) {
            Lane& lane = lanes[i];
            while (lane.busy && lane.block == lane.whole + lane.tail.blocks) {
                std::uint32_t words[4];
                for (int word = 0; word < 4; ++word)
                    words[word] = state[word][i];
                digests[lane.input] = digest_Of(words);
                take(i);
            }
            busy |= lane.busy;
        }
        if (!busy) return;
        alignas(Lanes) std::uint32_t words[16][kLanes];
        for (int i = 0; i < kLanes; ++i) {
            const Lane& lane = lanes[i];
            const std::uint8_t* block = !lane.busy ? kIdle
                                        : lane.block < lane.whole
                                            ? lane.data + 64 * lane.block
                                            : lane.tail.bytes + 64 * (lane.block - lane.whole);
            for (int word = 0; word < 16; ++word)
                words[word][i] = load_Word(block + 4 * word);
        }
        Lanes x[16];
        std::memcpy(x, words, sizeof x);
        compress_Block(state, x);
        for (Lane& lane : lanes)
            lane.block += lane.busy ? 1 : 0;
    }
}
Digest128 ripemd128_Utf16(std::u16string_view text) {
    // The little-endian bytes go through a block-sized buffer on the stack: most texts (names,
    // cross-reference ids) are hashed without an allocation.
    Ripemd128 digest;
    std::uint8_t units[128];
    std::size_t filled = 0;
    for (char16_t c : text) {
        units[filled++] = static_cast<std::uint8_t>(c & 0xFF);
        units[filled++] = static_cast<std::uint8_t>(c >> 8);
        if (filled == sizeof units) {
            digest.add(units, filled);
            filled = 0;
        }
    }
    digest.add(units, filled);
    return digest.finish();
}

namespace {

std::int32_t name_Hash(const Digest128& digest) {
    const std::uint32_t value = std::uint32_t(digest[0]) | std::uint32_t(digest[1]) << 8 |
                                std::uint32_t(digest[2]) << 16 | std::uint32_t(digest[3]) << 24;
    return static_cast<std::int32_t>(value & 0x7FFFFFFF);
}

}  // namespace

std::int32_t hash_Name(std::u16string_view text) {
    return name_Hash(ripemd128_Utf16(text));
}

void hash_Names(const std::u16string_view* texts, std::size_t count, std::int32_t* hashes) {
    // The UTF-16 code units of all texts, low byte first, one after the other.
    std::size_t units = 0;
    for (std::size_t index = 0; index < count; ++index)
        units += texts[index].size();
    std::vector<std::uint8_t> bytes(units * 2);
    std::vector<std::span<const std::uint8_t>> inputs;
    inputs.reserve(count);
    std::size_t at = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t start = at;
        for (const char16_t unit : texts[index]) {
            bytes[at++] = std::uint8_t(unit & 0xFF);
            bytes[at++] = std::uint8_t(unit >> 8);
        }
        inputs.emplace_back(bytes.data() + start, at - start);
    }
    std::vector<Digest128> digests(count);
    ripemd128_Many(inputs.data(), count, digests.data());
    for (std::size_t index = 0; index < count; ++index)
        hashes[index] = name_Hash(digests[index]);
}

}  // namespace text
