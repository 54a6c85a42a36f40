/*
 * Writes a form for each person: name and facts, picture, parents, events, siblings, families and
 * notes. create_Pages adds one page a person, and write_Page passes the page's person to
 * write_Card, which writes the sections from top to bottom. On the way write_FootnoteMarks
 * collects cited sources in footnotes_, so that list is emptied at the start of each card and
 * printed at its end. Values that are null or empty mostly travel down to write_Ruled, which draws
 * a blank line for them. CBlankReportCard sends an empty person of its own through the same path.
 */
#include "TavCore/reports/html/CReportCard.h"

#include <algorithm>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlSources.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlEscape.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/reports/html/ReportPersons.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "platform/text/format.h"

namespace core {

namespace {

// Opens a paragraph that shows only its bottom border. It is written as raw text, so each user
// closes it with a raw end tag and not with End().
constexpr char16_t kRuled[] =
    u"<p style=\"border-width: thin; border-style: solid; border-top-width: 0; border-right-width: 0; "
    u"border-left-width: 0; border-color: Gray;\">";
// Indexed by the person's sex value; write_Card lets only 1 and 2 through, so the first entry is
// not read.
constexpr UINT kSexTexts[] = {4172, 4170, 4171};
constexpr UINT kNoPicture = 4161;
constexpr UINT kEventsHeading = 4142;
constexpr UINT kSiblingsHeading = 4182;
constexpr UINT kFamiliesHeading = 4115;
constexpr UINT kNotesHeading = 4152;
constexpr UINT kOneChild = 4185;
constexpr UINT kChildren = 4186;
constexpr UINT kCitationLabel = 4367;

// Null and empty text both become a non-breaking space, because a paragraph without content would
// have no line height above its rule.
void write_Ruled(CHtmlWriter& writer, const char16_t* value) {
    writer.Raw(kRuled);
    if (value && *value)
        writer.Text(value);
    else
        writer.Raw(u"&nbsp;");
    writer.Raw(u"</p>");
}

// The person may be null: write_Card passes unknown parents and the placeholders for missing
// siblings this way.
void write_RuledPerson(CHtmlWriter& writer, CPerson* person) {
    writer.Raw(kRuled);
    CHtmlReport::write_PersonCell(writer, person);
    writer.Raw(u"</p>");
}

void write_LabelledRow(CHtmlWriter& writer, UINT label, const char16_t* value) {
    writer.Row().Cell(26).Tag(u"i").Text(load_String(label)).End().End().Cell(0);
    write_Ruled(writer, value);
    writer.End().End();
}

// A person returns its event list directly, whereas a family returns an IUnknown that has to be
// asked for the list. The result is null if the owner is neither of them or if no list or event is
// found, so callers must accept null.
ComPtr<IEvent> event_Of(IUnknown* owner, const char16_t* tag) {
    ComPtr<IEventList> list;
    ComPtr<IPerson> person;
    ComPtr<IFamily> family;
    if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&person)))) {
        person->get_Events(&list);
    } else if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&family)))) {
        ComPtr<IUnknown> events;
        if (SUCCEEDED(family->get_Events(&events)) && events) events.As(&list);
    }
    ComPtr<IEvent> event;
    if (list) list->get_EventByTag(tag, &event);
    return event;
}

// The id breaks ties between equal birth keys, which gives a fixed order and brings repeated
// pointers to the same person together, as std::unique requires. A list A, B, A, B is sorted to A,
// A, B, B and reduced to A, B.
std::vector<CPerson*> by_Birth(std::vector<CPerson*> persons) {
    std::sort(persons.begin(), persons.end(), [](const CPerson* a, const CPerson* b) {
        return a->birth_Key() != b->birth_Key() ? a->birth_Key() < b->birth_Key() : a->id() < b->id();
    });
    persons.erase(std::unique(persons.begin(), persons.end()), persons.end());
    return persons;
}

}  // namespace

bool CReportCard::create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) {
    TAV_LOG_DEBUG(get_HtmlLogger(), "CReportCard::Create");
    if (!CHtmlReport::create_Pages(subject, context, progress) || !tree()) return false;
    const std::vector<CPerson*> persons = persons_OfSubject(subject);
    CProgressRange range(progress, static_cast<ULONG>(persons.size()), 0);
    for (CPerson* person : persons) {
        if (range.IsCanceled()) return false;
        range.Step();
        if (!add_Page(person->person_Face())) return false;
    }
    // Asks once more after the loop, so a cancel during the last person also counts as a failure.
    return !range.IsCanceled();
}

bool CReportCard::write_Page(CHtmlReportPage* page, IProgressSrc*) {
    TAV_LOG_DEBUG(get_HtmlLogger(), "CReportCard::Create");
    CPerson* person = page ? page->person() : nullptr;
    if (!person || page->path().empty() || !open_Writer(page->path())) return false;
    write_Card(*writer(), *person, *page);
    return close_Writer();
}

// The number printed is the size of the list after the new entry, so marks start at 1 and agree
// with the i + 1 in write_Footnotes. If the name has two sources they become 1 and 2, and the next
// source, say of the birth, becomes 3. A source cited twice gets two numbers, since earlier notes
// are not searched.
void CReportCard::write_FootnoteMarks(CHtmlWriter& writer, IUnknown* object) {
    if (!object) return;
    for (CitedSource& cited : cited_Sources(object)) {
        // A source without title and text gets no mark, so no number leads to an empty note.
        if (cited.title.empty() && cited.text.empty()) continue;
        footnotes_.push_back({std::move(cited.title), std::move(cited.text)});
        writer.Tag(u"sup").Number(static_cast<long long>(footnotes_.size())).End().Raw(u" ");
    }
}

void CReportCard::write_Card(CHtmlWriter& writer, CPerson& person, CHtmlReportPage& page) {
    footnotes_.clear();
    std::u16string pictureSource;
    const std::u16string picture = copy_ImageFile(person, page, &pictureSource);
    IPerson* face = person.person_Face();

    // The outer table has one row of two cells: name and facts on the left, the picture on the
    // right. The facts form a table inside the left cell, so the two End() calls after them close
    // that table and the cell, and the three after the picture close the right cell, the row and
    // the outer table.
    writer.Table(100).Row().Cell(75).Heading(1);
    CHtmlPerson::WriteNameLine(writer, person, true);
    write_FootnoteMarks(writer, face);
    writer.End();
    writer.Table(100);
    const LONG sex = person.sex();
    // The range test keeps other values from indexing outside kSexTexts; they give a blank line.
    write_LabelledRow(writer, 4169, sex > 0 && sex < 3 ? load_String(kSexTexts[sex]) : nullptr);
    const char16_t* religion = nullptr;
    // This row is left out altogether if there is no religion, unlike its neighbours, which stay
    // as blank lines.
    if (person.religion() > 0 && SUCCEEDED(face->get_ReligionText(&religion)) && religion && *religion)
        write_LabelledRow(writer, 4167, religion);
    write_LabelledRow(writer, 4165, person.get_OccupationText());
    write_LabelledRow(writer, 4130, person.get_PlaceText());
    const char16_t* reference = nullptr;
    face->get_RefNumber(&reference);
    write_LabelledRow(writer, 4158, reference);
    writer.End().End();

    writer.Cell(25);
    if (!picture.empty()) {
        std::u16string source;
        std::u16string alt;
        html::append_Attribute(source, writer.RelativePath(picture));
        html::append_Attribute(alt, pictureSource);
        writer.DivRight();
        writer.Printf(u"<img src=\"%s\" alt=\"%s\" height=\"210\" border=\"1\">", source.c_str(),
                      alt.c_str());
        writer.End();
    } else {
        // The placeholder has the same height as a real picture, 210. It opens and closes its tags
        // as raw text, so it needs no End() of its own.
        writer
            .Raw(
                u"<table width=\"160\" height=\"210\" align=\"right\" border=\"1\"><tr><td align=\"center\" "
                u"valign=\"middle\">")
            .Text(load_String(kNoPicture))
            .Raw(u"</td></tr></table>");
    }
    writer.End().End().End();

    writer.Table(100);
    writer.Row().Cell(20).Tag(u"i").Text(load_String(4183)).End().End().Cell(0);
    write_RuledPerson(writer, person.father());
    writer.End().End();
    writer.Row().Cell(20).Tag(u"i").Text(load_String(4184)).End().End().Cell(0);
    write_RuledPerson(writer, person.mother());
    writer.End().End().End();

    writer.Heading(2).Text(load_String(kEventsHeading)).End().Table(100);
    const PersonDetails& details = person.details();
    // The date and place printed come from the person's details; the event found by its GEDCOM tag
    // only supplies the sources for the marks. The temporary pointer from event_Of lives until the
    // call has returned, so Get() is valid throughout it.
    write_EventRow(writer, 4116, details.birth, event_Of(face, u"BIRT").Get());
    write_EventRow(writer, 4118, details.christening, event_Of(face, u"CHR").Get());
    write_EventRow(writer, 4117, details.death, event_Of(face, u"DEAT").Get());
    write_EventRow(writer, 4119, details.burial, event_Of(face, u"BURI").Get());
    writer.End();

    writer.Heading(2).Text(load_String(kSiblingsHeading)).End().Table(100);
    std::vector<CPerson*> siblings;
    // Goes through all families of both parents, so half siblings are included. Children of a
    // family the parents share are found twice, and by_Birth removes the repeats.
    for (CPerson* parent : {person.father(), person.mother()}) {
        if (!parent) continue;
        for (CFamily* family : parent->families())
            for (CPerson* child : family->children())
                if (child != &person) siblings.push_back(child);
    }
    siblings = by_Birth(std::move(siblings));
    // Three null entries give three blank lines to fill in.
    if (siblings.empty()) siblings.assign(3, nullptr);
    for (CPerson* sibling : siblings) {
        writer.Row().Cell(20).End().Cell(0);
        write_RuledPerson(writer, sibling);
        writer.End().End();
    }
    writer.End();

    writer.Heading(2).Text(load_String(kFamiliesHeading)).End().Table(100);
    // A person without families gets two blank blocks, and the loop after them then has nothing to
    // do.
    if (person.families().empty()) {
        write_FamilyBlock(writer, person, nullptr);
        write_FamilyBlock(writer, person, nullptr);
    }
    for (CFamily* family : person.families())
        write_FamilyBlock(writer, person, family);
    writer.End();

    writer.Heading(2).Text(load_String(kNotesHeading)).End();
    if (footnotes_.empty()) {
        writer.Table(100);
        for (int i = 0; i < 2; ++i) {
            writer.Row().Cell(0);
            write_Ruled(writer, nullptr);
            writer.End().End();
        }
        writer.End();
    } else {
        write_Footnotes(writer);
    }
}

// The marks stand in the label cell, behind the label. The event may be null, which only means
// that there are no marks; date and place depend on the value alone.
void CReportCard::write_EventRow(CHtmlWriter& writer, UINT label, const CEventValue& value, IUnknown* event) {
    writer.Row().Cell(20).Tag(u"i").Text(load_String(label)).End();
    write_FootnoteMarks(writer, event);
    writer.End().Cell(40);
    write_Ruled(writer, value.has_Date() ? value.date().to_Text() : nullptr);
    writer.End().Cell(40);
    write_Ruled(writer, value.get_PlaceText());
    writer.End().End();
}

// A null family produces a complete blank block. A family without a partner keeps its events and
// children and has a ruled line in place of the name.
void CReportCard::write_FamilyBlock(CHtmlWriter& writer, CPerson& person, CFamily* family) {
    CPerson* partner = family ? family->other_Partner(&person) : nullptr;
    // Returns before the row is opened, so a family whose partner is an empty person is left out
    // as a whole, with its events and children.
    if (partner && partner->is_Empty() == S_OK) return;
    writer.Row().Cell(30);
    if (family && partner) {
        CHtmlReport::write_PersonCell(writer, partner);
        write_FootnoteMarks(writer, static_cast<IFamily*>(family));
    } else {
        write_Ruled(writer, nullptr);
    }
    writer.End();

    writer.Cell(70).Table(100);
    IUnknown* owner = family ? static_cast<IFamily*>(family) : nullptr;
    // Stands in for the events of a null family, so write_EventRow can take its value by reference
    // in both cases.
    const CEventValue kNone;
    write_EventRow(writer, 4121, family ? family->engagement() : kNone,
                   owner ? event_Of(owner, u"ENGA").Get() : nullptr);
    write_EventRow(writer, 4120, family ? family->marriage() : kNone,
                   owner ? event_Of(owner, u"MARR").Get() : nullptr);
    write_EventRow(writer, 4122, family ? family->divorce() : kNone,
                   owner ? event_Of(owner, u"DIV").Get() : nullptr);

    std::vector<CPerson*> children;
    if (family)
        children = by_Birth(std::vector<CPerson*>(family->children().begin(), family->children().end()));
    // Exactly one child selects the singular label, none or several the plural. Without children
    // two null entries then provide two blank lines.
    const UINT label = children.size() == 1 ? kOneChild : kChildren;
    const bool empty = children.empty();
    if (empty) children.assign(2, nullptr);
    bool first = true;
    for (CPerson* child : children) {
        writer.Row().Cell(0);
        // Only the first row carries the label; the later ones keep an empty cell so that the
        // children stay aligned.
        if (first) writer.Tag(u"i").Text(load_String(label)).End();
        first = false;
        writer.End();
        if (child) {
            // The event rows of this table have three cells, label, date and place, so a child
            // spans the last two. The cell is opened and closed as raw text, which leaves only the
            // row for the End() below.
            writer.Raw(u"<td colspan='2'>").Raw(kRuled);
            CHtmlReport::write_PersonCell(writer, child);
            writer.Raw(u"</p></td>");
        } else {
            writer.Raw(u"<td colspan=2>").Raw(kRuled).Raw(u"&nbsp;</p></td>");
        }
        writer.End();
    }
    writer.End().End().End();
}

void CReportCard::write_Footnotes(CHtmlWriter& writer) {
    for (std::size_t i = 0; i < footnotes_.size(); ++i) {
        const Footnote& note = footnotes_[i];
        writer.Tag(u"sup").FontSize(-1).Number(static_cast<long long>(i + 1)).End().End().Raw(u" ");
        if (!note.title.empty()) writer.Text(note.title);
        if (!note.text.empty())
            writer.Raw(u", ").Tag(u"u").Text(load_String(kCitationLabel)).End().Raw(u": ").Text(note.text);
        writer.Raw(u"<br/>");
    }
}

// Throws a plain HRESULT value if the tree or the person can't be made, so a constructed card has
// a person. blank_ is a bare pointer into the tree, which blankTree_ keeps alive after the local
// pointer is gone.
CBlankReportCard::CBlankReportCard() : CReportCard(3) {
    ComPtr<CFamilyTree> tree = CFamilyTree::make();
    if (!tree) throw E_OUTOFMEMORY;
    blank_ = tree->new_Person(1, 0);
    if (!blank_) throw E_FAIL;
    blankTree_ = static_cast<IFamilyTree*>(tree.Get());
}

// The report lets its subject and pages go before the blank person's tree goes.
CBlankReportCard::~CBlankReportCard() {
    // Members are destroyed before the base class, so without this call blankTree_ would be
    // released while the base still held the subject.
    release_Subject();
}

bool CBlankReportCard::create_Pages(IUnknown*, IUnknown* context, IProgressSrc* progress) {
    // The caller's subject is ignored in favour of the blank person, while its context is used if
    // there is one and the private tree otherwise.
    return CReportCard::create_Pages(blank_->person_Face(), context ? context : blankTree_.Get(), progress);
}

}  // namespace core
