// Kept lines name records by the xrefs of the file they were read from, while a save spells persons and
// sources by their numbers, numbers families anew and writes notes where they are pointed to. Once a read
// knows every record, it respells the pointers of its kept lines.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavCore/record/values/CKeptLines.h"

namespace core {

struct PointerSpelling {
    enum class Kind {
        // The pointer stays as read (a kept record, or a record the file does not have).
        kept,
        // The pointer becomes text.
        pointer,
        // The line takes the text instead, a note's: its further lines become CONT lines below it.
        text,
        // The line, and those below it, are left out: nothing can name the record it points to.
        dropped,
        // The pointer names the family of the two partners (husband, wife), which the save spells.
        family,
    };
    Kind kind = Kind::kept;
    std::u16string text;
    LONG husband = 0;
    LONG wife = 0;
    // Which of the couple's families (CKeptLines::Line::familyOrdinal).
    ULONG ordinal = 0;
};

using Respell = std::function<PointerSpelling(std::u16string_view xref)>;

// The key a kept line's anchor is found by: the tag, and for a pointer the number it names (the writer spells
// record numbers its own way), else the value without trailing blanks.
std::u16string gedcom_AnchorKey(std::u16string_view tag, std::u16string_view value);
// The key of an anchor as the parser keeps it, the tag and the value with a tab between them.
std::u16string gedcom_AnchorKey(std::u16string_view anchor);

// The lines with each pointer value respelled; the number of lines left out.
std::size_t respell_Pointers(CKeptLines& lines, const Respell& respell);

// The anchor of a person's lines below the FAMC line of the family the person is a child of, which the
// save numbers anew: the one FAMC line the save writes for the person takes them.
inline constexpr std::u16string_view kParentFamilyAnchor = u"FAMC\t";
// The lines of a person whose FAMC lines name the families (file order) and who is a child of the family
// named linked (empty when the person is nobody's child): the anchor of each line below that family's FAMC
// line becomes kParentFamilyAnchor. The FAMC line of a further pair of parents (an adoption) is kept as a
// line of its own with what lay below it, where known(xref) tells the family is in the file; the lines
// below a FAMC line of a family the file lacks are left out, and counted by tag in dropped.
void respell_ParentFamilies(CKeptLines& lines, std::u16string_view linked,
                            const std::vector<std::u16string_view>& families,
                            const std::function<bool(std::u16string_view)>& known,
                            std::map<std::u16string, ULONG>& dropped);

// The anchor of lines below a person's FAMS line names the family by its partners' numbers, since a save
// numbers families anew, and by which of the couple's families it is (CKeptLines::Line::familyOrdinal,
// written only when not 0): the writer puts them below the FAMS line it writes for that family.
std::u16string gedcom_FamilyAnchor(std::u16string_view tag, LONG husband, LONG wife, ULONG ordinal = 0);
// The partners and the ordinal a family anchor names; false for other anchors.
bool parse_FamilyAnchor(std::u16string_view anchor, LONG& husband, LONG& wife, ULONG& ordinal);
// The partners of the family an xref names, both 0 for none, and which of their families it is.
struct FamilyOfCouple {
    LONG husband = 0;
    LONG wife = 0;
    ULONG ordinal = 0;
};
using FamilyPartners = std::function<FamilyOfCouple(std::u16string_view xref)>;
// Each FAMS anchor becomes a family anchor; the lines below a FAMS line of a family the file lacks are left
// out.
void respell_FamilyAnchors(CKeptLines& lines, const FamilyPartners& partners);

}  // namespace core
