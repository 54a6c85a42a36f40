// The record readers: one INDI, FAM or SOUR record into a person, a family or a source. Each walks the
// children of its line and dispatches on the tag's first four characters; what it does not know it skips with
// its sub-lines.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/formats/gedcom/CGedcomParser.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/SharedNotes.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/record/images/CImageLink.h"
#include "TavCore/record/images/CImageList.h"
#include "TavCore/record/images/IFileForm.h"
#include "TavCore/record/sources/CCitation.h"
#include "TavCore/record/sources/CSource.h"
#include "TavCore/record/sources/CSourceList.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/families/CFamilyExtra.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IAttachment.h"
#include "model/IDate.h"
#include "model/IEventType.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "model/IPublication.h"
#include "model/IText.h"
#include "model/IUser.h"
#include "platform/text/text.h"

namespace core {

namespace {

constexpr const char* kReadSource = "ReadSource";

bool is_Digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The first four code units of a tag (fewer when it is shorter) packed into one number: a record's line is
// dispatched by one switch instead of comparing its tag with each known tag in turn. No tag packs to 0.
constexpr std::uint64_t tag_Key(const char16_t* tag) {
    std::uint64_t key = 0;
    for (int i = 0; tag && i < 4 && tag[i]; ++i)
        key |= std::uint64_t(tag[i]) << (16 * i);
    return key;
}

constexpr std::uint64_t operator""_tag(const char16_t* tag, std::size_t) {
    return tag_Key(tag);
}

std::uint64_t key_Of(const CGedcomLine* line) {
    return tag_Key(line->tag_);
}

const char16_t* value_Of(const CGedcomLine* line) {
    return line->value_ ? line->value_ : u"";
}

// "@...@": a pointer to a record, not a text or a path.
bool is_Pointer(std::u16string_view value) {
    // "@@" is no pointer: a pointer names at least one character between its marks.
    return value.size() >= 3 && value.front() == u'@' && value.back() == u'@';
}

IFeatureCatalog* catalog_Of(CFamilyTree* tree) {
    return tree ? tree->feature_Catalog() : nullptr;
}

const char16_t* folder_Of(CFamilyTree* tree) {
    return tree ? tree->data().folder_.c_str() : nullptr;
}

// The stores of the owners that keep the lines their readers drop.
CKeptLines* person_Kept(CPerson* person) {
    CPersonExtra* extra = person->extra();
    return extra ? &extra->kept_Lines() : nullptr;
}

CKeptLines* family_Kept(CFamily* family) {
    CFamilyExtra* extra = family->extras();
    return extra ? &extra->kept_Lines() : nullptr;
}

CKeptLines* event_Kept(CEventValue* event) {
    return &event->kept_Lines();
}

CKeptLines* source_Kept(CSource* source) {
    return &source->kept_Lines();
}

// Calls visit with each child of the current line; a visitor may consume the child's sub-lines. A visitor
// answers whether the model keeps the child: one it cannot keep is dropped and counted with its sub-lines.
template <class Visit>
void for_Children(CGedcomParser* parser, Visit visit) {
    const ULONG parent = parser->get_Line()->level_;
    const CGedcomLine* child = parser->next_Child();
    if (!child) return;
    const ULONG level = child->level_;
    while (child) {
        if (!visit(child)) parser->drop_Line();
        child = parser->next_Record(level);
    }
    // Lines above the first child's level but below the parent are lost with the damage of the file.
    parser->skip_Unkept(parent);
}

// GEDCOM 7's null pointer ("a foundling", "husband unknown"), often with a PHRASE below it: no link, so the
// line is kept whole for the save.
bool is_VoidPointer(const CGedcomLine* line) {
    return std::u16string_view(value_Of(line)) == u"@VOID@";
}

// Adds a CONC or CONT line to the text; false for any other line.
bool join_Continuation(std::u16string& text, const CGedcomLine* child) {
    if (child->is_Tag(u"CONC")) {
        text += value_Of(child);
    } else if (child->is_Tag(u"CONT")) {
        text += u"\r\n";
        text += value_Of(child);
    } else {
        return false;
    }
    return true;
}

// The line's value with its CONC and CONT children, handing every other child to visit.
template <class Visit>
std::u16string join_Value(CGedcomParser* parser, Visit visit) {
    std::u16string text = value_Of(parser->get_Line());
    for_Children(parser, [&](const CGedcomLine* child) {
        if (!join_Continuation(text, child)) return visit(child);
        // A damaged file's CONC or CONT lines below a continuation line continue the text too: kept apart,
        // they would be written below the value's last line and read back into the text.
        const ULONG level = child->level_;
        while (const CGedcomLine* nested = parser->next_Continuation(level))
            join_Continuation(text, nested);
        return true;
    });
    return text;
}

// A file of a media link and the form the family file gives for it; empty when it gives none.
struct MediaFile {
    std::u16string path;
    std::u16string form;
};

// A FILE line below a media link is a path, with the FORM line below it (newer files); a FORM line beside the
// FILE lines (older files) is the link's form, which holds for its files without one of their own. False for
// any other line.
bool read_File(CGedcomParser* parser, const CGedcomLine* child, std::vector<MediaFile>& files,
               std::u16string& linkForm) {
    if (child->is_Tag(u"FILE")) {
        MediaFile file;
        file.path = join_Value(parser, [&file](const CGedcomLine* part) {
            if (!part->is_Tag(u"FORM")) return false;
            file.form = value_Of(part);
            return true;
        });
        files.push_back(std::move(file));
        return true;
    }
    if (!child->is_Tag(u"FORM")) return false;
    linkForm = value_Of(child);
    return true;
}

// Adds the picture and keeps the form the file gave for it.
void add_Picture(CImageList& pictures, const MediaFile& file, const std::u16string& linkForm,
                 const char16_t* base) {
    const int index = pictures.add_Image(file.path.c_str(), base);
    if (index < 0) return;
    if (const std::shared_ptr<CImageLink> link = pictures.link_At(index))
        link->keep_Form(file.form.empty() ? linkForm : file.form);
}

// An OBJE or PHOT line: its value and the FILE lines below it are picture paths.
void read_PictureLinks(CGedcomParser* parser, CImageList& pictures, CFamilyTree* tree) {
    std::vector<MediaFile> files;
    std::u16string linkForm;
    MediaFile own;
    own.path = join_Value(
        parser, [&](const CGedcomLine* child) { return read_File(parser, child, files, linkForm); });
    const char16_t* base = folder_Of(tree);
    if (!is_Pointer(own.path)) add_Picture(pictures, own, linkForm, base);
    for (const MediaFile& file : files)
        add_Picture(pictures, file, linkForm, base);
}

// An OBJE or PHOT line under a note: the note's file.
void read_FileRef(CNoteRecord& note, CGedcomParser* parser, CFamilyTree* tree) {
    std::vector<MediaFile> files;
    std::u16string linkForm;
    std::u16string path = join_Value(
        parser, [&](const CGedcomLine* child) { return read_File(parser, child, files, linkForm); });
    if (!path.empty() && !is_Pointer(path)) note.put_RelativePath(folder_Of(tree), path.c_str());
    for (const MediaFile& file : files)
        if (!file.path.empty()) note.put_RelativePath(folder_Of(tree), file.path.c_str());
}

// Adds a note's text to what its owner has: an owner pointed to several notes keeps them all, a line apart.
void append_Text(CNoteRecord& note, std::u16string_view text) {
    if (text.empty()) return;
    std::u16string joined = note.get_Text();
    if (!joined.empty()) joined += u"\r\n";
    joined += text;
    note.put_Text(joined.c_str());
}

// A NOTE line: its value, or the text of a TEXT or NOTE child (the last wins), and its files. The children
// are read under a value too: the writer puts the text again in a TEXT child and the files beside it. A
// pointer to a NOTE record gives the record's text, also when the record comes later in the file.
void read_MediaRefs(CNoteRecord& note, CGedcomParser* parser, CFamilyTree* tree, CSharedNotes* notes) {
    bool hasText = false;
    std::u16string childText;
    std::u16string text = join_Value(parser, [&](const CGedcomLine* child) {
        if (child->is_Tag(u"TEXT") || child->is_Tag(u"NOTE")) {
            childText = parser->get_Text();
            hasText = true;
        } else if (child->is_Tag(u"OBJE") || child->is_Tag(u"PHOT")) {
            read_FileRef(note, parser, tree);
        } else {
            return false;
        }
        return true;
    });
    if (hasText) {
        append_Text(note, childText);
    } else if (is_Pointer(text) && notes) {
        notes->link(text, [target = &note](std::u16string_view shared) { append_Text(*target, shared); });
    } else {
        append_Text(note, text);
    }
}

HRESULT put_Text(IUnknown* object, const char16_t* text) {
    ComPtr<IText> target;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&target));
    return FAILED(hr) ? hr : target->put_Text(text);
}

HRESULT put_RecordTitle(ISource* source, const std::u16string& recordTitle,
                        const std::u16string& publicationText);

// A SOUR line inside a person or event: a pointer cites that source record, any other text the source
// numbered by the text's hash, whose text and title it becomes (a source without a title is shown as
// untitled by other programs).
HRESULT ReadSource(ISourceable* holder, CGedcomParser* parser, CFamilyTree* tree) {
    if (!holder || !tree) {
        parser->drop_Line();
        return log_Failure(kReadSource, E_INVALIDARG);
    }
    ISourceable* sources = tree;
    const std::u16string value = value_Of(parser->get_Line());
    ComPtr<ISource> source;
    HRESULT hr = S_OK;
    if (is_Pointer(value)) {
        parser->skip_To(parser->get_Line()->level_);
        hr = sources->get_Source(parse_XrefId(value.c_str()), &source);
    } else {
        const std::u16string text = parser->get_Text();
        const LONG number = hash_StringW(text.c_str());
        hr = sources->get_Source(number, &source);
        if (SUCCEEDED(hr)) hr = put_Text(source.Get(), text.c_str());
        if (SUCCEEDED(hr)) hr = put_RecordTitle(source.Get(), text, u"");
        // The save cites the source by its number: the lines kept below the citation follow it there.
        parser->name_Anchor(u"@S" + text::widen(std::to_string(number)) + u"@");
    }
    if (SUCCEEDED(hr)) hr = holder->add_Source(source.Get());
    return FAILED(hr) ? log_Failure(kReadSource, hr) : S_OK;
}

// Whether the holder cites the source the SOUR line points to already: a citation holds each source once, so
// a further citation of it, with its own page, quality and notes, is kept as it is.
bool cites_Already(ISourceable* holder, const CGedcomLine* line) {
    const std::u16string value = value_Of(line);
    if (!holder || !is_Pointer(value)) return false;
    ComPtr<ISource> cited;
    return SUCCEEDED(holder->get_Source(parse_XrefId(value.c_str()), &cited)) && cited;
}

// The event's citation holder, made when it has none.
HRESULT event_Sources(CEventValue& event, CFamilyTree* tree, ComPtr<ISourceable>& out) {
    if (SUCCEEDED(event.get_Sourceable(&out))) return S_OK;
    if (!tree) return E_INVALIDARG;
    HRESULT hr = new_SourceList(tree, &out);
    return FAILED(hr) ? hr : event.put_Sourceable(out.Get());
}

// Whether the text in capitals is the upper one; only ASCII letters are compared without case.
bool equals_Upper(std::u16string_view upper, std::u16string_view text) {
    if (upper.size() != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i] >= u'a' && text[i] <= u'z' ? char16_t(text[i] - u'a' + u'A') : text[i];
        if (c != upper[i]) return false;
    }
    return true;
}

// The date of a DATE line. A text that the date does not give back as written (another qualifier word, a
// range, a period, a phrase) is kept as read.
void read_Date(CEventValue& event, const char16_t* text) {
    CJulianDate& date = event.date();
    date.parse(text);
    const gedcom::ShortText written =
        gedcom::format_GedcomDate(date.get_Qualifier(), date.get_Day(), date.get_Month(), date.get_Year());
    std::u16string_view read = text::view(text);
    // Month names in small letters ("1 Jan 1900") are written in capitals, as GEDCOM has them.
    if (equals_Upper(written.view(), read)) return;
    // "CA" is no GEDCOM word: such a date is written with "ABT", which other programs read.
    for (std::u16string_view circa : {u"CA ", u"CA. "})
        if (date.get_Qualifier() == CJulianDate::ABOUT && read.substr(0, circa.size()) == circa &&
            written.view().substr(0, 4) == u"ABT " && written.view().substr(4) == read.substr(circa.size()))
            return;
    event.set_DatePhrase(read);
}

// The children of an event line; a death also reads its cause, an event with a line text (given) its CONC and
// CONT lines.
void read_Event(CEventValue& event, CGedcomParser* parser, CFamilyTree* tree, CSharedNotes* notes,
                CDeathValue* death = nullptr, std::u16string* text = nullptr) {
    IFeatureCatalog* catalog = catalog_Of(tree);
    const auto keep = CGedcomParser::KeepScope::below_Line<&event_Kept>(parser, &event);
    for_Children(parser, [&](const CGedcomLine* child) {
        if (text && join_Continuation(*text, child)) return true;
        switch (key_Of(child)) {
            case u"DATE"_tag:
                // A long date text is written on CONC lines.
                if (parser->has_Children())
                    read_Date(event, join_Value(parser, [](const CGedcomLine*) { return false; }).c_str());
                else
                    read_Date(event, value_Of(child));
                break;
            case u"PLAC"_tag:
                event.set_Place(parser->get_Text(), catalog);
                break;
            case u"NOTE"_tag:
                read_MediaRefs(event.note(), parser, tree, notes);
                break;
            case u"SOUR"_tag: {
                ComPtr<ISourceable> holder;
                HRESULT hr = event_Sources(event, tree, holder);
                if (FAILED(hr)) log_Failure(kReadSource, hr);
                if (cites_Already(holder.Get(), child)) return false;
                ReadSource(holder.Get(), parser, tree);
                break;
            }
            case u"OBJE"_tag:
            case u"PHOT"_tag:
                // A pointer to a media record is kept as it is.
                if (is_Pointer(value_Of(child))) return false;
                read_PictureLinks(parser, event.images(), tree);
                break;
            case u"_DOC"_tag:
                event.note().put_Path(value_Of(child));
                break;
            case u"CAUS"_tag:
                if (!death) return false;
                death->set_Cause(parser->get_Text(), catalog);
                break;
            default:
                return false;
        }
        return true;
    });
}

void read_Death(CDeathValue& death, CGedcomParser* parser, CFamilyTree* tree, CSharedNotes* notes) {
    death.put_Known(0);
    read_Event(death, parser, tree, notes, &death);
}

// A fixed event's line. A line that states the event with no more than its tag ("1 MARR", "1 BIRT Y") keeps
// it; a tag other than the kind's own ("BAPM" for a christening) is kept to be written back.
// A second line of a kind that an earlier line filled (a second christening, a "BARM" beside a "BAPM") has no
// place in the one event of its kind: false, and it is kept as it is.
template <class Read>
bool read_FixedEvent(CEventValue& event, const CGedcomLine* line, Read read) {
    if (!event.is_Empty()) return false;
    const std::u16string_view value = text::view(line->value_);
    const bool withYes = value == u"Y";
    const std::u16string_view tag = text::view(line->tag_);
    if (tag != event.get_Tag()) event.set_OwnTag(tag);
    // The line's own value is the file's text; a second read takes it as the first did.
    if (!value.empty() && !withYes) event.set_LineValue(value);
    read();
    if (withYes && !event.is_Empty()) event.set_LineValue(u"Y");
    if (event.is_Empty()) event.mark_Stated(withYes);
    return true;
}

// An event of a type the list finds or makes by the whole tag; the line's value becomes its text.
// A person's custom event keeps the text of its line ("1 EDUC Graduated"); a family's has none, as its line
// must have no value to be read at all, so continuation lines under it are not taken as one either.
enum class EventText { kept, dropped };

// Continuation lines without text give line breaks only, which are written as no text at all.
bool has_Text(std::u16string_view text) {
    return text.find_first_not_of(u"\r\n") != std::u16string_view::npos;
}

// The event of the line's whole tag, or null when none can be made. A tag after a stray xref may begin with a
// digit ("1 @x@ 8 JAN"); written back, the digit would read as part of the level, so no event type is made.
CTypedEventValue* custom_Event(CEventList* events, const CGedcomLine* line) {
    if (!events || !line->tag_ || is_Digit(line->tag_[0])) return nullptr;
    auto* typed = dynamic_cast<CValueHolder<CTypedEventValue>*>(events->get_Event(text::view(line->tag_)));
    return typed ? &typed->value() : nullptr;
}

// Whether the event holds anything a line gave it.
bool has_Data(CTypedEventValue& event) {
    return !event.is_Empty() || !event.text().empty();
}

// Reads the line into the event of its tag; false when no event can be made, or when the event holds what an
// earlier line gave it (one event per type: the second is not kept).
bool read_CustomEvent(CEventList* events, CGedcomParser* parser, CFamilyTree* tree, CSharedNotes* notes,
                      EventText keep) {
    const CGedcomLine* line = parser->get_Line();
    CTypedEventValue* event = custom_Event(events, line);
    if (!event || has_Data(*event)) return false;
    std::u16string text = value_Of(line);
    read_Event(*event, parser, tree, notes, nullptr, &text);
    if (keep == EventText::kept && has_Text(text)) event->set_Text(text.c_str());
    if (!has_Data(*event)) event->mark_Stated(false);
    return true;
}

// An OCCU or RELI line: an attribute of the person, which other programs record like an event too (a date, a
// place, a note, sources below it). A line without sub-lines is the attribute; the line of an event is the
// event of its tag with the value as its text, and the attribute's value when it has none yet. A value the
// attribute cannot hold stays as the event's text. put (text, only when empty) sets the attribute and answers
// whether it can hold the text; list_Events gives the list of further events, made on first need. False
// when the line is not kept.
template <class ListEvents, class Put>
bool read_Attribute(ListEvents list_Events, CGedcomParser* parser, CFamilyTree* tree, CSharedNotes* notes,
                    Put put) {
    const CGedcomLine* line = parser->get_Line();
    if (!parser->has_Children()) {
        const std::u16string text = value_Of(line);
        if (!has_Text(text) || put(text, false)) return true;
    }
    CEventList* events = list_Events();
    CTypedEventValue* event = custom_Event(events, line);
    if (!event || has_Data(*event)) return false;
    std::u16string text = value_Of(line);
    read_Event(*event, parser, tree, notes, nullptr, &text);
    if (!event->is_Empty()) {
        if (has_Text(text)) {
            event->set_Text(text.c_str());
            put(text, true);
        }
        return true;
    }
    // Only continuation lines: a value like that of a line without any.
    if (has_Text(text) && !put(text, false)) {
        event->set_Text(text.c_str());
        return true;
    }
    ComPtr<IEventType> type;
    if (SUCCEEDED(event->get_EventType(&type))) events->remove_Event(type.Get());
    return true;
}

// The line under the tag of the type the list holds for its tag when that is spelt otherwise ("BIrT" finds
// "BIRT"), so that it is read as the written tag reads back; false when the line has the type's spelling.
bool retag_ByType(CEventTypeList* types, const CGedcomLine* line, CGedcomLine& retagged) {
    ComPtr<IEventType> type;
    const char16_t* tag = nullptr;
    if (!types || !line->tag_ || FAILED(types->get_EventType(line->tag_, &type)) || !type ||
        FAILED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) || !tag ||
        std::u16string_view(tag) == line->tag_)
        return false;
    retagged = *line;
    retagged.tag_ = const_cast<char16_t*>(tag);
    return true;
}

// A name and its parts are one line of the NAME value: their continuation lines join them with a blank.
std::u16string one_Line(std::u16string text) {
    // Most values have no break: they are the line already.
    const auto is_Break = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    if (std::none_of(text.begin(), text.end(), is_Break)) return text;
    std::u16string line;
    line.reserve(text.size());
    bool broken = false;
    for (char16_t c : text) {
        if (is_Break(c)) {
            broken = !line.empty();
            continue;
        }
        if (broken) line += u' ';
        broken = false;
        line += c;
    }
    return line;
}

// Reads the NAME line into the name's parts; gives the line's text, which the save writes back where the
// parts give another.
std::u16string read_NameParts(CNameParts& name, CGedcomParser* parser, CFamilyTree* tree) {
    // Given name, nickname and surname from their own lines, else from the value; prefix and suffix.
    std::u16string parts[5];
    bool given[5] = {};
    static constexpr std::u16string_view kPartTags[][2] = {
        {u"GIVN", u"GIVN"}, {u"NICK", u"NICK"}, {u"SURN", u"SURN"}, {u"NPFX", u"SPFX"}, {u"NSFX", u"NSFX"}};
    std::u16string title;
    std::uint16_t lines = CNameParts::kRead | (name.read_Lines() & CNameParts::kPersonTitleLine);
    std::u16string value = one_Line(join_Value(parser, [&](const CGedcomLine* child) {
        // The writer repeats the person's title here; another file may give it here only.
        if (child->is_Tag(u"TITL")) {
            // A title with lines of its own below it (its source) is kept whole, so that they stay below it;
            // the tree takes its text.
            if (parser->has_Children() && !parser->is_Continued()) {
                title = value_Of(child);
                return false;
            }
            title = one_Line(parser->get_Text());
            lines |= CNameParts::kTitleLine;
            return true;
        }
        for (std::size_t part = 0; part < std::size(kPartTags); ++part) {
            if (!child->is_Tag(kPartTags[part][0]) && !child->is_Tag(kPartTags[part][1])) continue;
            if (part == 3) {
                lines &= ~CNameParts::kPrefixAsNpfx;
                if (child->is_Tag(u"NPFX")) lines |= CNameParts::kPrefixAsNpfx;
            }
            parts[part] = one_Line(parser->get_Text());
            given[part] = true;
            lines |= std::uint16_t(CNameParts::kGivenLine << part);
            return true;
        }
        return false;
    }));
    // A value that begins with the given name of its own line, which holds the marks of a nickname or a
    // surname, is the written form of that name: the parts it marks are the given name's text.
    const bool marksGiven = given[0] && parts[0].find_first_of(u"\"/\\") != std::u16string::npos &&
                            std::u16string_view(value).substr(0, parts[0].size()) == parts[0];
    // The split cuts the value where the parts end: it cuts a copy, the text is the line's. The copy's buffer
    // serves every name of the read.
    thread_local std::u16string cut;
    cut.assign(value);
    CGedcomLine line;
    line.value_ = cut.data();
    const char16_t* split[3] = {};
    line.split_Name(&split[0], &split[1], &split[2]);
    // The parts of the value are taken from the cut copy itself.
    const char16_t* texts[3] = {parts[0].c_str(), parts[1].c_str(), parts[2].c_str()};
    for (std::size_t part = 1; part < 3; ++part)
        if (!given[part] && split[part] && !marksGiven) texts[part] = split[part];
    if (!given[0] && split[0]) texts[0] = split[0];
    IFeatureCatalog* catalog = catalog_Of(tree);
    name.set_GivenName(texts[0], catalog);
    name.set_Nickname(texts[1], catalog);
    name.set_Surname(texts[2], catalog);
    if (given[3]) name.set_SurnamePrefix(parts[3].c_str(), catalog);
    if (given[4]) name.set_NameSuffix(parts[4].c_str(), catalog);
    if (!title.empty() && !*name.get_Title()) name.set_Title(title.c_str(), catalog);
    name.set_ReadLines(lines);
    return value;
}

// The line bits (CNameParts' gap and bare end) with which the save spells the value from the name's parts:
// the given name, blanks, the surname in slashes, a blank and the suffix, where the value may lack the last
// blank. None where the parts spell it otherwise. A value of one blank before the surname that lacks the last
// blank is written with it, as ever: readers drop a line's last blanks.
std::optional<std::uint16_t> spelling_Lines(std::u16string_view value, const CNameParts& name) {
    const std::u16string_view given = text::view(name.get_GivenName());
    const std::u16string_view surname = text::view(name.get_Surname());
    const std::u16string_view suffix = text::view(name.get_NameSuffix());
    if (value.substr(0, given.size()) != given) return std::nullopt;
    std::size_t at = given.size();
    while (at < value.size() && value[at] == u' ')
        ++at;
    const std::size_t gap = at - given.size();
    // The surname in slashes.
    if (gap > CNameParts::kMostLineGap || value.size() - at < surname.size() + 2 || value[at] != u'/' ||
        value.substr(at + 1, surname.size()) != surname || value[at + 1 + surname.size()] != u'/')
        return std::nullopt;
    // A blank and the suffix, or that without its last blank.
    const std::u16string_view rest = value.substr(at + 2 + surname.size());
    bool bare = false;
    if (rest.empty()) {
        if (!suffix.empty()) return std::nullopt;
        bare = true;
    } else if (rest[0] != u' ') {
        return std::nullopt;
    } else if (const std::u16string_view tail = rest.substr(1); tail != suffix) {
        if (tail.size() + 1 != suffix.size() || suffix.back() != u' ' ||
            suffix.substr(0, tail.size()) != tail)
            return std::nullopt;
        bare = true;
    }
    std::uint16_t lines = CNameParts::line_GapBits(gap);
    if (bare && gap != 1) lines |= CNameParts::kLineBareEnd;
    return lines;
}

void read_AddressFields(CAddressRecord& address, CGedcomParser* parser, CFamilyTree* tree) {
    IFeatureCatalog* catalog = catalog_Of(tree);
    using Setter = void (CAddressRecord::*)(const char16_t*);
    static constexpr struct {
        std::u16string_view tag;
        Setter put;
    } kFields[] = {
        {u"STRT", &CAddressRecord::put_Street},   {u"ZIP", &CAddressRecord::put_Zip},
        {u"PHON", &CAddressRecord::put_Phone},    {u"CELL", &CAddressRecord::put_Cell},
        {u"FAX", &CAddressRecord::put_Fax},       {u"MAIL", &CAddressRecord::put_Mail},
        {u"HOME", &CAddressRecord::put_HomePage},
    };
    for_Children(parser, [&](const CGedcomLine* child) {
        if (child->is_Tag(u"CITY")) {
            address.set_City(parser->get_Text(), catalog);
            return true;
        }
        if (child->is_Tag(u"CTRY")) {
            address.set_Country(parser->get_Text(), catalog);
            return true;
        }
        for (const auto& field : kFields)
            if (child->is_Tag(field.tag)) {
                (address.*field.put)(parser->get_Text());
                return true;
            }
        // A text address continues its value here; the ADDR line was counted for it.
        return child->is_Tag(u"CONT") || child->is_Tag(u"CONC");
    });
}

void read_AddressExtra(CPerson& person, CGedcomParser* parser, CFamilyTree* tree) {
    const CGedcomLine* line = parser->get_Line();
    const LONG kind = is_GedcomTag(line->value_, u"MISC") ? 2 : is_GedcomTag(line->value_, u"BUIZ") ? 1 : 0;
    CPersonExtra* extra = person.extra();
    if (!extra || !extra->get_Addresses().select(kind) || !extra->get_Addresses().current()) {
        parser->drop_Line();
        return;
    }
    // The value names the kind of address; a text address of another program has no place in the fields.
    const std::u16string_view value = value_Of(line);
    if (!value.empty() && !is_GedcomTag(line->value_, u"HOME") && kind == 0) parser->count_Dropped();
    CAddressSlots& addresses = extra->get_Addresses();
    read_AddressFields(*addresses.current(), parser, tree);
    addresses.prune();
}

// Reads one line of a person record; false when the person cannot keep it.
bool read_PersonLine(CPerson& person, const CGedcomLine* line, CGedcomParser* parser, CFamilyTree* tree,
                     CSharedNotes* notes) {
    IFeatureCatalog* catalog = catalog_Of(tree);
    PersonDetails& details = person.details();
    // The person's further parts, and its list of further events, are made when a line adds to them: most
    // persons of a file have none.
    const auto events = [&person] {
        CPersonExtra* extra = person.extra();
        return extra ? &extra->get_Events() : nullptr;
    };
    switch (key_Of(line)) {
        case u"NAME"_tag:
            // The person has one name: a further name line is kept as it is.
            if (*details.name.get_GivenName() || *details.name.get_Surname()) return false;
            {
                const std::u16string value = read_NameParts(details.name, parser, tree);
                // A line the parts spell is kept as the way it spells them; any other as its text.
                if (const std::optional<std::uint16_t> spelling = spelling_Lines(value, details.name))
                    details.name.set_ReadLines(details.name.read_Lines() | *spelling);
                else if (CPersonExtra* extra = person.extra())
                    extra->set_NameLine(value);
            }
            break;
        case u"TITL"_tag: {
            // An empty title line, and one with sources or other lines below it, is kept as it is.
            if (!*value_Of(line) || (parser->has_Children() && !parser->is_Continued())) return false;
            const char16_t* title = parser->get_Text();
            if (!*title) return false;
            const std::uint16_t lines = details.name.read_Lines();
            details.name.set_Title(title, catalog);
            details.name.set_ReadLines(lines | CNameParts::kPersonTitleLine);
            break;
        }
        case u"SEX"_tag:
            // The first known sex is the person's. A value of no known sex ("U", none), and a further SEX
            // line, is kept as it is: read again, it must not change the sex the save wrote.
            if (person.sex() != 0) return false;
            person.set_SexLetter(value_Of(line)[0]);
            return person.sex() != 0;
        case u"OCCU"_tag:
            // The person has one occupation: a further one of a line alone is kept as it is, after it as
            // in the file.
            if (*person.get_OccupationText() && !parser->has_Children()) return false;
            return read_Attribute(events, parser, tree, notes,
                                  [&](const std::u16string& text, bool onlyIfEmpty) {
                                      if (!onlyIfEmpty || !*person.get_OccupationText())
                                          person.set_OccupationFeature(text.c_str(), catalog);
                                      return true;
                                  });
        case u"PLAC"_tag:
        case u"PROP"_tag:
            // The person has one place: a further place, and a property with lines below it, is kept as it
            // is.
            if (*person.get_PlaceText() || (line->is_Tag(u"PROP") && parser->has_Children())) return false;
            person.set_PlaceFeature(parser->get_Text(), catalog);
            break;
        case u"RELI"_tag:
            // A religion the code table does not know is kept as the event's text.
            return read_Attribute(events, parser, tree, notes,
                                  [&](const std::u16string& text, bool onlyIfEmpty) {
                                      const LONG code = find_ReligionCode(text.c_str());
                                      if (code <= 0) return false;
                                      if (onlyIfEmpty && person.religion() > 0) return true;
                                      person.set_Religion(code);
                                      // A name of the religion comes back as written, not as its code.
                                      if (text != get_ReligionCode(code)) {
                                          CPersonExtra* extra = person.extra();
                                          if (extra) extra->set_ReligionLine(text);
                                      }
                                      return true;
                                  });
        case u"REFN"_tag:
            person.put_RefNumber(parser->get_Text());
            break;
        case u"ADDR"_tag:
            read_AddressExtra(person, parser, tree);
            break;
        case u"NOTE"_tag:
            read_MediaRefs(details.note, parser, tree, notes);
            break;
        case u"SOUR"_tag: {
            ComPtr<ISourceable> holder;
            if (CPersonExtra* extra = person.extra()) extra->get_Sources(&holder);
            if (cites_Already(holder.Get(), line)) return false;
            ReadSource(holder.Get(), parser, tree);
            break;
        }
        case u"OBJE"_tag:
        case u"PHOT"_tag: {
            // A pointer to a media record is kept as it is, as is the record.
            CPersonExtra* extra = is_Pointer(value_Of(line)) ? nullptr : person.extra();
            if (!extra) return false;
            read_PictureLinks(parser, extra->get_Pictures(), tree);
            break;
        }
        case u"_DOC"_tag:
            details.note.put_Path(value_Of(line));
            break;
        case u"BIRT"_tag:
            return read_FixedEvent(details.birth, line,
                                   [&] { read_Event(details.birth, parser, tree, notes); });
        case u"CHR"_tag:
        case u"CHRA"_tag:
        case u"BAPT"_tag:
        case u"BAPM"_tag:
        case u"BAPL"_tag:
        case u"BARM"_tag:
        case u"BASM"_tag:
            return read_FixedEvent(details.christening, line,
                                   [&] { read_Event(details.christening, parser, tree, notes); });
        case u"DEAT"_tag:
            return read_FixedEvent(details.death, line,
                                   [&] { read_Death(details.death, parser, tree, notes); });
        case u"BURI"_tag:
            details.death.put_Known(0);
            return read_FixedEvent(details.burial, line,
                                   [&] { read_Event(details.burial, parser, tree, notes); });
        // Relations come from the families. A change date or a quality is other programs' bookkeeping, which
        // is not kept.
        case u"FAMC"_tag:
        case u"FAMS"_tag:
        case u"FATH"_tag:
        case u"MOTH"_tag:
        case u"SIBL"_tag:
        case u"BROT"_tag:
        case u"SIST"_tag:
            break;
        case u"CHAN"_tag:
        case u"QUAY"_tag:
            return false;
        default: {
            CGedcomLine retagged;
            if (retag_ByType(CCoreModule::get().get_PersonEventTypes(), line, retagged))
                return read_PersonLine(person, &retagged, parser, tree, notes);
            return read_CustomEvent(events(), parser, tree, notes, EventText::kept);
        }
    }
    return true;
}

// Reads one line of a family record; false when the family cannot keep it.
bool read_FamilyLine(CFamily& family, FamilyRefs& refs, const CGedcomLine* line, CGedcomParser* parser,
                     CFamilyTree* tree, CSharedNotes* notes) {
    switch (key_Of(line)) {
        case u"HUSB"_tag:
            refs.husband = value_Of(line);
            break;
        case u"WIFE"_tag:
            refs.wife = value_Of(line);
            break;
        case u"CHIL"_tag:
            // Room for a few children at once: a family with children mostly has more than one.
            if (refs.children.empty()) refs.children.reserve(4);
            refs.children.emplace_back(value_Of(line));
            break;
        case u"MARR"_tag:
            return read_FixedEvent(family.marriage(), line,
                                   [&] { read_Event(family.marriage(), parser, tree, notes); });
        case u"ENGA"_tag:
            return read_FixedEvent(family.engagement(), line,
                                   [&] { read_Event(family.engagement(), parser, tree, notes); });
        case u"DIV"_tag:
            return read_FixedEvent(family.divorce(), line,
                                   [&] { read_Event(family.divorce(), parser, tree, notes); });
        case u"REFN"_tag:
            family.set_Reference(parser->get_Text());
            break;
        case u"NOTE"_tag:
            read_MediaRefs(family.note(), parser, tree, notes);
            break;
        case u"_DOC"_tag:
            family.note().put_Path(value_Of(line));
            break;
        // A family cites no sources and shows no pictures in the model: such lines are kept as they are.
        case u"SOUR"_tag:
        case u"OBJE"_tag:
            return false;
        default: {
            if (line->value_ && *line->value_) return false;
            CGedcomLine retagged;
            if (retag_ByType(CCoreModule::get().get_FamilyEventTypes(), line, retagged))
                return read_FamilyLine(family, refs, &retagged, parser, tree, notes);
            CFamilyExtra* extra = family.extras();
            return read_CustomEvent(extra ? extra->get_EventList(true) : nullptr, parser, tree, notes,
                                    EventText::dropped);
        }
    }
    return true;
}

// The picture files of an OBJE or PHOT line: its value (not a pointer) and its FILE lines, each with the form
// the file gives for it.
void collect_PicturePaths(CGedcomParser* parser, std::vector<MediaFile>& paths) {
    std::vector<MediaFile> files;
    std::u16string linkForm;
    MediaFile own;
    own.path = join_Value(
        parser, [&](const CGedcomLine* child) { return read_File(parser, child, files, linkForm); });
    if (!own.path.empty() && !is_Pointer(own.path)) files.insert(files.begin(), std::move(own));
    for (MediaFile& file : files) {
        if (file.path.empty()) continue;
        if (file.form.empty()) file.form = linkForm;
        paths.push_back(std::move(file));
    }
}

// A picture list puts each picture it adds first: adding from the last keeps the order of the file.
HRESULT add_Pictures(IImageManager* list, const std::vector<MediaFile>& paths) {
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        ComPtr<IAttachment> picture;
        HRESULT hr = list->add_Image(path->path.c_str(), &picture);
        if (FAILED(hr)) return hr;
        ComPtr<IFileForm> forms;
        if (path->form.empty() || !picture || FAILED(picture->QueryInterface(IID_PPV_ARGS(&forms)))) continue;
        hr = forms->put_KeptForm(path->form.c_str());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// The source's item of the kind, made when it has none (kind 1, the pictures, too: a source read from two
// records of one xref keeps one picture item, which is what its written record reads back as).
template <class Face>
HRESULT citation_Face(ISource* source, LONG kind, ComPtr<Face>& face) {
    ComPtr<ICitation> item;
    HRESULT hr = source->get_or_create_Citation(kind, &item);
    return FAILED(hr) ? hr : item.As(&face);
}

// A PUBL line with its CONC and CONT lines only, as read: the text of a publication.
struct PublicationText {
    bool read = false;
    std::u16string text;
    std::vector<std::u16string> lines;
};

// The line after its level.
std::u16string line_Text(const CGedcomLine* line) {
    std::u16string text(text::view(line->tag_));
    if (line->value_ && *line->value_) (text += u' ') += line->value_;
    return text;
}

// A line's value joined with its continuation lines, and whether any other sub-line followed them.
struct LineValue {
    explicit LineValue(const CGedcomLine* line) : text(value_Of(line)) {}

    // Whether the sub-line continues the value (and is taken); any other marks the value as having parts.
    bool take(const CGedcomLine* child) {
        if (join_Continuation(text, child)) {
            continued.push_back(line_Text(child));
            return true;
        }
        parted = true;
        return false;
    }
    // A value without parts goes to plain as a plain text line; whether it went.
    bool give_To(PublicationText* plain) {
        if (parted || !plain) return false;
        plain->read = true;
        plain->text = std::move(text);
        plain->lines = std::move(continued);
        return true;
    }

    std::u16string text;
    std::vector<std::u16string> continued;
    bool parted = false;
};

// The publication of a PUBL line with parts. A line with a text only gives it to plain, which keeps it.
HRESULT read_Publication(ISource* source, CGedcomParser* parser, PublicationText* plain) {
    ComPtr<IPublication> publication;
    HRESULT hr = citation_Face(source, 2, publication);
    if (FAILED(hr)) {
        parser->skip_To(parser->get_Line()->level_);
        return hr;
    }
    using Setter = HRESULT (IPublication::*)(const char16_t*);
    static constexpr struct {
        std::u16string_view tag;
        Setter put;
    } kParts[] = {
        {u"TITL", &IPublication::put_Title},     {u"NAME", &IPublication::put_Title},
        {u"PAGE", &IPublication::put_Page},      {u"SERI", &IPublication::put_Series},
        {u"REFN", &IPublication::put_Reference}, {u"POSN", &IPublication::put_Position},
        {u"EDTN", &IPublication::put_Edition},   {u"ISSU", &IPublication::put_Issue},
    };
    std::vector<MediaFile> pictures;
    // The value is the title until a title line replaces it.
    bool titled = false;
    LineValue value(parser->get_Line());
    for_Children(parser, [&](const CGedcomLine* child) {
        if (value.take(child)) return true;
        if (child->is_Tag(u"DATE")) {
            ComPtr<IDate> date;
            // A date it cannot read is dropped and counted like any line the model cannot keep.
            if (SUCCEEDED(publication->get_Date(&date)) && FAILED(date->put_Text(value_Of(child))))
                return false;
        } else if (child->is_Tag(u"OBJE")) {
            collect_PicturePaths(parser, pictures);
        } else if (child->is_Tag(u"_EDTR")) {
            ComPtr<IUser> editor;
            if (SUCCEEDED(publication->get_Editor(&editor)) && FAILED(editor->put_Name(value_Of(child))))
                return false;
        } else if (child->is_Tag(u"PHOT")) {
            // The writer gives each picture as PHOT and again as OBJE with FILE, which is read.
        } else {
            for (const auto& part : kParts) {
                if (!child->is_Tag(part.tag)) continue;
                titled = titled || part.put == &IPublication::put_Title;
                (publication.Get()->*part.put)(parser->get_Text());
                return true;
            }
            return false;
        }
        return true;
    });
    if (value.give_To(plain)) return S_OK;
    if (!titled && !value.text.empty()) {
        hr = publication->put_Title(value.text.c_str());
        if (FAILED(hr)) return hr;
    }
    if (pictures.empty()) return S_OK;
    ComPtr<IImageManager> list;
    hr = publication->get_Images(&list);
    return FAILED(hr) ? hr : add_Pictures(list.Get(), pictures);
}

// The publisher item: its NOTE lines make the comment, its REFN names the person.
// An AUTH line with a text only (an author's name) gives it to plain, which keeps it.
HRESULT read_Publisher(ISource* source, CGedcomParser* parser, CFamilyTree* tree, CSharedNotes* notes,
                       std::vector<PublisherRef>* publishers, PublicationText* plain) {
    ComPtr<ICitation> existing;
    const bool made = FAILED(source->get_Citation(3, &existing)) || !existing;
    ComPtr<IPublisher> publisher;
    HRESULT hr = citation_Face(source, 3, publisher);
    if (FAILED(hr)) {
        parser->drop_Line();
        return hr;
    }
    // The first comment the note refuses is the result, which fails the source; the lines are read on.
    HRESULT failure = S_OK;
    LineValue value(parser->get_Line());
    for_Children(parser, [&](const CGedcomLine* child) {
        if (value.take(child)) return true;
        if (child->is_Tag(u"REFN")) {
            if (!publishers || !is_Pointer(value_Of(child))) return false;
            publishers->push_back({publisher, value_Of(child)});
            return true;
        }
        if (!child->is_Tag(u"NOTE")) return false;
        ComPtr<INote> note;
        if (FAILED(publisher->get_Note(&note))) return false;
        if (is_Pointer(value_Of(child)) && notes) {
            // A shared note becomes the comment once it is read.
            notes->link(value_Of(child), [note](std::u16string_view shared) {
                // Filled after the read, when no source is left to fail: a refused comment stays empty.
                (void)note->put_Text(std::u16string(shared).c_str());
            });
            return true;
        }
        CNoteRecord read;
        read_MediaRefs(read, parser, tree, notes);
        HRESULT kept = note->put_Text(read.get_Text());
        if (SUCCEEDED(kept) && *read.get_Path()) kept = note->add_File(read.get_Path(), nullptr);
        keep_Failure(failure, kept);
        return true;
    });
    if (value.give_To(plain)) {
        ComPtr<ICitation> item;
        // The item made above is the source's own, which it always finds to remove.
        if (made && SUCCEEDED(publisher.As(&item))) (void)source->remove_Citation(item.Get());
    }
    return failure;
}

// The title of a source record: its own TITL line, which the source's publication holds and the record writes
// again; without one the text of a kept PUBL line, the first one, which writes it.
HRESULT put_RecordTitle(ISource* source, const std::u16string& recordTitle,
                        const std::u16string& publicationText) {
    ComPtr<IPublication> publication;
    const char16_t* title = nullptr;
    if (recordTitle.empty() && SUCCEEDED(source->get_Publication(&publication)) &&
        SUCCEEDED(publication->get_Title(&title)) && title && *title)
        return S_OK;
    HRESULT hr = citation_Face(source, 2, publication);
    if (FAILED(hr)) return hr;
    auto* item = dynamic_cast<CPublicationItem*>(publication.Get());
    if (recordTitle.empty()) {
        if (item) item->set_KeptTitle(publicationText);
        return publication->put_Title(publicationText.c_str());
    }
    if (item) item->set_RecordTitle(true);
    return publication->put_Title(recordTitle.c_str());
}

// A text line of a source record and its continuation lines, kept as they were read.
void keep_Plain(ISource* source, const std::u16string& line, const PublicationText& plain) {
    auto* own = dynamic_cast<CSource*>(source);
    if (!own) return;
    own->kept_Lines().add(u"", 0, line);
    for (const std::u16string& continued : plain.lines)
        own->kept_Lines().add(u"", 1, continued);
}

HRESULT read_SourceLines(ISource* source, CGedcomParser* parser, ISourceable* sources, CFamilyTree* tree,
                         CSharedNotes* notes, std::vector<PublisherRef>* publishers) {
    HRESULT failure = S_OK;
    std::u16string recordTitle, publicationText;
    const std::u16string first = value_Of(parser->get_Line());
    if (!first.empty()) failure = put_Text(source, first.c_str());
    std::vector<MediaFile> pictures;
    // The picture item takes its place among the items at the first picture line; the paths are added at the
    // end, so that they keep the order of the lines.
    ComPtr<IImageManager> pictureList;
    std::u16string text = join_Value(parser, [&](const CGedcomLine* child) {
        // A source that fails is listed as not read.
        if (FAILED(failure)) return true;
        if (child->is_Tag(u"NOTE") || child->is_Tag(u"TEXT")) {
            ComPtr<ICitation> item;
            failure = source->new_Citation(0, &item);
            if (FAILED(failure)) return true;
            // A shared note fills its text item, made here to keep its place, once it is read.
            if (is_Pointer(value_Of(child)) && notes)
                notes->link(value_Of(child), [item](std::u16string_view shared) {
                    put_Text(item.Get(), std::u16string(shared).c_str());
                });
            else
                failure = put_Text(item.Get(), parser->get_Text());
        } else if (child->is_Tag(u"OBJE") || child->is_Tag(u"PHOT")) {
            // A pointer to a media record is kept as it is.
            if (is_Pointer(value_Of(child))) return false;
            if (!pictureList) failure = citation_Face(source, 1, pictureList);
            collect_PicturePaths(parser, pictures);
        } else if (child->is_Tag(u"TITL")) {
            // An empty title line, and a title after the first, is kept as it is: the record writes its title
            // first, and a second read must find the same.
            if (!recordTitle.empty() || (!parser->has_Children() && !*value_Of(child))) return false;
            recordTitle = parser->get_Text();
            if (recordTitle.empty()) return false;
        } else if (child->is_Tag(u"PUBL")) {
            // A publication text of its own ("New York, 1880") has no place among the publication's
            // parts: its lines are kept as they are.
            PublicationText plain;
            const std::u16string line = line_Text(child);
            failure = read_Publication(source, parser, &plain);
            if (SUCCEEDED(failure) && plain.read) {
                if (publicationText.empty()) publicationText = one_Line(plain.text);
                keep_Plain(source, line, plain);
            }
        } else if (child->is_Tag(u"AUTH")) {
            PublicationText plain;
            const std::u16string line = line_Text(child);
            failure = read_Publisher(source, parser, tree, notes, publishers, &plain);
            if (SUCCEEDED(failure) && plain.read) keep_Plain(source, line, plain);
        } else if (child->is_Tag(u"SOUR") && is_Pointer(value_Of(child))) {
            // The parent source, unless this source is that one or one of its parents (a cycle).
            ComPtr<ISource> parent;
            if (FAILED(sources->get_Source(parse_XrefId(child->value_), &parent))) return false;
            auto* checked = dynamic_cast<CSource*>(parent.Get());
            if (!checked || checked->is_ValidParent(source) != S_OK) return false;
            failure = source->set_ParentSource(parent.Get());
        } else {
            return false;
        }
        return true;
    });
    if (SUCCEEDED(failure) && text != first) failure = put_Text(source, text.c_str());
    if (SUCCEEDED(failure) && pictureList) failure = add_Pictures(pictureList.Get(), pictures);
    if (SUCCEEDED(failure) && (!recordTitle.empty() || !publicationText.empty()))
        failure = put_RecordTitle(source, recordTitle, publicationText);
    return failure;
}

}  // namespace

bool decimal_XrefId(const char16_t* xref, LONG* number) {
    const std::u16string_view text = text::view(xref);
    std::size_t at = text.find(u'@');
    if (at == std::u16string_view::npos) return false;
    std::size_t start = at + 1;
    if (start < text.size() && !is_Digit(text[start])) ++start;
    if (start >= text.size()) return false;
    std::size_t end = text.find(u'@', start);
    if (end == std::u16string_view::npos) end = text.size();
    long long value = 0;
    for (std::size_t i = start; i < end; ++i) {
        if (!is_Digit(text[i])) return false;
        value = value * 10 + (text[i] - u'0');
        // Beyond 31 bits the number could not be told from another: the text is hashed.
        if (value > 0x7fffffffLL) return false;
    }
    *number = LONG(value);
    return true;
}

LONG parse_XrefId(const char16_t* xref) {
    LONG number = 0;
    return decimal_XrefId(xref, &number) ? number : hash_StringW(xref ? xref : u"");
}

void read_EventTypeDefs(CGedcomParser* parser) {
    CCoreModule& module = CCoreModule::get();
    for_Children(parser, [&](const CGedcomLine* list) {
        CEventTypeList* types = list->is_Tag(u"INDI")  ? module.get_PersonEventTypes()
                                : list->is_Tag(u"FAM") ? module.get_FamilyEventTypes()
                                                       : nullptr;
        if (!types) return true;
        for_Children(parser, [&](const CGedcomLine* definition) {
            CEventType* type = types->find_EventType(text::view(definition->tag_));
            if (!type) return true;
            for_Children(parser, [&](const CGedcomLine* field) {
                // The value's continuation lines move the parser off the field.
                const bool isLong = field->is_Tag(u"LONG"), isLabel = field->is_Tag(u"LABL"),
                           isDefinition = field->is_Tag(u"DEFN");
                const std::u16string_view value = text::view(parser->get_Text());
                if (value.empty()) return true;
                if (isLong)
                    type->set_Long(value);
                else if (isLabel)
                    type->set_Short(value);
                else if (isDefinition)
                    type->set_Description(value);
                return true;
            });
            return true;
        });
        return true;
    });
}

bool read_Individual(CGedcomParser* parser, CPerson** out, CFamilyTree* tree, CSharedNotes* notes,
                     std::vector<std::u16string_view>* parentFamilies, const LONG* number,
                     std::vector<std::u16string_view>* spouseFamilies) {
    if (!out || !parser) return false;
    *out = nullptr;
    std::unique_ptr<CPerson> person(
        new (std::nothrow) CPerson(tree, number ? *number : parse_XrefId(parser->get_Line()->xref_)));
    if (!person) return false;
    const auto keep = CGedcomParser::KeepScope::below_Line<&person_Kept>(parser, person.get());
    for_Children(parser, [&](const CGedcomLine* line) {
        if (is_VoidPointer(line)) return false;
        if (parentFamilies && line->is_Tag(u"FAMC") && is_Pointer(value_Of(line)))
            parentFamilies->emplace_back(line->value_);
        if (spouseFamilies && line->is_Tag(u"FAMS") && is_Pointer(value_Of(line)))
            spouseFamilies->emplace_back(line->value_);
        return read_PersonLine(*person, line, parser, tree, notes);
    });
    *out = person.release();
    return true;
}

bool read_Family(CFamily** out, FamilyRefs* refs, CGedcomParser* parser, CFamilyTree* tree,
                 CSharedNotes* notes) {
    if (!out || !refs || !parser) return false;
    *out = nullptr;
    std::unique_ptr<CFamily> family(new (std::nothrow) CFamily(tree, nullptr, nullptr));
    if (!family) return false;
    const auto keep = CGedcomParser::KeepScope::below_Line<&family_Kept>(parser, family.get());
    for_Children(parser, [&](const CGedcomLine* line) {
        return !is_VoidPointer(line) && read_FamilyLine(*family, *refs, line, parser, tree, notes);
    });
    *out = family.release();
    return true;
}

HRESULT read_SourceRecord(ISourceable* sources, CGedcomParser* parser, ISource** out,
                          std::vector<PublisherRef>* publishers, CSharedNotes* notes) {
    if (!sources || !parser || !out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<ISource> source;
    HRESULT hr = sources->get_Source(parse_XrefId(parser->get_Line()->xref_), &source);
    if (FAILED(hr)) return hr;
    auto* kept = dynamic_cast<CSource*>(source.Get());
    const auto keep = CGedcomParser::KeepScope::below_Line<&source_Kept>(kept ? parser : nullptr, kept);
    hr = read_SourceLines(source.Get(), parser, sources, CFamilyTree::from_Unknown(sources), notes,
                          publishers);
    if (FAILED(hr)) return hr;
    *out = source.Detach();
    return S_OK;
}

bool read_NoteRecord(CGedcomParser* parser, CSharedNotes& notes) {
    const CGedcomLine* line = parser->get_Line();
    const std::u16string_view xref = text::view(line->xref_);
    // What else a NOTE record holds (its sources, a change date) is counted as dropped.
    std::u16string text = join_Value(parser, [](const CGedcomLine*) { return false; });
    return !xref.empty() && notes.define(xref, std::move(text));
}

}  // namespace core
