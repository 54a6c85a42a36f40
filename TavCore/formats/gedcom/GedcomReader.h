// Reading GEDCOM records into the data model: the record readers, the number of an xref and the read of a
// whole file. Families refer to persons by xref; the read links them once every record is in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/IPublisher.h"
#include "platform/com/ComPtr.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

class CGedcomParser;
struct IProgressSrc;
struct IReader;
struct ISource;
struct ISourceable;
struct IStream;

namespace core {

// The read of a text that holds no record after its header, as a binary file or one endless line: it is no
// GEDCOM file, and the tree keeps what it had.
inline constexpr HRESULT E_GEDCOM_NORECORDS = MAKE_HRESULT(1 /* error */, FACILITY_ITF, 0xA401);

class CSharedNotes;
class CFamily;
class CFamilyTree;
class CPerson;

// The decimal number of an xref such as @I12@, or the string hash of the whole text: for a second letter
// before the digits, any other character among them, or digits beyond 31 bits.
LONG parse_XrefId(const char16_t* xref);
// The decimal number parse_XrefId takes from the xref; false, number untouched, when it takes the hash.
bool decimal_XrefId(const char16_t* xref, LONG* number);

// The partners and children of a family record as the xrefs the file gives them, until linking. The texts
// lie in the parser's text and stay valid while it is open.
struct FamilyRefs {
    std::u16string_view husband;
    std::u16string_view wife;
    std::vector<std::u16string_view> children;
};

// Each reader starts on its record's line and leaves the parser on the last line it consumed.
// Returns false only when no person could be made.
// Pointers to NOTE records are attached through notes, once the records are read; without notes such a
// pointer is kept as the note's text.
// parentFamilies, when given, gets the xrefs of the person's FAMC lines. number, when given, is the person's
// number instead of parse_XrefId's of the record's xref (a read that hashes many xrefs at once sets them
// later). spouseFamilies, when given, gets the xrefs of the FAMS lines appended.
bool read_Individual(CGedcomParser* parser, CPerson** person, CFamilyTree* tree,
                     CSharedNotes* notes = nullptr,
                     std::vector<std::u16string_view>* parentFamilies = nullptr, const LONG* number = nullptr,
                     std::vector<std::u16string_view>* spouseFamilies = nullptr);
bool read_Family(CFamily** family, FamilyRefs* refs, CGedcomParser* parser, CFamilyTree* tree,
                 CSharedNotes* notes = nullptr);
// A publisher citation names its person by xref (REFN under AUTH); the read sets the person once the
// persons are numbered and linked.
struct PublisherRef {
    com::ComPtr<IPublisher> publisher;
    std::u16string xref;
};
HRESULT read_SourceRecord(ISourceable* sources, CGedcomParser* parser, ISource** source,
                          std::vector<PublisherRef>* publishers = nullptr, CSharedNotes* notes = nullptr);
// A level-0 NOTE record: its text with its CONC and CONT lines, kept by its xref. False when it has no xref
// or one already defined: nothing can point to it.
bool read_NoteRecord(CGedcomParser* parser, CSharedNotes& notes);
// The header's SCHEMA record, current in the parser: definitions of person (INDI) and family (FAM) event
// types and their labels, in the process-wide lists.
void read_EventTypeDefs(CGedcomParser* parser);

// Reads the GEDCOM text into the (empty) tree and links it. A cancel answers E_ABORT; a text without any
// record E_GEDCOM_NORECORDS, leaving the tree as it was; records that follow the trailer only, or are all
// lost to damaged lines, E_GEDCOM_NORECORDS with the tree emptied (the tree's open gives back its contents).
// Damage, pointers to missing records, failed records, renumbered persons, loops and, by tag, the lines the
// tree cannot keep go to the core's message list. expectedUnits, when known, reserves the text at once (the
// stream's size in bytes bounds it). The set the text was decoded in and the lines whose bytes were mended,
// when given, lead the messages.
struct GedcomEncodingChoice;
HRESULT read_GedcomReader(CFamilyTree& tree, IReader* reader, IProgressSrc* progress,
                          std::size_t expectedUnits = 0, const GedcomEncodingChoice* choice = nullptr,
                          const std::vector<ULONG>* repaired = nullptr);
HRESULT read_GedcomStream(CFamilyTree& tree, IStream* stream, IProgressSrc* progress);
HRESULT read_GedcomFile(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress);

}  // namespace core
