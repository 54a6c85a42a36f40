/*
 * Keeps memory blocks behind handles that are looked up, not followed. GlobalAlloc enters a record
 * with its bytes, size and lock count in a map; the other calls first look the handle up there,
 * under one mutex, and touch the record only when it is found. GlobalFree takes the entry out
 * before it deletes the record.
 */
#include "platform/win/globalmem.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/win/error.h"

namespace {

struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    unsigned locks = 0;
};

// The live blocks by handle; a handle is the block record's address.
std::mutex lock;
std::unordered_map<HGLOBAL, Block*>& blocks() {
    // Never destroyed: clipboard data may be freed while the process exits.
    static auto* live = new std::unordered_map<HGLOBAL, Block*>;
    return *live;
}

// Called with the mutex held; the handle is only compared as a key, so a stale value is never
// dereferenced.
Block* find_Block(HGLOBAL handle) {
    auto found = blocks().find(handle);
    if (found != blocks().end()) return found->second;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    auto* block = new (std::nothrow) Block;
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // At least one byte, so every block has an address of its own to lock.
    block->bytes.reset(new (std::nothrow) std::byte[bytes ? bytes : 1]);
    if (!block->bytes) {
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Keeps the size asked for: a block of 0 bytes reports 0 although one byte is stored.
    block->size = bytes;
    if (flags & GMEM_ZEROINIT) std::memset(block->bytes.get(), 0, bytes ? bytes : 1);
    std::lock_guard guard(lock);
    blocks().emplace(block, block);
    return block;
}

LPVOID GlobalLock(HGLOBAL handle) {
    std::lock_guard guard(lock);
    Block* block = find_Block(handle);
    if (!block) return nullptr;
    ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    std::lock_guard guard(lock);
    Block* block = find_Block(handle);
    if (!block) return FALSE;
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // After two locks the first unlock returns TRUE, the second FALSE with NO_ERROR.
    if (--block->locks > 0) return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    std::lock_guard guard(lock);
    Block* block = find_Block(handle);
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    Block* block = nullptr;
    {
        std::lock_guard guard(lock);
        block = find_Block(handle);
        if (!block) return handle;
        // Once erased, the record can't be found by another call, so it can be deleted outside the
        // mutex.
        blocks().erase(handle);
    }
    delete block;
    return nullptr;
}

namespace win {

// Must not hold the mutex itself: the calls it makes each take it, and it is not recursive.
HGLOBAL global_Copy(const void* bytes, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    if (size) std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

}  // namespace win
