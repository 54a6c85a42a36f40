/*
 * Allocates big blocks and advises the kernel to back them with huge pages. Blocks from
 * alloc_LargeBlock are mappings and go back through free_LargeBlock; those from alloc_WrittenBlock
 * belong to the heap and go back through free(), so the two must not be mixed.
 */
#include "platform/win/largeblock.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace mem {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}  // namespace

void* alloc_LargeBlock(std::size_t size) noexcept {
    // Twice the size holds an aligned block; the unaligned head and tail go back at once.
    void* mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // With a size of 4 MB and a start at 5 MB, the block begins at 8 MB; 3 MB are cut off in front
    // and 1 MB behind.
    const std::uintptr_t aligned = (start + size - 1) & ~std::uintptr_t(size - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + 2 * size - (aligned + size);
    if (tail) munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the block works the same.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void* alloc_WrittenBlock(std::size_t size) noexcept {
    // Keeps the rounding below from wrapping around.
    if (size > SIZE_MAX - kHugePage) return nullptr;
    if (size < kHugePage / 2) return std::malloc(size);
    const std::size_t whole = (size + kHugePage - 1) & ~(kHugePage - 1);
    void* block = std::aligned_alloc(kHugePage, whole);
    if (block) madvise(block, whole, MADV_HUGEPAGE);
    return block;
}

void advise_HugePages(void* start, std::size_t size) noexcept {
    // Rounds the start up and the end down, so that memory of neighbouring heap blocks is not
    // advised.
    const auto begin = (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void free_LargeBlock(void* block, std::size_t size) noexcept {
    if (block) munmap(block, size);
}

}  // namespace mem
