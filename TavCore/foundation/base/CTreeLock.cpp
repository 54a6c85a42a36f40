/*
 * A plain mutex lets one walk run at a time, and the atomic owner id beside it turns a thread's
 * second take into a false result where the mutex alone would deadlock.
 */
#include "TavCore/foundation/base/CTreeLock.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace core {

namespace {
std::mutex& tree_Mutex() {
    static std::mutex mutex;
    return mutex;
}
std::atomic<std::thread::id> owner;
std::atomic<std::uint32_t> stamp{1};
}  // namespace

bool lock_Tree(bool lock) {
    const std::thread::id self = std::this_thread::get_id();
    if (lock) {
        if (owner.load() == self) return false;
        tree_Mutex().lock();
        stamp.fetch_add(1);
        owner.store(self);
        return true;
    }
    if (owner.load() != self) return false;
    // Cleared before the unlock: done after it, this store could wipe out the id the next owner
    // has just written.
    owner.store(std::thread::id());
    tree_Mutex().unlock();
    return true;
}

std::uint32_t tree_Stamp() {
    return stamp.load();
}

bool CTreeStamp::update() {
    std::uint32_t now = stamp.load();
    // With the global stamp at 5, an object at 3 moves to 5 and answers true, then false until the
    // next take.
    if (stamp_ >= now) return false;
    stamp_ = now;
    return true;
}

CTreeLock::CTreeLock() : taken_(lock_Tree(true)), stamp_(tree_Stamp()) {}

CTreeLock::~CTreeLock() {
    if (taken_) unlock_Tree();
}

}  // namespace core
