// Writing a family tree as a GEDCOM file: into a file, through a text writer, or into a wide text stream (the
// clipboard's form). Every person of the tree is written, with living persons only when asked.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

class CGedcomTextStream;
struct IProgressSrc;
struct IWriter;

namespace core {

class CFamilyTree;

// Writes the file at path (made or emptied) in the encoding; a null or empty encoding is the stream
// library's default and writes no CHAR line. Fails when the file or the text writer cannot be made, when the
// text cannot be written completely, when a record cannot be written and with E_ABORT on a cancel; the tree's
// file name is left to the caller.
HRESULT WriteGEDCOM(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress, const char16_t* encoding,
                    bool includeLiving);
// Writes through the text writer; fails as WriteGEDCOM does when the writer refuses text.
HRESULT write_GEDCOM(CFamilyTree& tree, IWriter* writer, IProgressSrc* progress, const char16_t* encoding,
                     bool includeLiving);
// Writes the GEDCOM text of the tree into the stream; the encoding only names the CHAR value.
HRESULT WriteGEDCOM(CFamilyTree& tree, CGedcomTextStream* output, IProgressSrc* progress,
                    const char16_t* encoding, bool includeLiving);

// Puts WriteGEDCOM into the tree's formats (done when the library loads).
void install_GedcomWriter();

}  // namespace core
