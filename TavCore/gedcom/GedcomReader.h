// Reading GEDCOM records into the data model: the record readers, the number of an xref and the read of a
// whole file. Families refer to persons by xref; the read links them once every record is in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/model/IPublisher.h"
#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

class CGedcomParser;
struct IProgressSrc;
struct IReader;
struct ISource;
struct ISourceable;
struct IStream;

namespace core {

class CFamily;
class CFamilyTree;
class CPerson;

// The decimal number of an xref such as @I12@, or the string hash of the whole text: for a second letter
// before the digits, any other character among them, or digits beyond 31 bits.
LONG parse_XrefId(const char16_t* xref);

// The partners and children of a family record as the xrefs the file gives them, until linking. The texts
// lie in the parser's text and stay valid while it is open.
struct FamilyRefs {
    std::u16string_view husband;
    std::u16string_view wife;
    std::vector<std::u16string_view> children;
};

// Each reader starts on its record's line and leaves the parser on the last line it consumed.
// Returns false only when no person could be made.
bool read_Individual(CGedcomParser* parser, CPerson** person, CFamilyTree* tree);
bool read_Family(CFamily** family, FamilyRefs* refs, CGedcomParser* parser, CFamilyTree* tree);
// A publisher citation names its person by xref (REFN under AUTH); the read sets the person once the
// persons are numbered and linked.
struct PublisherRef {
    com::ComPtr<IPublisher> publisher;
    std::u16string xref;
};
HRESULT read_SourceRecord(ISourceable* sources, CGedcomParser* parser, ISource** source,
                          std::vector<PublisherRef>* publishers = nullptr);
// The header's SCHEMA record, current in the parser: definitions of person (INDI) and family (FAM) event
// types and their labels, in the process-wide lists.
void read_EventTypeDefs(CGedcomParser* parser);

// Reads the GEDCOM text into the (empty) tree and links it. A cancel answers E_ABORT. Damage, pointers to
// missing records, failed records, renumbered persons and loops go to the core's message list.
// expectedUnits, when known, reserves the text at once (the stream's size in bytes bounds it).
HRESULT read_GedcomReader(CFamilyTree& tree, IReader* reader, IProgressSrc* progress,
                          std::size_t expectedUnits = 0);
HRESULT read_GedcomStream(CFamilyTree& tree, IStream* stream, IProgressSrc* progress);
HRESULT read_GedcomFile(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress);

}  // namespace core
