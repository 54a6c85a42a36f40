// Carrying the values of persons and families into another tree, and merging a whole tree into another.
#pragma once

#include <vector>

#include "platform/win/types.h"

class CEventValue;
class CFamily;
class CFamilyTree;
class CNoteRecord;
class CPerson;

// A source person whose number is taken in the target: its new number (0 until assigned) and its place in the
// source's person map.
struct RenumberRecord {
    LONG oldNumber = 0;
    LONG newNumber = 0;
    LONG sourceIndex = 0;
};

using RenumberList = std::vector<RenumberRecord>;

CPerson* new_PersonCopy(CPerson* source, CFamilyTree* target);
CFamily* new_FamilyCopy(CFamily* source, CFamilyTree* target);
bool fill_PersonValues(CPerson* target, CPerson* source, CFamilyTree* tree);
bool fill_FamilyValues(CFamily* target, CFamily* source, CFamilyTree* tree);
void fill_EventValue(CEventValue* target, CEventValue* source, CFamilyTree* tree);
void fill_NoteRecord(CNoteRecord* target, CNoteRecord* source);
void fill_Text(const char16_t* source, char16_t** target);

bool merge_Tree(CFamilyTree* target, CFamilyTree* source);
CPerson* map_MergedPerson(const RenumberList& renumbering, CPerson* source, CFamilyTree* target);
