#include "platform/win/scratcharena.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/win/largeblock.h"

namespace mem {

CScratchArena::CScratchArena(std::size_t firstBytes) : firstBytes_(firstBytes ? firstBytes : 1) {}

CScratchArena::~CScratchArena() {
    for (const Block& block : blocks_)
        std::free(block.start);
}

void* CScratchArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    // Blocks start at the heap's alignment; a table asks no more.
    if (alignment > alignof(std::max_align_t) || (alignment & (alignment - 1))) throw std::bad_alloc();
    for (;;) {
        if (current_ < blocks_.size()) {
            const Block& block = blocks_[current_];
            const std::size_t start = (used_ + alignment - 1) & ~(alignment - 1);
            if (start >= used_ && start <= block.size && bytes <= block.size - start) {
                used_ = start + bytes;
                return block.start + start;
            }
            // A kept block after this one may hold the request; an earlier scope left it empty.
            if (current_ + 1 < blocks_.size() && bytes <= blocks_[current_ + 1].size) {
                ++current_;
                used_ = 0;
                continue;
            }
        }
        const std::size_t last = blocks_.empty() ? 0 : blocks_.back().size;
        std::size_t size = last ? (last > SIZE_MAX / 2 ? SIZE_MAX : 2 * last) : firstBytes_;
        if (size < bytes) size = bytes;
        auto* start = static_cast<char*>(alloc_WrittenBlock(size));
        if (!start) throw std::bad_alloc();
        // A request larger than the kept blocks takes a block of its own at the end; the kept ones after
        // the current block stay empty until a scope comes back to them.
        try {
            blocks_.push_back({start, size});
        } catch (...) {
            std::free(start);
            throw;
        }
        current_ = blocks_.size() - 1;
        used_ = 0;
    }
}

void CScratchArena::rewind(std::size_t block, std::size_t used) noexcept {
    assert(block <= current_ && (block < blocks_.size() || block == 0));
    current_ = block;
    used_ = used;
}

std::size_t CScratchArena::held_Bytes() const {
    std::size_t total = 0;
    for (const Block& block : blocks_)
        total += block.size;
    return total;
}

}  // namespace mem
