/*
 * Brings removed families back to life by moving them from the tree's removed list to its live
 * list and relinking partners and children. A person must be back in the tree first, since a
 * family with an absent partner is refused.
 */
#include "TavCore/editing/undo/RemovedFamilies.h"

#include "TavCore/tree/CFamilyTree.h"

namespace core {

namespace {
// A missing partner passes; a different person object under the same id does not.
bool in_Tree(CFamilyTree& tree, CPerson* person) {
    return !person || tree.find_PersonById(person->id()) == person;
}
}  // namespace

CFamily* find_RemovedFamily(CFamilyTree& tree, const CPerson* first, const CPerson* second) {
    const CPtrVector<CFamily>& removed = tree.data().removedFamilies_;
    for (int i = removed.count() - 1; i >= 0; --i)
        if (removed[i]->is_Partner(first) && removed[i]->other_Partner(first) == second) return removed[i];
    return nullptr;
}

bool restore_Family(CFamilyTree& tree, CFamily* family) {
    CFamilyTreeData& data = tree.data();
    int index = family ? data.removedFamilies_.find_Item(family) : -1;
    if (index < 0 || !in_Tree(tree, family->husband()) || !in_Tree(tree, family->wife())) return false;
    // Added before it leaves the removed list, so a failed add changes neither list.
    if (!data.families_.array_Add(family)) return false;
    data.removedFamilies_.remove_At(index);
    family->set_Counted(true);
    for (CPerson* partner : {family->husband(), family->wife()})
        if (partner && partner->families().find_Item(family) < 0) partner->add_Family(family);
    for (CPerson* child : family->children())
        child->set_Parents(family->husband(), family->wife());
    tree.set_Modified();
    return true;
}

// Each success shortens the list; a refusal must break, or the loop would never end. With removed
// families A-B, P-Q, P-R and person P, it restores P-R, then P-Q, and stops at A-B.
void restore_FamiliesOf(CFamilyTree& tree, CPerson* person) {
    CPtrVector<CFamily>& removed = tree.data().removedFamilies_;
    while (!removed.empty()) {
        CFamily* family = removed[removed.count() - 1];
        if (!family->is_Partner(person) || !restore_Family(tree, family)) break;
    }
}

void restore_FamiliesOf(IPerson* face) {
    CPerson* person = CPerson::from_Face(face);
    if (person && person->tree()) restore_FamiliesOf(*person->tree(), person);
}

}  // namespace core
