// Short numeric keys from texts and bytes (preview file names, numbers of sources without a numeric
// reference, keys of person pictures), cut from a RIPEMD-128 digest. A well-spread hash, not a secure one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// The 16-byte digest of count bytes, in a buffer of the calling thread that the next call overwrites.
const std::uint8_t* ripemd128_Digest(const void* bytes, std::size_t count);
// The first four digest bytes as a little-endian integer.
std::uint32_t hash_Bytes(const void* bytes, std::size_t count);
// The digest of the text's UTF-16 code units (low byte first, without the terminator), first four bytes as a
// little-endian integer with the top bit cleared: never negative, so -1 and 0 can mean "none".
std::int32_t hash_StringW(const char16_t* text);
std::int32_t hash_StringW2(const char16_t* text);

}  // namespace core
