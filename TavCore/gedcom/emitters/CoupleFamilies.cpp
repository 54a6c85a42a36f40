/*
 * Files further families of a couple under the one the husband's find_Family returns, in one pass
 * over the tree, and answers lookups from that table.
 */
#include "TavCore/gedcom/emitters/CoupleFamilies.h"

#include <iterator>

#include "TavCore/persons/CFamily.h"
#include "TavCore/persons/CPerson.h"
#include "TavCore/tree/CFamilyTree.h"

namespace gedcom {
namespace {

std::size_t family_Count(const core::CFamilyTree* tree) {
    return static_cast<std::size_t>(std::distance(tree->families().begin(), tree->families().end()));
}

}  // namespace

const std::vector<core::CFamily*>* CoupleFamilies::further_Of(const core::CFamily* family) {
    const core::CFamilyTree* tree = family ? family->tree() : nullptr;
    if (!tree) return nullptr;
    if (tree != tree_ || family_Count(tree) != count_) index(tree);
    // The vector belongs to the index, so the result holds only until the next rebuild.
    return further_.size() ? further_.find(family) : nullptr;
}

void CoupleFamilies::index(const core::CFamilyTree* tree) {
    tree_ = tree;
    count_ = family_Count(tree);
    further_.clear();
    for (core::CFamily* family : tree->families()) {
        core::CPerson* husband = family->husband();
        core::CPerson* wife = family->wife();
        if (!husband || !wife || husband == wife) continue;
        const core::CFamily* listed = husband->find_Family(wife);
        // When F1, F2 and F3 share a couple and F1 is listed, F1 is skipped and its entry becomes
        // F2, F3.
        if (listed && listed != family) further_.try_emplace(listed, {}).first->push_back(family);
    }
}

}  // namespace gedcom
