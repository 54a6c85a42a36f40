/*
 * Hands out fixed-size slots from 2 MiB blocks, each a small head followed by its slots. Blocks
 * with a free slot are chained in the open list, while a vector sorted by address holds all of
 * them, so a bare pointer can be traced to its block or recognised as foreign. Allocation takes
 * the first open block, reusing freed slots before carving untouched ones. Release does the
 * reverse and gives back a block that empties, unless it is kept as the spare. One mutex guards
 * all of this, and the private helpers expect it to be held.
 */
#include "TavCore/tree/CObjectPool.h"

#include <algorithm>
#include <cstdint>

#include "platform/invariant.h"
#include "platform/win/largeblock.h"

namespace core {

namespace {

// One huge page.
constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
constexpr std::size_t kSlotAlign = 16;

std::size_t round_Up(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

}  // namespace

// The head of a block; its slots follow.
struct CObjectPool::Block {
    // Neighbours in the open list; both are null while the block is full, as it is then in no
    // list.
    Block* prev = nullptr;
    Block* next = nullptr;
    // Freed slots, each holding the next.
    void* freed = nullptr;
    // Slots in use, and slots handed out from the untouched tail so far.
    std::size_t used = 0;
    std::size_t carved = 0;
};

namespace {
// Five pointer-sized fields take 40 bytes on a 64-bit build, rounded up to 48. Block is private
// and cannot be named here, so the constructor checks the size.
constexpr std::size_t kHeadBytes = (sizeof(void*) * 5 + kSlotAlign - 1) / kSlotAlign * kSlotAlign;
}  // namespace

// A slot must hold at least a pointer, because a freed one stores the free-list link. An object of
// 100 bytes gets a slot of 112, which makes (2097152 - 48) / 112 = 18724 slots a block; an object
// too large for a block gives 0.
CObjectPool::CObjectPool(std::size_t objectSize)
    : objectSize_(objectSize),
      slotSize_(round_Up(std::max(objectSize, sizeof(void*)), kSlotAlign)),
      slotsPerBlock_(slotSize_ <= kBlockBytes - kHeadBytes ? (kBlockBytes - kHeadBytes) / slotSize_ : 0) {
    static_assert(sizeof(Block) <= kHeadBytes);
}

CObjectPool::~CObjectPool() {
    for (Block* block : blocks_)
        mem::free_LargeBlock(block, kBlockBytes);
}

std::size_t CObjectPool::block_Count() {
    std::lock_guard lock(mutex_);
    return blocks_.size();
}

CObjectPool::Block* CObjectPool::new_Block() noexcept {
    if (!slotsPerBlock_) return nullptr;
    void* memory = mem::alloc_LargeBlock(kBlockBytes);
    if (!memory) return nullptr;
    auto* block = new (memory) Block;
    try {
        // The insertion may throw, so it comes before the block is linked: on failure only the
        // memory has to go back.
        blocks_.insert(std::upper_bound(blocks_.begin(), blocks_.end(), block), block);
    } catch (const std::bad_alloc&) {
        mem::free_LargeBlock(memory, kBlockBytes);
        return nullptr;
    }
    block->next = open_;
    if (open_) open_->prev = block;
    open_ = block;
    return block;
}

void CObjectPool::unlink(Block* block) {
    if (block->prev) block->prev->next = block->next;
    if (block->next) block->next->prev = block->prev;
    if (open_ == block) open_ = block->next;
    block->prev = block->next = nullptr;
}

CObjectPool::Block* CObjectPool::block_Of(void* slot) const {
    // Blocks are aligned to their size, so clearing the low 21 bits gives the block's start:
    // 0x40200130 becomes 0x40200000. For a foreign pointer the result is no block, so it is looked
    // up before anything is read through it.
    const auto base = reinterpret_cast<std::uintptr_t>(slot) & ~std::uintptr_t(kBlockBytes - 1);
    auto* block = reinterpret_cast<Block*>(base);
    return std::binary_search(blocks_.begin(), blocks_.end(), block) ? block : nullptr;
}

void* CObjectPool::allocate() noexcept {
    std::lock_guard lock(mutex_);
    Block* block = open_ ? open_ : new_Block();
    if (!block) return nullptr;
    // An open block has a free slot.
    TAV_ASSERT(block->used < slotsPerBlock_);
    void* slot = nullptr;
    if (block->freed) {
        slot = block->freed;
        block->freed = *static_cast<void**>(slot);
    } else {
        // With slots of 112 bytes and two already carved, the next starts at 48 + 224 = 272.
        slot = reinterpret_cast<char*>(block) + kHeadBytes + block->carved * slotSize_;
        ++block->carved;
    }
    ++block->used;
    if (block == empty_) empty_ = nullptr;
    // A full block leaves the open list, which keeps the head of that list usable without a
    // search.
    if (!block->freed && block->carved == slotsPerBlock_) unlink(block);
    return slot;
}

bool CObjectPool::release(void* slot) noexcept {
    if (!slot) return false;
    std::lock_guard lock(mutex_);
    return release_Locked(slot);
}

bool CObjectPool::release_Locked(void* slot) noexcept {
    if (!slot) return false;
    Block* block = block_Of(slot);
    if (!block) return false;
    // A slot this block handed out, and one in use: a pointer into a slot's middle, or a slot freed twice,
    // would corrupt the free list and hand one slot to two objects.
    const auto offset = static_cast<std::size_t>(static_cast<char*>(slot) - reinterpret_cast<char*>(block));
    TAV_ASSERT(offset >= kHeadBytes && (offset - kHeadBytes) % slotSize_ == 0 &&
               (offset - kHeadBytes) / slotSize_ < block->carved);
    TAV_ASSERT(block->used > 0);
    // Must be worked out before the slot joins the free list, which would make a full block look
    // open.
    const bool wasFull = !block->freed && block->carved == slotsPerBlock_;
    *static_cast<void**>(slot) = block->freed;
    block->freed = slot;
    if (--block->used == 0 && (!empty_ || empty_ == block) && !wasFull) {
        empty_ = block;
        return true;
    }
    if (block->used == 0) {
        // A block that was full is in no list; this happens when it holds a single slot.
        if (!wasFull) unlink(block);
        blocks_.erase(std::lower_bound(blocks_.begin(), blocks_.end(), block));
        mem::free_LargeBlock(block, kBlockBytes);
        return true;
    }
    if (wasFull) {
        block->next = open_;
        if (open_) open_->prev = block;
        open_ = block;
    }
    return true;
}

void* CObjectPool::new_Object(std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer sees each object's own heap block: use after free and leaks stay visible.
    return ::operator new(size, std::nothrow);
#else
    return size == objectSize_ ? allocate() : ::operator new(size, std::nothrow);
#endif
}

void* CObjectPool::new_ObjectOrThrow(std::size_t size) {
    void* object = new_Object(size);
    if (!object) throw std::bad_alloc();
    return object;
}

void CObjectPool::delete_Object(void* object) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(object);
#else
    // No size is known here, so the address alone decides between pool and heap.
    if (!release(object)) ::operator delete(object);
#endif
}

void CObjectPool::delete_Objects(void* const* objects, std::size_t count) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    for (std::size_t index = 0; index < count; ++index)
        ::operator delete(objects[index]);
#else
    std::lock_guard lock(mutex_);
    for (std::size_t index = 0; index < count; ++index)
        if (!release_Locked(objects[index])) ::operator delete(objects[index]);
#endif
}

}  // namespace core
