#include "TavCore/html/CHtmlPerson.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlImageSet.h"
#include "TavCore/html/CHtmlPersonList.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlSources.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/FamilyTreeMap.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/record/events/CEvent.h"
#include "TavCore/record/events/CEventValue.h"
#include "TavCore/search/index/CNameWords.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/PersonDetails.h"
#include "model/IDate.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IFamily.h"
#include "model/IFeature.h"
#include "model/INote.h"
#include "model/IPerson.h"
#include "platform/resources/resources.h"
#include "platform/text/decimal.h"
#include "platform/text/format.h"
#include "streams/stringable.h"

namespace core {

namespace {

// The number as "%06d" writes it, without the formatter: written for every family of every page.
void append_SixDigits(std::u16string& out, LONG value) {
    const text::DecimalText digits(value < 0 ? -static_cast<long long>(value) : value);
    if (value < 0) out += u'-';
    for (std::size_t width = digits.view().size() + (value < 0 ? 1 : 0); width < 6; ++width)
        out += u'0';
    out += digits.view();
}

constexpr UINT kSexTexts[] = {4172, 4170, 4171};
constexpr UINT kSourcesLabel = 4541;

const char16_t* feature_Text(IFeature* feature) {
    const char16_t* text = nullptr;
    return feature && SUCCEEDED(feature->get_Text(&text)) ? text : nullptr;
}

std::u16string stringable_Text(IUnknown* object) {
    ComPtr<IStringable> text;
    const char16_t* value = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&text))) &&
        SUCCEEDED(text->get_String(&value)) && value)
        return value;
    return {};
}

// The value behind an event of this library; null for events of other implementations.
const CEventValue* value_Of(IEvent* event) {
    const auto* object = dynamic_cast<const CEvent*>(event);
    return object ? object->event_Value() : nullptr;
}

// Date and note are read from the event's value where it has one: their objects would be made for every
// event of every page, and asking for the note object makes the value's note block.
std::u16string date_Text(IEvent* event) {
    if (const CEventValue* value = value_Of(event)) return value->date().to_Text();
    ComPtr<IDate> date;
    return event && SUCCEEDED(event->get_Date(&date)) && date ? stringable_Text(date.Get())
                                                              : std::u16string();
}

std::u16string place_Text(IEvent* event) {
    ComPtr<IFeature> place;
    if (!event || FAILED(event->get_Place(&place, nullptr))) return {};
    const char16_t* text = feature_Text(place.Get());
    return text ? text : u"";
}

std::u16string note_Text(IEvent* event) {
    if (const CEventValue* value = value_Of(event)) return value->get_NoteText();
    ComPtr<INote> note;
    const char16_t* text = nullptr;
    if (event && SUCCEEDED(event->get_Note(&note)) && note && SUCCEEDED(note->get_Text(&text)) && text)
        return text;
    return {};
}

std::vector<ComPtr<IEvent>> events_Of(IEventList* list) {
    std::vector<ComPtr<IEvent>> events;
    ComPtr<IEnumEvents> items;
    if (!list || FAILED(list->enum_Events(&items)) || !items) return events;
    IEvent* event = nullptr;
    ULONG fetched = 0;
    while (items->Next(1, &event, &fetched) == S_OK && fetched == 1)
        events.push_back(com::attach(event));
    return events;
}

const char16_t* event_Tag(IEvent* event) {
    const char16_t* tag = nullptr;
    return SUCCEEDED(event->get_Type(&tag)) && tag ? tag : u"";
}

std::u16string event_Title(IEvent* event) {
    ComPtr<IEventType> type;
    const char16_t* text = nullptr;
    if (SUCCEEDED(event->get_Type(&type)) && type && SUCCEEDED(type->get_DisplayText(&text)) && text)
        return text;
    return event_Tag(event);
}

// Writes what write() writes, the first time for the person; copies those bytes every later time.
template <class Write>
void write_Copied(CHtmlWriter& writer, CPersonLineCache<std::string>& texts, CPerson& person, Write write) {
    // A page that failed writes nothing, so nothing is kept from it.
    if (!writer.is_Good()) return;
    bool made = false;
    const std::string_view bytes = texts.line(&person, [&](std::string& out) {
        made = true;
        const std::size_t start = writer.begin_Capture();
        write();
        writer.end_Capture(start, out);
    });
    if (!made) writer.Encoded(bytes);
}

}  // namespace

std::u16string person_PagePath(LONG id, char16_t kind) {
    // Made for every person row of every page: the bytes as two lower-case hex digits each, by hand.
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string path = u"persons/dXX/dXX/dXX/?XX.html";
    const auto n = static_cast<std::uint32_t>(id);
    constexpr std::size_t kBytes[] = {9, 13, 17, 21};  // where each byte's digits go, highest first
    for (std::size_t i = 0; i < 4; ++i) {
        const unsigned byte = (n >> (24 - 8 * i)) & 0xFF;
        path[kBytes[i]] = kDigits[byte >> 4];
        path[kBytes[i] + 1] = kDigits[byte & 0xF];
    }
    path[20] = kind;
    return path;
}

std::u16string person_Folder(LONG id) {
    std::u16string path = person_PagePath(id);
    path.resize(path.rfind(u'/') + 1);
    return path;
}

bool CHtmlPerson::Write(const std::u16string& fileName, CHtmlProject& project) {
    if (!project.check_Person(person_)) {
        TAV_LOG_INFO(get_HtmlLogger(), "Skipping person: " << (person_ ? person_->id() : 0));
        return true;
    }
    TAV_LOG_INFO(get_HtmlLogger(), "Exporting person: " << person_->id());
    CHtmlWriter writer(fileName.c_str(), &project, CHtmlWriter::Delivery::Queued);
    const std::u16string style = writer.RelativePath(CHtmlProject::get_StyleSheetName());
    writer.Head(person_->display_Text().c_str(), style.c_str()).Body();
    write_Full(writer, project);
    writer.WritePageFooter().End();
    return true;
}

void CHtmlPerson::WriteContent(CHtmlWriter& writer, CHtmlProject& project) {
    if (!shortForm_) {
        write_Full(writer, project);
        return;
    }
    const bool linked = project.check_Person(person_);
    if (linked) writer.Raw(u"<a href=\"").Attribute(writer.RelativePath(person_PagePath(person_->id())));
    // The rest reads the same on every page: made once, copied afterwards.
    const auto write_Rest = [&] {
        if (linked) {
            std::u16string title = LifeDataText(*person_, project);
            if (title.empty() || title[0] == u' ') title = load_String(4194);
            writer.Raw(u"\" title=\"").Attribute(title);
            if (!linkTarget_.empty()) writer.Raw(u"\" target=\"").Attribute(linkTarget_);
            writer.Raw(u"\">");
        }
        WriteNameLine(writer, *person_, true);
        if (linked) writer.Raw(u"</a>");
    };
    if (!linkTarget_.empty())
        write_Rest();
    else
        write_Copied(writer, project.link_Texts(), *person_, write_Rest);
}

void CHtmlPerson::WriteLifeData(CHtmlWriter& writer, CHtmlProject& project, CPerson& person) {
    write_Copied(writer, project.life_Texts(), person, [&] { writer.Text(LifeDataText(person, project)); });
}

void CHtmlPerson::WriteNameLine(CHtmlWriter& writer, CPerson& person, bool bold) {
    writer.Number(person.id()).Raw(u"&nbsp;");
    WriteName(writer, person, bold);
}

void CHtmlPerson::WriteName(CHtmlWriter& writer, CPerson& person, bool bold) {
    const CNameParts& name = person.name();
    bool written = false;
    const char16_t* surname = name.format();
    if (surname && *surname) {
        if (bold) writer.Tag(u"b");
        writer.Text(surname);
        if (bold) writer.End();
        written = true;
    }
    const char16_t* given = name.get_GivenName();
    if (given && *given) {
        if (written) writer.Raw(u", ");
        WriteGivenNames(writer, given, bold);
        written = true;
    }
    const char16_t* nickname = name.get_Nickname();
    if (nickname && *nickname) {
        if (written) writer.Raw(u" ");
        writer.Raw(u"(").Text(nickname).Raw(u")");
    }
}

void CHtmlPerson::WriteGivenNames(CHtmlWriter& writer, const char16_t* names, bool markup) {
    CNameWords words;
    words.start(names);
    bool first = true;
    while (words.has_More()) {
        words.next();
        if (!first) writer.Raw(u" ");
        first = false;
        const std::u16string_view word = words.word();
        switch (words.marker()) {
            case 1:
                if (markup) writer.Tag(u"u");
                writer.Text(word);
                if (markup) writer.End();
                break;
            case 2:
                writer.Raw(u"(");
                if (markup) writer.Tag(u"i");
                writer.Text(word);
                if (markup) writer.End();
                writer.Raw(u")");
                break;
            case 3:
                writer.Text(word).Raw(u"(?)");
                break;
            case 4:
                writer.Text(load_String(4129)).Raw(u" ").Text(word);
                break;
            default:
                writer.Text(word);
        }
    }
}

std::u16string CHtmlPerson::LifeDataText(CPerson& person, CHtmlProject& project) {
    // Read from the person's values: the event objects would be made for every person row of every page.
    std::u16string text;
    if (project.check_Event(u"BIRT", &person)) {
        text += u"*";
        text += person.details().birth.date().to_Text();
        text += u" ";
    }
    if (project.check_Event(u"DEAT", &person)) {
        text += u"\u2020";
        text += person.details().death.date().to_Text();
    }
    return text;
}

void CHtmlPerson::WriteNumberRow(CHtmlWriter& writer, UINT label, LONG n) {
    writer.Row().Cell(0).Tag(u"i").Text(load_String(label)).End().End().Cell(0).Number(n).End().End();
}

void CHtmlPerson::begin_LabelRow(CHtmlWriter& writer, UINT label, IUnknown* object) {
    writer.Row().Cell(0);
    if (object) writer.Icon(object);
    writer.Tag(u"i").Text(load_String(label)).End().End().Cell(0);
}

void CHtmlPerson::end_LabelRow(CHtmlWriter& writer) {
    writer.End().End();
}

void CHtmlPerson::WriteLabelRow(CHtmlWriter& writer, UINT label, const char16_t* text, IUnknown* object) {
    if (!text || !*text) return;
    WriteCustomRow(
        writer, label, [text](CHtmlWriter& w) { w.Text(text); }, object);
}

void CHtmlPerson::WriteMarkedRow(CHtmlWriter& writer, UINT label, const char16_t* names) {
    if (!names || !*names) return;
    writer.Row().Cell(0).Tag(u"i").Text(load_String(label)).End().End().Cell(0);
    WriteGivenNames(writer, names, true);
    writer.End().End();
}

void CHtmlPerson::WriteSectionRow(CHtmlWriter& writer, UINT label) {
    writer.Row().Cell(0).Tag(u"em").Text(load_String(label)).End().End().Cell(0).End().End();
}

void CHtmlPerson::WritePersonRow(CHtmlWriter& writer, CHtmlProject& project, UINT label, CPerson* person) {
    if (!person) return;
    writer.Row().Cell(0);
    if (label) writer.Tag(u"i").Text(load_String(label)).End();
    writer.End().Cell(0).Table(0).Row().Cell(0);
    CHtmlPerson(person, true).WriteContent(writer, project);
    writer.Raw(u"<br/>");
    if (project.check_Person(person)) WriteLifeData(writer, project, *person);
    writer.End().Cell(0).Raw(u" ");
    CHtmlImageSet::WritePersonLinks(writer, *person, CHtmlImageSet::kThumb);
    writer.End().End().End().End().End();
}

std::u16string CHtmlPerson::WriteMapPage(CPerson& person, CHtmlProject& project) {
    const std::u16string page = person_PagePath(person.id(), u'm');
    // Made once per export, however many pages show the person in full.
    if (project.has_File(page)) return page;
    CHtmlWriter writer(page.c_str(), &project, CHtmlWriter::Delivery::Queued);
    const std::u16string style = writer.RelativePath(CHtmlProject::get_StyleSheetName());
    writer.Head(person.display_Text().c_str(), style.c_str()).Body();
    writer.Table(100).Row().Cell(0).Heading(1);
    WriteNameLine(writer, person, true);
    writer.End().Raw(u"<br/>").Heading(2).Text(load_String(4507)).End().End().Cell(0);
    CHtmlImageSet::WritePersonLinks(writer, person, CHtmlImageSet::kThumb);
    writer.End().End().End();
    WriteFamilyTreeMap(writer, project, person, project.progress());
    writer.WritePageFooter().End();
    return page;
}

void CHtmlPerson::write_Full(CHtmlWriter& writer, CHtmlProject& project) {
    CPerson& person = *person_;
    project.write_PersonPictures(person);
    // The map page and its small picture are linked only when written in this export.
    const std::u16string mapPage = project.options().get_DisplayMap() ? WriteMapPage(person, project) : u"";
    if (!mapPage.empty()) {
        writer.Table(100).Row().Cell(0).DivLeft().Link(writer.RelativePath(mapPage).c_str());
        const std::u16string smallMap =
            map_PicturePath(person.id(), u's', project.options().get_PictureType(0));
        // Without the small picture the link is its text, so that it can still be followed.
        if (project.has_File(smallMap))
            writer.Image(writer.RelativePath(smallMap).c_str(), load_String(4507), false, false);
        else
            writer.Text(load_String(4507));
        // The picture's cell ends before the name's begins: cells do not nest.
        writer.End().End().End().Cell(100).Heading(1);
        WriteNameLine(writer, person, true);
        writer.End().End().End().End();
    } else {
        writer.Heading(1);
        WriteNameLine(writer, person, true);
        writer.End();
    }
    writer.Table(100).Row().Cell(100).Table(0);
    WriteNumberRow(writer, 4140, person.id());
    WriteSectionRow(writer, 4149);
    const CNameParts& name = person.name();
    WriteLabelRow(writer, 4128, name.get_Title());
    WriteMarkedRow(writer, 4123, name.get_GivenName());
    WriteLabelRow(writer, 4124, name.get_Nickname());
    WriteLabelRow(writer, 4125, name.format());
    WriteSectionRow(writer, 4516);
    const LONG sex = person.sex();
    if (sex >= 0 && sex < 3) WriteLabelRow(writer, 4169, load_String(kSexTexts[sex]));
    IPerson* face = person.person_Face();
    const char16_t* religion = nullptr;
    if (SUCCEEDED(face->get_ReligionText(&religion))) WriteLabelRow(writer, 4167, religion);
    ComPtr<INote> note;
    const char16_t* noteText = nullptr;
    if (SUCCEEDED(face->get_Note(&note)) && note && SUCCEEDED(note->get_Text(&noteText)))
        WriteLabelRow(writer, 4152, noteText);
    const char16_t* reference = nullptr;
    if (SUCCEEDED(face->get_RefNumber(&reference))) WriteLabelRow(writer, 4158, reference);
    WriteLabelRow(writer, 4130, person.get_PlaceText());
    WriteLabelRow(writer, 4165, person.get_OccupationText());
    WriteLabelRow(writer, 4153, person.get_ExtraText());
    if (person.age() >= 0) WriteNumberRow(writer, 4253, person.age());

    ComPtr<IEventList> events;
    if (SUCCEEDED(person.person_Face()->get_Events(&events)))
        for (const ComPtr<IEvent>& event : events_Of(events.Get()))
            write_Event(writer, project, event.Get(), nullptr);

    if (person.father() || person.mother()) {
        WriteSectionRow(writer, 4514);
        WritePersonRow(writer, project, 4183, person.father());
        WritePersonRow(writer, project, 4184, person.mother());
    }
    std::vector<CPerson*> siblings;
    for (CPerson* parent : {person.father(), person.mother()}) {
        if (!parent) continue;
        for (CFamily* family : parent->families())
            for (CPerson* child : family->children())
                if (child != person_) siblings.push_back(child);
    }
    std::sort(siblings.begin(), siblings.end(), [](const CPerson* a, const CPerson* b) {
        return a->birth_Key() != b->birth_Key() ? a->birth_Key() < b->birth_Key() : a->id() < b->id();
    });
    siblings.erase(std::unique(siblings.begin(), siblings.end()), siblings.end());
    if (!siblings.empty()) {
        WriteSectionRow(writer, 4182);
        for (CPerson* sibling : siblings)
            WritePersonRow(writer, project, 0, sibling);
    }
    for (CFamily* family : person.families())
        write_Family(writer, project, *family);
    writer.End().End().Cell(0).DivCenter();
    CHtmlImageSet::WritePersonLinks(writer, person, CHtmlImageSet::kPreview);
    writer.End().End().End().End();
}

void CHtmlPerson::write_Event(CHtmlWriter& writer, CHtmlProject& project, IEvent* event, CFamily* family) {
    if (!event) return;
    // The standard events are always in a person's list; only those with a detail are shown.
    const std::u16string date = date_Text(event);
    const std::u16string place = place_Text(event);
    const std::u16string note = note_Text(event);
    if (date.empty() && place.empty() && note.empty()) return;
    const char16_t* tag = event_Tag(event);
    if (family ? !project.check_FamilyEvent(tag, family) : !project.check_Event(tag, person_)) return;
    const ULONG firstId =
        static_cast<ULONG>(family ? (family->husband() ? family->husband()->id() : 0) : person_->id());
    const ULONG secondId = static_cast<ULONG>(family && family->wife() ? family->wife()->id() : 0);
    CHtmlImageSet pictures(event, firstId, secondId);
    pictures.WriteFiles(project);
    writer.Row().Cell(0).Tag(u"em").Icon(event).Text(event_Title(event)).End().End().Cell(0);
    pictures.WriteLinks(writer, CHtmlImageSet::kThumb);
    writer.End().End();
    WriteLabelRow(writer, 4163, date.c_str());
    WriteLabelRow(writer, 4130, place.c_str());
    ComPtr<IFeature> cause;
    if (SUCCEEDED(event->get_Cause(&cause, nullptr))) WriteLabelRow(writer, 4132, feature_Text(cause.Get()));
    WriteLabelRow(writer, 4152, note.c_str());
    if (has_Sources(event))
        WriteCustomRow(writer, kSourcesLabel, [&](CHtmlWriter& w) { write_SourceLinks(w, project, event); });
}

void CHtmlPerson::write_Family(CHtmlWriter& writer, CHtmlProject& project, CFamily& family) {
    const LONG husband = family.husband() ? family.husband()->id() : 0;
    const LONG wife = family.wife() ? family.wife()->id() : 0;
    std::u16string anchor = u"f";
    append_SixDigits(anchor, husband);
    anchor += u'f';
    append_SixDigits(anchor, wife);
    writer.Anchor(anchor.c_str()).End();
    writer.Row().Cell(0).Tag(u"em").Text(load_String(4114)).End().End().Cell(0).Table(0);
    WritePersonRow(writer, project, 4175, family.other_Partner(person_));
    ComPtr<IUnknown> eventsObject;
    ComPtr<IEventList> events;
    if (SUCCEEDED(static_cast<IFamily*>(&family)->get_Events(&eventsObject)) && eventsObject &&
        SUCCEEDED(eventsObject.As(&events)))
        for (const ComPtr<IEvent>& event : events_Of(events.Get()))
            write_Event(writer, project, event.Get(), &family);
    if (!family.children().empty()) {
        writer.Row()
            .Cell(0)
            .Tag(u"i")
            .Text(load_String(family.children().count() == 1 ? 4185 : 4186))
            .End()
            .End();
        writer.Cell(0);
        std::vector<CPerson*> children(family.children().begin(), family.children().end());
        CHtmlPersonList list(std::move(children), true, true);
        list.WriteInline(writer, project);
        writer.End().End();
    }
    writer.End().End().End();
}

}  // namespace core
