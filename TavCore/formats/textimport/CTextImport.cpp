// The text loader of the plain-text import and the reader of one person record.
#include "TavCore/formats/textimport/CTextImport.h"

#include <limits>

#include "TavCore/formats/text/CTextBuffer.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"

using core::CFamilyTree;
using core::CPerson;

CTextImport::CTextImport() = default;

CTextImport::~CTextImport() = default;

bool CTextImport::open(const char16_t* path, bool load) {
    loader_.reset();
    parents_.clear();
    if (!load || !path) return false;
    auto loader = std::make_unique<CTextBuffer>();
    if (!loader->load_File(path, false) || !loader->get_Start()) return false;
    loader_ = std::move(loader);
    const std::u16string_view whole(path);
    const std::size_t separator = whole.find_last_of(u"/\\");
    sourceName_ = separator == whole.npos ? whole : whole.substr(separator + 1);
    return true;
}

const char16_t* CTextImport::get_SourceName() const {
    return sourceName_.c_str();
}

const char16_t* CTextImport::read_Field() {
    if (!loader_) return nullptr;
    const char16_t* line = loader_->read_TextLine();
    // The decoded text keeps its byte-order mark.
    if (line == loader_->get_Start() && line && line[0] == u'\uFEFF') ++line;
    while (line && line[0] == u'#')
        line = loader_->read_TextLine();
    return line;
}

std::size_t CTextImport::get_Position() const {
    return loader_ ? loader_->get_Position() : 0;
}

std::size_t CTextImport::get_Length() const {
    return loader_ ? loader_->get_Length() : 0;
}

void CTextImport::set_Parents(const CPerson* person, TextParents parents) {
    if (parents.father || parents.mother) parents_[person] = parents;
}

TextParents CTextImport::get_Parents(const CPerson* person) const {
    auto found = parents_.find(person);
    return found == parents_.end() ? TextParents{} : found->second;
}

namespace {

bool is_Blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// A decimal integer at the start of the text, after blanks, as "%d" reads it; 0 without one. Numbers beyond
// the range of LONG stop at its ends.
LONG read_Number(const char16_t* text) {
    if (!text) return 0;
    while (is_Blank(*text) || *text == u'\r' || *text == u'\v' || *text == u'\f')
        ++text;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+') ++text;
    constexpr long long kMax = std::numeric_limits<LONG>::max();
    long long value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
        if (value <= kMax) value = value * 10 + (*text - u'0');
    if (value > kMax) value = negative ? kMax + 1 : kMax;
    return LONG(negative ? -value : value);
}

// Fields are texts; an absent line reads as empty.
const char16_t* or_Empty(const char16_t* field) {
    return field ? field : u"";
}

// A date line: the date from its start, the text behind the date token and its blanks as the note.
void read_DateLine(const char16_t* field, CEventValue& event) {
    if (!field || !field[0]) return;
    const char16_t* rest = field;
    while (*rest && !is_Blank(*rest))
        ++rest;
    // The words behind the token are no part of the date.
    event.date().parse(std::u16string(field, rest).c_str());
    while (is_Blank(*rest))
        ++rest;
    event.note().put_Text(rest);
}

// "w/rk": the first letter gives the sex, the two after the slash the religion.
void read_SexAndReligion(const char16_t* field, CPerson& person) {
    if (!field) return;
    if (const char16_t* slash = std::u16string_view(field).find(u'/') != std::u16string_view::npos
                                    ? field + std::u16string_view(field).find(u'/')
                                    : nullptr) {
        const std::u16string code(std::u16string_view(slash + 1).substr(0, 2));
        person.set_Religion(find_ReligionCode(code.c_str()));
    }
    switch (field[0]) {
        case u'F':
        case u'f':
        case u'W':
        case u'w':
            person.set_Sex(2);
            break;
        case u'M':
        case u'm':
            person.set_Sex(1);
            break;
        default:
            person.set_Sex(0);
            break;
    }
}

}  // namespace

bool read_TextPerson(CTextImport& import, CFamilyTree* tree, CPerson** person) {
    if (!person) return false;
    *person = nullptr;
    const LONG id = read_Number(import.read_Field());
    if (id <= 0 || !tree) {
        // The list ends here: the rest of the text is not read.
        while (import.read_Field()) {
        }
        return false;
    }
    auto made = std::make_unique<CPerson>(tree, id);
    CPerson& p = *made;
    IFeatureCatalog* catalog = tree->feature_Catalog();
    core::PersonDetails& details = p.details();
    p.name().set_Surname(or_Empty(import.read_Field()), catalog);
    p.name().set_GivenName(or_Empty(import.read_Field()), catalog);
    p.name().set_Nickname(or_Empty(import.read_Field()), catalog);
    read_DateLine(import.read_Field(), details.birth);
    details.birth.set_Place(or_Empty(import.read_Field()), catalog);
    read_DateLine(import.read_Field(), details.death);
    details.death.set_Place(or_Empty(import.read_Field()), catalog);
    details.note.put_Text(or_Empty(import.read_Field()));
    TextParents parents;
    parents.father = read_Number(import.read_Field());
    parents.mother = read_Number(import.read_Field());
    // The parents' marriage rides in the burial until the persons are linked.
    read_DateLine(import.read_Field(), details.burial);
    details.burial.set_Place(or_Empty(import.read_Field()), catalog);
    const char16_t* picture = import.read_Field();
    if (picture && picture[0])
        if (core::CPersonExtra* extra = p.extra()) extra->get_Pictures().set_PrimaryPath(picture);
    p.name().set_Title(or_Empty(import.read_Field()), catalog);
    p.set_OccupationFeature(or_Empty(import.read_Field()), catalog);
    read_SexAndReligion(import.read_Field(), p);
    details.note.put_Text(or_Empty(import.read_Field()));
    p.set_PlaceFeature(or_Empty(import.read_Field()), catalog);
    p.set_ExtraFeature(or_Empty(import.read_Field()), catalog);
    // The separator line.
    import.read_Field();
    import.set_Parents(made.get(), parents);
    *person = made.release();
    return true;
}
