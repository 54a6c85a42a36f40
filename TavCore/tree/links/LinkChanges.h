// Changing the links between persons and families: placeholder persons, partners and children, and the tests
// for placeholder and equal persons. Sexes are 0 unknown, 1 male, 2 female.
#pragma once

#include "TavCore/foundation/base/CPtrVector.h"
#include "platform/win/types.h"

namespace core {

class CFamily;
class CFamilyTree;
class CPerson;

// Makes a person from (sex, given name, surname, tree, role text, flags); null when none is made.
using PersonCreator = CPerson* (*)(LONG sex, const char16_t* given, const char16_t* surname,
                                   CFamilyTree* tree, const char16_t* role, LONG flags);

// The next free number with the next free person number, an empty surname. A null creator is the default
// one: it takes the next free number and sets the names.
CPerson* new_PlaceholderPerson(LONG sex, CFamilyTree* tree, PersonCreator creator, const char16_t* role);
// As new_PlaceholderPerson, with the given name and surname where they are not null.
CPerson* new_NamedPerson(LONG sex, const char16_t* given, const char16_t* surname, CFamilyTree* tree,
                         PersonCreator creator, const char16_t* role);
// A partner of the opposite sex with the person's religion, linked to it; null when it could not be linked.
CPerson* new_Partner(CPerson* person, CFamilyTree* tree, PersonCreator creator);
// The family of the couple, made when missing: a male person is the husband, any other the wife.
bool link_Partners(CPerson* person, CPerson* partner, CFamilyTree* tree);
bool unlink_Partners(CPerson* person, CPerson* partner, CFamilyTree* tree);
// A child of the family with the surname and religion of the husband (of the wife when there is none).
CPerson* new_Child(CFamily* family, LONG sex, CFamilyTree* tree, PersonCreator creator);
// True also when the person already is a child of the family.
bool add_Child(CFamily* family, CPerson* person, CFamilyTree* tree);
bool remove_Child(CFamily* family, CPerson* person);
CPerson* new_PersonIfMissing(LONG number, CFamilyTree* tree);
// Takes the person out of the children of the family of the parent with the other parent.
bool detach_FromParent(CPerson* person, CPerson* parent, CFamilyTree* tree);
// True when the person has no parents afterwards.
bool detach_FromParents(CPerson* person, CFamilyTree* tree);
bool delete_Person(CPerson* person, CFamilyTree* tree);
// Puts the new partner into the old one's place; an old partner left empty is deleted. False when the
// remaining partner is missing or of unknown sex (nothing changes then).
bool replace_Partner(CFamily* family, CPerson* oldPartner, CPerson* newPartner, CFamilyTree* tree);
// A placeholder name equals one of the placeholder texts, without case, over the shorter length.
bool is_PlaceholderName(const char16_t* text);
// No data but perhaps a placeholder given name.
bool is_EmptyPerson(const CPerson* person);
// An empty person with a mother but no father, at most one family and no children.
bool is_LonePlaceholder(const CPerson* person);
// The consistency check of every person of the list, from the last, in one pass over the tree; on a fault
// the person whose check found it goes to faulty.
bool check_PersonLinks(const CPtrVector<CPerson>& persons, CPerson** faulty);
// The same number and no contradicting name parts or birth dates (empty parts and dates match anything).
bool equal_Persons(const CPerson* a, const CPerson* b);

}  // namespace core
