// Reading GEDCOM records into the data model: the record readers, the number of an xref and the link pass.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

class CFamily;
class CFamilyTree;
class CGedcomParser;
class CPerson;
struct ISource;
struct ISourceable;

// The decimal number of an xref such as @I12@, or the string hash of the whole text.
LONG parse_XrefId(const char16_t* xref);

// Returns false only when no person could be made.
bool read_Individual(CGedcomParser* parser, CPerson** person, CFamilyTree* tree);
bool read_Family(CFamily** family, CGedcomParser* parser, CFamilyTree* tree);
HRESULT read_SourceRecord(ISourceable* sources, CGedcomParser* parser, ISource** source);
