/*
 * Cuts 32-bit keys out of digests; of these functions only ripemd128_Digest hands out memory that
 * outlives the call.
 */
#include "TavCore/foundation/Digest.h"

#include "platform/text/digest.h"
#include "platform/text/text.h"

namespace core {

namespace {

// Bytes 01 02 03 04 give 0x04030201 on any processor. Each byte is widened to unsigned first, as
// shifting a promoted int by 24 could reach its sign bit.
std::uint32_t little_Endian(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

}  // namespace

const std::uint8_t* ripemd128_Digest(const void* bytes, std::size_t count) {
    // One buffer per thread: each call overwrites the last result of its thread.
    thread_local text::Digest128 result;
    result = text::ripemd128(bytes, count);
    return result.data();
}

std::uint32_t hash_Bytes(const void* bytes, std::size_t count) {
    return little_Endian(text::ripemd128(bytes, count).data());
}

std::int32_t hash_StringW(const char16_t* value) {
    return text::hash_Name(text::view(value));
}

std::int32_t hash_StringW2(const char16_t* text) {
    return hash_StringW(text);
}

}  // namespace core
