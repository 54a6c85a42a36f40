// Fixed-size slots for the many persons and families of the trees, carved from large aligned blocks: no heap
// call per object, the objects of one read lie side by side, and the kernel may back the blocks with huge
// pages. An empty block goes back to the kernel
// (one is kept). Safe to use from several threads.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <typeinfo>
#include <vector>

namespace core {

class CObjectPool {
public:
    explicit CObjectPool(std::size_t objectSize);
    CObjectPool(const CObjectPool&) = delete;
    CObjectPool& operator=(const CObjectPool&) = delete;
    ~CObjectPool();

    // A slot of the object size; null when memory runs out.
    void* allocate() noexcept;
    // Frees a slot of this pool; false, with nothing done, for any other pointer.
    bool release(void* slot) noexcept;
    std::size_t object_Size() const { return objectSize_; }
    // Blocks held now.
    std::size_t block_Count();

    // The class allocation functions of a pooled class: objects of the pool's size come from the pool,
    // others (a derived class) from the heap.
    void* new_Object(std::size_t size) noexcept;
    // The same, throwing bad_alloc when memory runs out.
    void* new_ObjectOrThrow(std::size_t size);
    void delete_Object(void* object) noexcept;
    // delete_Object for many objects under one lock, as an owner frees all it holds.
    void delete_Objects(void* const* objects, std::size_t count) noexcept;

private:
    struct Block;

    Block* new_Block() noexcept;
    Block* block_Of(void* slot) const;
    void unlink(Block* block);
    // release with the lock held.
    bool release_Locked(void* slot) noexcept;

    std::mutex mutex_;
    std::size_t objectSize_;
    std::size_t slotSize_;
    std::size_t slotsPerBlock_;
    // The blocks with a free slot, the most recently freed into first.
    Block* open_ = nullptr;
    // One empty block is kept, so that a single object made and freed again costs no kernel call.
    Block* empty_ = nullptr;
    // Every block, sorted by address.
    std::vector<Block*> blocks_;
};

// The pool of one class, never destroyed: objects may be freed while the process exits. Only the class's own
// source file calls it, so that every module allocating the class shares the one pool of the library.
template <class T>
CObjectPool& object_Pool() {
    static CObjectPool* pool = new CObjectPool(sizeof(T));
    return *pool;
}

// Deletes the objects of a pooled class, as an owner lets all of them go: each destroyed in order, their
// slots given back to the pool in batches under one lock. An object of a derived class is deleted as it was
// made. Only the class's own source file calls it, as for object_Pool.
template <class T>
void delete_Pooled(T* const* first, T* const* last) noexcept {
    constexpr std::size_t kBatch = 256;
    void* slots[kBatch];
    std::size_t count = 0;
    for (; first != last; ++first) {
        T* object = *first;
        if (!object) continue;
        if (typeid(*object) != typeid(T)) {
            delete object;
            continue;
        }
        object->~T();
        slots[count++] = object;
        if (count == kBatch) {
            object_Pool<T>().delete_Objects(slots, count);
            count = 0;
        }
    }
    if (count) object_Pool<T>().delete_Objects(slots, count);
}

}  // namespace core
