#include "platform/win/scratcharena.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/win/largeblock.h"

namespace mem {

CScratchArena::CScratchArena(std::size_t firstBytes) : firstBytes_(firstBytes ? firstBytes : 1) {}

CScratchArena::~CScratchArena() {
    rewind({0, 0, 0});
    for (const Block& block : blocks_)
        std::free(block.start);
}

void* CScratchArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    // Blocks start at the heap's alignment; a table asks no more.
    if (alignment > alignof(std::max_align_t) || (alignment & (alignment - 1))) throw std::bad_alloc();
#if defined(__SANITIZE_ADDRESS__)
    requests_.reserve(requests_.size() + 1);
    void* start = ::operator new(bytes, std::align_val_t(alignment));
    requests_.push_back({static_cast<char*>(start), bytes, alignment});
    return start;
#else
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
#endif
}

void CScratchArena::do_deallocate(void* block, std::size_t, std::size_t) {
#if defined(__SANITIZE_ADDRESS__)
    // A vector gives back the block it grew out of: one of the latest.
    for (auto request = requests_.rbegin(); request != requests_.rend(); ++request) {
        if (request->start != block) continue;
        ::operator delete(request->start, std::align_val_t(request->alignment));
        request->start = nullptr;
        return;
    }
#else
    (void)block;
#endif
}

void CScratchArena::rewind(const Mark& mark) noexcept {
    assert(mark.block <= current_ && (mark.block < blocks_.size() || mark.block == 0));
    assert(mark.requests <= requests_.size());
    current_ = mark.block;
    used_ = mark.used;
    while (requests_.size() > mark.requests) {
        if (requests_.back().start)
            ::operator delete(requests_.back().start, std::align_val_t(requests_.back().alignment));
        requests_.pop_back();
    }
}

std::size_t CScratchArena::held_Bytes() const {
    std::size_t total = 0;
    for (const Block& block : blocks_)
        total += block.size;
    for (const Block& request : requests_)
        total += request.start ? request.size : 0;
    return total;
}

}  // namespace mem
