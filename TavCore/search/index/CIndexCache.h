// The indices the person searches built over all persons of a tree, kept until the tree changes: a
// search in the same field then matches the kept entries instead of reading every person again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "TavCore/tree/TreeAttachment.h"
#include "platform/win/types.h"

class CProgress;

namespace core {

class CFamilyTree;
class CIndex;

class CIndexCache final : public CTreeAttachment {
public:
    // The tree's cache, made at the first use.
    static CIndexCache& of(CFamilyTree& tree);

    // The index of the kind over all persons of the tree as it stands, built now when none is kept; null
    // for the kinds without entries (the display-text search) and when the progress was cancelled.
    std::shared_ptr<CIndex> index_Of(CFamilyTree& tree, LONG kind, CProgress* progress);
    void clear() { kept_.clear(); }

private:
    struct Kept {
        LONG kind;
        // the tree's change count and person count when it was built
        std::uint64_t changes;
        int persons;
        std::shared_ptr<CIndex> index;
    };
    std::vector<Kept> kept_;
};

}  // namespace core
