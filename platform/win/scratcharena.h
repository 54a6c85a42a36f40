// Memory for the tables of a task that fills megabytes and then drops them all at once (a file's read): one
// pointer moves up through large blocks, which start on huge pages from their first megabyte on, and a scope
// gives back everything taken since it began, for the next pass to reuse pages that are backed already.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

#include "platform/win/export.h"

namespace mem {

class TAV_EXPORT CScratchArena final : public std::pmr::memory_resource {
    // Where a scope began: the block, the bytes taken from it, and the requests of the sanitizer's heap.
    struct Mark {
        std::size_t block;
        std::size_t used;
        std::size_t requests;
    };

public:
    // The first block takes firstBytes; each further one twice the one before, or what a request needs.
    explicit CScratchArena(std::size_t firstBytes);
    ~CScratchArena() override;
    CScratchArena(const CScratchArena&) = delete;
    CScratchArena& operator=(const CScratchArena&) = delete;

    // Everything taken from the arena while it lives goes back when it ends; the objects made there must
    // be gone by then, which they are when the scope is made before them.
    class Scope {
    public:
        explicit Scope(CScratchArena& arena) : arena_(arena), mark_(arena.mark()) {}
        ~Scope() { arena_.rewind(mark_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CScratchArena& arena_;
        Mark mark_;
    };

    // The bytes of the blocks held (under the address sanitizer, of the requests not given back), for tests.
    std::size_t held_Bytes() const;

private:
    struct Block {
        char* start;
        std::size_t size;
        std::size_t alignment = 0;
    };

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    // Memory goes back only with a scope or the arena; under the address sanitizer, each request has a heap
    // block of its own, given back here.
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
    Mark mark() const { return {current_, used_, requests_.size()}; }
    void rewind(const Mark& mark) noexcept;

    std::size_t firstBytes_;
    // The blocks in the order they were taken; those after the current one are empty, kept for reuse.
    std::vector<Block> blocks_;
    std::size_t current_ = 0;
    // The bytes taken from the current block.
    std::size_t used_ = 0;
    // Under the address sanitizer, each request is a heap block of its own, which it sees with its bounds:
    // these blocks in the order they were taken, null once given back.
    std::vector<Block> requests_;
};

}  // namespace mem
