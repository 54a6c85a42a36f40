// RIPEMD-128: the one digest of the system, for stable keys of texts and bytes (URL hashes, preview file
// names, short numeric keys). A well-spread hash; nothing relies on it for security.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace text {

using Digest128 = std::array<std::uint8_t, 16>;

Digest128 ripemd128(const void* bytes, std::size_t count);

// The digest of bytes given piece by piece: the same as ripemd128 of all of them. A copy goes on from where
// the original stood, so the digest of a prefix can be kept while the rest is added.
class Ripemd128 {
public:
    Ripemd128();
    void add(const void* bytes, std::size_t count);
    Digest128 finish() const;

private:
    std::uint32_t state_[4];
    std::uint8_t pending_[64] = {};  // the start of a block not yet full
    std::size_t pendingCount_ = 0;
    std::uint64_t count_ = 0;  // bytes added in all
};
// The digests of many byte ranges, several digested in step on the vector unit: the same as ripemd128 of
// each, faster on many small files.
void ripemd128_Many(const std::span<const std::uint8_t>* inputs, std::size_t count, Digest128* digests);
// The digest of the text's UTF-16 code units, low byte first, without a terminator.
Digest128 ripemd128_Utf16(std::u16string_view text);
// The 31-bit name hash: the first four digest bytes of the text's UTF-16 code units as a little-endian
// integer with the top bit cleared, so it is never negative and -1 can mean "none". Different names may
// share a hash: callers that key objects by it compare the names too.
std::int32_t hash_Name(std::u16string_view text);
// hash_Name of each text, the digests made in step as ripemd128_Many makes them.
void hash_Names(const std::u16string_view* texts, std::size_t count, std::int32_t* hashes);

}  // namespace text
