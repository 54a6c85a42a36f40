// Carrying the values of persons and families into another tree, and merging a whole tree into another.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

class CEventValue;
class CNoteRecord;

namespace core {

class CFamily;
class CFamilyTree;
class CPerson;

// A source person whose number is taken in the target: its new number (0 until assigned) and its place in the
// source's person map.
struct RenumberRecord {
    LONG oldNumber = 0;
    LONG newNumber = 0;
    LONG sourceIndex = 0;
};

using RenumberList = std::vector<RenumberRecord>;

// A new person of the target tree with the source's number and values, not yet in the tree's person map; null
// for a missing argument or when memory runs out.
CPerson* new_PersonCopy(CPerson* source, CFamilyTree* target);
// A new family of the target tree with the source's values, without partners and children.
CFamily* new_FamilyCopy(CFamily* source, CFamilyTree* target);
// The tree owns the target: its feature catalog receives the name parts, free texts and places. An empty
// source text never clears the target's; a non-empty one replaces name parts, free texts and places.
bool fill_PersonValues(CPerson* target, CPerson* source, CFamilyTree* tree);
bool fill_FamilyValues(CFamily* target, CFamily* source, CFamilyTree* tree);
void fill_EventValue(CEventValue* target, CEventValue* source, CFamilyTree* tree);
// Fills the linked path and the text where the target's are empty.
void fill_NoteRecord(CNoteRecord* target, CNoteRecord* source);
// An empty target takes the source text (the empty text for null); a non-empty one stays.
void fill_Text(const char16_t* source, std::u16string& target);

// Adds the source's persons and families to the target: persons the target holds unchanged are reused, a
// person whose number a different person holds gets the next free number. False for a missing tree.
bool merge_Tree(CFamilyTree* target, CFamilyTree* source);
// The target person of a source person: the renumbered one when the source's number has a record (the list
// sorted by old number), else the one with the same number; null for a null source.
CPerson* map_MergedPerson(const RenumberList& renumbering, CPerson* source, CFamilyTree* target);

}  // namespace core
