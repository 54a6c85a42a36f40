// The core library's digest: RIPEMD-128 and the short keys cut from it (preview file names, source numbers,
// picture keys). A well-spread hash only; nothing relies on it for security.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

// The 16-byte digest of count bytes in one static buffer that every call overwrites.
const BYTE* ripemd128_Digest(const void* bytes, std::size_t count);
// The first four digest bytes as a little-endian integer.
LONG hash_Bytes(const void* bytes, std::size_t count);
// The digest of the text's UTF-16 code units, first four bytes, top bit cleared: never negative.
LONG hash_StringW(const char16_t* text);
LONG hash_StringW2(const char16_t* text);
