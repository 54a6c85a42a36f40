// Changing the links between persons and families: placeholder persons, partners and children, and the tests
// for placeholder and equal persons.
#pragma once

#include "platform/win/types.h"

class CFamily;
class CFamilyTree;
class CPerson;

// Makes a person from (sex, given name, surname, tree, role text, flags).
using PersonCreator = CPerson* (*)(LONG sex, const char16_t* given, const char16_t* surname,
                                   CFamilyTree* tree, const char16_t* role, LONG flags);

CPerson* new_PlaceholderPerson(LONG sex, CFamilyTree* tree, PersonCreator creator, const char16_t* role);
CPerson* new_NamedPerson(LONG sex, const char16_t* given, const char16_t* surname, CFamilyTree* tree,
                         PersonCreator creator, const char16_t* role);
CPerson* new_Partner(CPerson* person, CFamilyTree* tree, PersonCreator creator);
bool link_Partners(CPerson* person, CPerson* partner, CFamilyTree* tree);
bool unlink_Partners(CPerson* person, CPerson* partner, CFamilyTree* tree);
CPerson* new_Child(CFamily* family, LONG sex, CFamilyTree* tree, PersonCreator creator);
bool add_Child(CFamily* family, CPerson* person, CFamilyTree* tree);
bool remove_Child(CFamily* family, CPerson* person);
CPerson* new_PersonIfMissing(LONG number, CFamilyTree* tree);
bool detach_FromParent(CPerson* person, CPerson* parent, CFamilyTree* tree);
bool detach_FromParents(CPerson* person, CFamilyTree* tree);
bool delete_Person(CPerson* person, CFamilyTree* tree);
bool replace_Partner(CFamily* family, CPerson* oldPartner, CPerson* newPartner, CFamilyTree* tree);
bool is_PlaceholderName(const char16_t* text);
bool is_EmptyPerson(CPerson* person);
bool is_LonePlaceholder(CPerson* person);
bool equal_Persons(CPerson* a, CPerson* b);
