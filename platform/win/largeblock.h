// Large aligned blocks straight from the kernel for pools of many small objects. The kernel is asked to back
// them with huge pages where it can: a pool touching hundreds of megabytes then takes far fewer page faults.
#pragma once

#include <cstddef>

#include "platform/win/export.h"

namespace mem {

// A block of size bytes aligned to size (a power of two, a multiple of the page size), zero-filled on first
// touch; null when memory runs out.
TAV_EXPORT void* alloc_LargeBlock(std::size_t size) noexcept;
// Gives back a block of alloc_LargeBlock with its size.
TAV_EXPORT void free_LargeBlock(void* block, std::size_t size) noexcept;

// A heap block of size bytes for a text written once from start to end, given back with free(); null when
// memory runs out. From half a huge page on, the block starts on a huge page and fills whole ones, which the
// kernel is asked to back with huge pages: one fault for each 2 MB instead of one for each 4 KB.
TAV_EXPORT void* alloc_WrittenBlock(std::size_t size) noexcept;

// Asks for huge pages for the whole pages inside a large heap block; small blocks are left alone.
TAV_EXPORT void advise_HugePages(void* start, std::size_t size) noexcept;

}  // namespace mem
