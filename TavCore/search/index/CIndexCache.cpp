#include "TavCore/search/index/CIndexCache.h"

#include <algorithm>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/search/index/CIndex.h"
#include "TavCore/tree/CFamilyTree.h"

namespace core {

namespace {

// The fields a user searched last are kept: an index of a large tree takes megabytes.
constexpr std::size_t kKeptKinds = 4;

}  // namespace

CIndexCache& CIndexCache::of(CFamilyTree& tree) {
    std::unique_ptr<CTreeAttachment>& slot = tree.search_Indexes();
    if (!slot) slot = std::make_unique<CIndexCache>();
    return static_cast<CIndexCache&>(*slot);
}

std::shared_ptr<CIndex> CIndexCache::index_Of(CFamilyTree& tree, LONG kind, CProgress* progress) {
    const std::uint64_t changes = tree.change_Count();
    const int persons = tree.persons().count();
    // An index of an older state is no use again, and it may name persons that are gone.
    std::erase_if(kept_,
                  [&](const Kept& kept) { return kept.changes != changes || kept.persons != persons; });
    const auto found =
        std::find_if(kept_.begin(), kept_.end(), [kind](const Kept& kept) { return kept.kind == kind; });
    if (found != kept_.end()) {
        // The latest used goes last, so that the one used longest ago goes first.
        std::rotate(found, found + 1, kept_.end());
        return kept_.back().index;
    }
    auto index = std::make_shared<CIndex>(kind);
    if (!index->build(kind, static_cast<IFamilyTree*>(&tree), progress)) return nullptr;
    if (progress && progress->IsCanceled()) return nullptr;
    // The tree holds the index: the index must not hold the tree.
    index->release_Source();
    // A build that changed the tree (none should) keeps nothing.
    if (tree.change_Count() != changes) return index;
    if (kept_.size() == kKeptKinds) kept_.erase(kept_.begin());
    kept_.push_back({kind, changes, persons, index});
    return index;
}

}  // namespace core
