// The tree lock: a process-wide lock taken by walks over the person graph. Each acquisition advances a global
// change stamp; persons and families carry the stamp of the last walk that visited them, so one walk visits
// each object once even where damaged data links them in a loop.
#pragma once

#include <cstdint>

#include "platform/win/export.h"

namespace core {

// True from a thread that takes the lock (flag true) or gives it back (flag false); false, with nothing
// changed, for a second take by the owner or a release by another thread.
TAV_EXPORT bool lock_Tree(bool lock);
inline bool unlock_Tree() {
    return lock_Tree(false);
}
// The global change stamp (1 at start).
TAV_EXPORT std::uint32_t tree_Stamp();

// The stamp of the last walk that visited an object.
class CTreeStamp {
public:
    // True (and the stamp brought up to date) when the object was not yet visited in the current walk.
    bool update();

private:
    std::uint32_t stamp_ = 0;
};

// Takes the tree lock for a walk and gives it back at the end, also when the walk is left early. A nested
// scope of the owning thread takes nothing, keeps the outer walk's stamp and gives nothing back: a bare
// unlock_Tree there would free the outer walk's lock.
class CTreeLock {
public:
    CTreeLock();
    ~CTreeLock();
    CTreeLock(const CTreeLock&) = delete;
    CTreeLock& operator=(const CTreeLock&) = delete;

    std::uint32_t stamp() const { return stamp_; }
    // False in a nested scope.
    bool taken() const { return taken_; }

private:
    bool taken_;
    std::uint32_t stamp_;
};

}  // namespace core
