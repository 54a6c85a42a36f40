// Families the tree keeps after removing them (with a person, or as a dissolved partnership), put back by
// undo as the same objects, with their partners and children linked as before.
#pragma once

struct IPerson;

namespace core {

class CFamily;
class CFamilyTree;
class CPerson;

// The newest removed family of the two partners; null when the tree keeps none.
CFamily* find_RemovedFamily(CFamilyTree& tree, const CPerson* first, const CPerson* second);
// Puts a removed family back into the tree; false when it is not a removed family of the tree or a partner
// is not in the tree.
bool restore_Family(CFamilyTree& tree, CFamily* family);
// Puts back the families removed together with the person: the newest removed families that the person is
// a partner of, as long as their other partner is in the tree. Undo runs in the reverse order of the
// changes, so these are the ones the person's removal left at the end of the removed families.
void restore_FamiliesOf(CFamilyTree& tree, CPerson* person);
// The same for a person just put back into its tree through the root family.
void restore_FamiliesOf(IPerson* person);

}  // namespace core
