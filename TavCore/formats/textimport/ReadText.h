// Reading a plain-text person list into a family tree: the records one after the other, then the persons
// linked to the families of their parents by number.
#pragma once

#include "TavCore/formats/textimport/CTextImport.h"
#include "TavCore/tree/persons/CPerson.h"

struct IProgressSrc;

namespace core {

class CFamilyTree;

// Fills the (cleared) tree from the file; false when the file has no text or the user cancelled.
bool read_TextFile(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress);
// Links the tree's persons as the import's parent numbers say; false when the user cancelled.
bool link_TextPersons(CFamilyTree& tree, CTextImport& import, IProgressSrc* progress);
// Keeps the later of two persons of one number in the list sorted by number and lists the other as a
// problem; true.
bool remove_DuplicatePersons(CPtrVector<CPerson>& persons, CTextImport* import = nullptr);

}  // namespace core
