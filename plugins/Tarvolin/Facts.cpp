// The facts of persons and families: the older product's codes, the facts that fill a person's texts, and
// the events the others become, with their dates, places, notes and source citations.
#include <optional>

#include "TavCore/formats/gedcom/CGedcomLine.h"
#include "model/ICitation.h"
#include "model/IDate.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "model/IFeature.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/IPublication.h"
#include "model/ISource.h"
#include "model/ISourceable.h"
#include "model/IText.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "plugins/Tarvolin/RecordLines.h"
#include "plugins/Tarvolin/TagKinds.h"
#include "plugins/Tarvolin/TarvolinFilter.h"

namespace tarvolin {

namespace {

constexpr LONG kTitlePart = 5;

struct CodeTag {
    const char16_t* code;
    const char16_t* tag;
};

constexpr CodeTag kCodeTags[] = {
    {u"#001", u"BIRT"},    {u"#002", u"CHR"},        {u"#003", u"DEAT"},   {u"#004", u"BURI"},
    {u"#005", u"_BORT"},   {u"#101", u"ENGA"},       {u"#102", u"MARR"},   {u"#103", u"MARR"},
    {u"#104", u"DIV"},     {u"#900", u"NOTE"},       {u"#901", u"NOTE"},   {u"#902", u"NOTE"},
    {u"#903", u"NOTE"},    {u"#QQQ", u"SOUR"},       {u"#KON", u"_KON"},   {u"#AUS", u"EDUC"},
    {u"BAPL", u"CHR"},     {u"BAPM", u"CHR"},        {u"#AWA", u"EMIG"},   {u"#0T1", u"_SILL_BORN"},
    {u"ENDL", u"ENDL"},    {u"FOTO", u"PHOT"},       {u"SUKS", u"_CIVIL"}, {u"FIRM", u"_FIRM"},
    {u"KOMM", u"_COMUN"},  {u"KONF", u"CONF"},       {u"#KRA", u"_KRA"},   {u"MILI", u"MILI"},
    {u"#0G3", u"_KILLED"}, {u"#0V3", u"_MISS_PRSN"},
};

// The field's text followed by the texts of the region lines below the fact line, joined by ", ".
std::u16string join_Regions(CGedcomParser& reader, const char16_t* current) {
    std::u16string joined = current ? current : u"";
    for_Children(reader, [&](const CGedcomLine* line) {
        if (tag_Kind(line->tag_) != kRegion) return;
        const char16_t* text = reader.get_Text();
        if (!joined.empty()) joined += u", ";
        joined += text;
    });
    return joined;
}

HRESULT join_Property(CGedcomParser& reader, CTarvolinFilter&, IPerson* person) {
    const char16_t* current = nullptr;
    person->get_PlaceText(&current);
    return person->put_Place(join_Regions(reader, current).c_str());
}

HRESULT join_Occupation(CGedcomParser& reader, CTarvolinFilter&, IPerson* person) {
    const char16_t* current = nullptr;
    person->get_OccupationText(&current);
    return person->put_Occupation(join_Regions(reader, current).c_str());
}

HRESULT join_Title(CGedcomParser& reader, CTarvolinFilter&, IPerson* person) {
    ComPtr<IName> name;
    HRESULT hr = person->get_Name(&name);
    if (FAILED(hr) || !name) return FAILED(hr) ? hr : E_FAIL;
    const char16_t* current = nullptr;
    name->get_Part(kTitlePart, &current);
    return name->set_Part(kTitlePart, join_Regions(reader, current).c_str());
}

HRESULT join_Note(CGedcomParser& reader, CTarvolinFilter&, IPerson* person) {
    ComPtr<INote> note;
    HRESULT hr = person->get_Note(&note);
    if (FAILED(hr) || !note) return FAILED(hr) ? hr : E_FAIL;
    const char16_t* current = nullptr;
    note->get_Text(&current);
    return note->put_Text(join_Regions(reader, current).c_str());
}

HRESULT read_PersonPictures(CGedcomParser& reader, CTarvolinFilter& filter, IPerson* person) {
    return filter.read_Pictures(reader, person);
}

// The code of a fact tag: after its last ".", up to a blank, tab or carriage return.
std::u16string fact_Code(const char16_t* tag) {
    std::u16string_view text = text::view(tag);
    if (const std::size_t dot = text.rfind(u'.'); dot != std::u16string_view::npos)
        text.remove_prefix(dot + 1);
    return std::u16string(text.substr(0, text.find_first_of(u" \t\r")));
}

// A new event of the tag's type among the events, the type made when the tree has none.
HRESULT event_OfType(IUnknown* events, const std::u16string& tag, ComPtr<IEvent>& event) {
    event.Reset();
    ComPtr<IEventList> list;
    HRESULT hr = events ? events->QueryInterface(IID_PPV_ARGS(&list)) : E_NOINTERFACE;
    if (FAILED(hr) || !list) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IEventTypeMap> map;
    hr = list->get_TypeMap(&map);
    if (FAILED(hr) || !map) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IEventType> type;
    hr = map->find(tag.c_str(), &type);
    if (FAILED(hr) || !type) return FAILED(hr) ? hr : E_FAIL;
    hr = list->get_Event(type.Get(), &event);
    return FAILED(hr) || !event ? (FAILED(hr) ? hr : E_FAIL) : S_OK;
}

// The person's event for the tag: the one it has (or its fixed one), else a new one.
HRESULT person_Event(IPerson* person, const std::u16string& tag, ComPtr<IEvent>& event) {
    if (SUCCEEDED(person->get_Event(tag.c_str(), &event)) && event) return S_OK;
    ComPtr<IEventList> list;
    person->get_Events(&list);
    return event_OfType(list.Get(), tag, event);
}

HRESULT family_Event(IFamily* family, const std::u16string& tag, ComPtr<IEvent>& event) {
    ComPtr<IUnknown> found;
    if (SUCCEEDED(family->get_Event(tag.c_str(), &found)) && found && SUCCEEDED(found.As(&event)) && event)
        return S_OK;
    ComPtr<IUnknown> events;
    family->get_Events(&events);
    return event_OfType(events.Get(), tag, event);
}

// A date quality from the first letter: "n" normal, "r" or "u" uncertain; anything else none.
std::optional<LONG> date_Quality(std::u16string_view value) {
    if (value.empty()) return std::nullopt;
    if (value[0] == u'n') return 2;
    if (value[0] == u'r' || value[0] == u'u') return 3;
    return std::nullopt;
}

}  // namespace

CTarvolinFilter::CTarvolinFilter() {
    for (const CodeTag& entry : kCodeTags)
        codes_[entry.code] = entry.tag;
    for (const char16_t* code : {u"#006"})
        handlers_[code] = &join_Property;
    for (const char16_t* code : {u"#007", u"#008"})
        handlers_[code] = &join_Occupation;
    for (const char16_t* code : {u"#009", u"#010"})
        handlers_[code] = &join_Title;
    for (const char16_t* code : {u"#000", u"#900", u"#901", u"#902", u"#910", u"#911", u"NOTE"})
        handlers_[code] = &join_Note;
    handlers_[u"#POR"] = &read_PersonPictures;
}

std::u16string CTarvolinFilter::map_Tag(const std::u16string& code) {
    if (auto found = codes_.find(code); found != codes_.end()) return found->second;
    log_Message(tree_.Get(), text::format(u"Unbekannter GEDCOM Record vom Typ: %s\n", code.c_str()).c_str());
    return code;
}

FactHandler CTarvolinFilter::find_Handler(const std::u16string& code) const {
    auto found = handlers_.find(code);
    return found != handlers_.end() ? found->second : nullptr;
}

HRESULT CTarvolinFilter::read_PersonFact(CGedcomParser& reader, IPerson* person) {
    const std::u16string code = fact_Code(reader.get_Line()->tag_);
    if (FactHandler handler = find_Handler(code)) return handler(reader, *this, person);
    ComPtr<IEvent> event;
    const HRESULT hr = person_Event(person, map_Tag(code), event);
    return FAILED(hr) ? hr : read_EventDetails(reader, event.Get());
}

HRESULT CTarvolinFilter::read_FamilyFact(CGedcomParser& reader, IFamily* family) {
    if (!family) return E_FAIL;
    ComPtr<IEvent> event;
    const HRESULT hr = family_Event(family, map_Tag(fact_Code(reader.get_Line()->tag_)), event);
    return FAILED(hr) ? hr : read_EventDetails(reader, event.Get());
}

HRESULT CTarvolinFilter::read_EventDetails(CGedcomParser& reader, IEvent* event) {
    if (!event) return E_FAIL;
    for_Children(reader, [&](const CGedcomLine* line) {
        switch (tag_Kind(line->tag_)) {
            case kFact: {
                ComPtr<IEventType> type;
                const char16_t* label = nullptr;
                if (SUCCEEDED(event->get_Type(&type)) && type &&
                    SUCCEEDED(type->get_Definition(nullptr, &label, nullptr, nullptr)) && (!label || !*label))
                    // A type that refuses the label stays without one; the event keeps its type.
                    (void)type->put_Definition(nullptr, line->value_, nullptr, nullptr);
                break;
            }
            case kDate:
                // A text that is no date leaves the date.
                event->parse_Date(line->value_ ? line->value_ : u"");
                break;
            case kDateQuality: {
                ComPtr<IDate> date;
                if (auto quality = date_Quality(text::view(line->value_));
                    quality && SUCCEEDED(event->get_Date(&date)) && date)
                    // A quality the date refuses leaves the date as it was.
                    (void)date->put_Qualifier(*quality);
                break;
            }
            // The tree's refusals are not reported: the field stays as it was and the next line is read.
            case kPlace:
                (void)event->set_Place(reader.get_Text());
                break;
            case kNote:
                (void)event->put_NoteText(reader.get_Text());
                break;
            case kExportMark:
            case kAddition:
                read_Citation(reader, event);
                break;
            default:
                report_Ignored(event, line);
                break;
        }
    });
    return S_OK;
}

HRESULT CTarvolinFilter::new_Citation(IEvent* owner, ComPtr<ISource>& source,
                                      ComPtr<IPublication>& publication) {
    source.Reset();
    publication.Reset();
    ComPtr<ISourceable> register_;
    HRESULT hr = tree_.As(&register_);
    if (FAILED(hr)) return hr;
    hr = register_->get_Source(-1, &source);
    if (FAILED(hr) || !source) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<ISourceable> sources;
    // A source the event cannot list stays among the tree's sources, with the texts of its block.
    if (SUCCEEDED(owner->get_Sources(&sources)) && sources) (void)sources->add_Source(source.Get());
    // The publication is the source's citation of kind 2.
    ComPtr<ICitation> citation;
    hr = source->get_or_create_Citation(2, &citation);
    if (FAILED(hr) || !citation) return FAILED(hr) ? hr : E_FAIL;
    return citation.As(&publication);
}

HRESULT CTarvolinFilter::read_Citation(CGedcomParser& reader, IEvent* owner) {
    if (!owner) return E_FAIL;
    ComPtr<ISource> source;
    ComPtr<IPublication> publication;
    // One block makes one citation, whatever the order of its lines.
    bool made = false;
    auto make = [&] {
        if (!made) new_Citation(owner, source, publication);
        made = true;
    };
    for_Children(reader, [&](const CGedcomLine* line) {
        const TagKind kind = tag_Kind(line->tag_);
        if (kind < kSourceTitle || kind > kSourceComment) {
            report_Ignored(owner, line);
            return;
        }
        make();
        const char16_t* text = reader.get_Text();
        if (kind == kSourceOriginal || kind == kSourceComment) {
            // The source's text is its citation of kind 0.
            ComPtr<ICitation> citation;
            ComPtr<IText> sourceText;
            if (source && SUCCEEDED(source->get_or_create_Citation(0, &citation)) && citation &&
                SUCCEEDED(citation.As(&sourceText)))
                (void)sourceText->put_Text(text);  // a text the source refuses stays empty; the block goes on
            return;
        }
        if (!publication) return;
        // A text the publication refuses stays empty; the block goes on with its next line.
        switch (kind) {
            case kSourceTitle:
                (void)publication->put_Title(text);
                break;
            case kSourcePage:
                (void)publication->put_Page(text);
                break;
            case kSourcePosition:
                (void)publication->put_Position(text);
                break;
            default:
                (void)publication->put_Issue(text);
                (void)publication->put_Reference(text);
                break;
        }
    });
    return S_OK;
}

}  // namespace tarvolin
