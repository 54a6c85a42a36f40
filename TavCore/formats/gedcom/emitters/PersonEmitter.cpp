// The person record and the name structure inside it.
#include <cstdint>
#include <string>

#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/formats/gedcom/Prefetch.h"
#include "TavCore/formats/gedcom/WriteAhead.h"
#include "TavCore/formats/gedcom/emitters/CEmitterOf.h"
#include "TavCore/formats/gedcom/emitters/CoupleFamilies.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "TavCore/foundation/objects/KnownCast.h"
#include "TavCore/record/events/CEventList.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/record/events/EventHolder.h"
#include "TavCore/record/values/CKeptLines.h"
#include "TavCore/record/values/CNameParts.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IAddressSet.h"
#include "model/IEventList.h"
#include "model/IExportSelection.h"
#include "model/IFamily.h"
#include "model/IFeature.h"
#include "model/IImageManager.h"
#include "model/IItemCollection.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/IPerson.h"
#include "model/ISourceable.h"

namespace gedcom {
namespace {

// Whether one of the addresses of the kinds 0 to 2 has content; the others are never written.
bool has_Address(const CAddressSlots* slots) {
    if (!slots) return false;
    for (LONG kind = 0; kind < 3; ++kind)
        if (const CAddressRecord* address = slots->find(kind); address && !address->is_Empty()) return true;
    return false;
}

// The tags of the name parts 0 to 5.
constexpr const char16_t* kPartTags[] = {u"GIVN", u"NICK", u"SURN", u"SPFX", u"NSFX", u"TITL"};

// The name structure from the texts of the parts 0 (given name) to 5 (title), part(index) giving each or
// null; line is the buffer of the "NAME" value.
template <class Part>
HRESULT write_Name(GedcomRecord& record, std::u16string& line, Part part) {
    const char16_t* texts[6];
    for (LONG index = 0; index < 6; ++index) {
        const char16_t* text = part(index);
        texts[index] = text ? text : u"";
    }
    record.value(u"TITL", texts[5]);
    ((((line = texts[0]) += u" /") += texts[2]) += u"/ ") += texts[4];
    record.open(nullptr, u"NAME", line.c_str());
    for (LONG index = 0; index < 6; ++index)
        record.value(kPartTags[index], texts[index]);
    return record.close();
}

// The name of a person of this library, from its parts without a name object.
// An occupation read from an OCCU line with a date or other lines below it is the person's occupation and
// an event of its own, which writes the line: the occupation's own line would repeat it.
bool is_OccupationEvent(const core::CPerson& person) {
    const core::CPersonExtra* extra = person.find_Extra();
    const core::CEventList* events = extra ? extra->events() : nullptr;
    EventHolder* holder = events ? events->find_Event(u"OCCU") : nullptr;
    const auto* value = holder ? dynamic_cast<const CTypedEventValue*>(holder->event_Value()) : nullptr;
    const char16_t* occupation = person.get_OccupationText();
    return value && occupation && value->text() == occupation;
}

// The name as a file gave it, while its parts are as read: the NAME line's text, and the lines of the parts
// the file gave, each under the tag it was read under.
HRESULT write_ReadName(GedcomRecord& record, const core::CPerson& person, std::u16string& line) {
    const CNameParts& name = person.name();
    const std::uint16_t lines = name.read_Lines();
    if (lines & CNameParts::kPersonTitleLine) record.value(u"TITL", name.get_Title());
    const core::CPersonExtra* extra = person.find_Extra();
    if (extra && !extra->name_Line().empty()) {
        line = extra->name_Line();
    } else {
        line = name.get_GivenName();
        line.append(CNameParts::line_Gap(lines), u' ');
        (((line += u'/') += name.get_Surname()) += u"/ ") += name.get_NameSuffix();
        if (lines & CNameParts::kLineBareEnd) line.pop_back();
    }
    record.open(nullptr, u"NAME", line.c_str());
    const struct {
        std::uint16_t bit;
        const char16_t* tag;
        const char16_t* text;
    } parts[] = {
        {CNameParts::kGivenLine, u"GIVN", name.get_GivenName()},
        {CNameParts::kNicknameLine, u"NICK", name.get_Nickname()},
        {CNameParts::kSurnameLine, u"SURN", name.get_Surname()},
        {CNameParts::kPrefixLine, lines & CNameParts::kPrefixAsNpfx ? u"NPFX" : u"SPFX",
         name.get_SurnamePrefix()},
        {CNameParts::kSuffixLine, u"NSFX", name.get_NameSuffix()},
        {CNameParts::kTitleLine, u"TITL", name.get_Title()},
    };
    for (const auto& part : parts)
        if (lines & part.bit) record.value(part.tag, part.text);
    return record.close();
}

void write_KeptName(IGedcomWriter* writer, core::CPerson& person, std::u16string& line) {
    const CNameParts& name = person.name();
    GedcomRecord record(writer, IID_IName, person.person_Face());
    if (name.read_Lines() & CNameParts::kRead) {
        write_ReadName(record, person, line);
        return;
    }
    write_Name(record, line, [&name](LONG index) {
        switch (index) {
            case 0:
                return name.get_GivenName();
            case 1:
                return name.get_Nickname();
            case 2:
                return name.get_Surname();
            case 3:
                return name.get_SurnamePrefix();
            case 4:
                return name.get_NameSuffix();
            default:
                return name.get_Title();
        }
    });
}

// Calls visit with the features a person's record is written from: the name's parts, place, occupation.
template <class Visit>
void visit_Features(const core::CPerson& person, Visit visit) {
    person.name().visit_Parts(visit);
    visit(person.details().place.Get());
    visit(person.details().occupation.Get());
}

class CPersonEmitter final : public CEmitterOf<IPerson> {
    HRESULT emit(IPerson* person, IGedcomWriter* writer) override {
        core::CPerson* kept = as_Person_(person);
        if (kept && kept->is_Placeholder()) return S_FALSE;
        com::ComPtr<IExportSelection> selection;
        get_WriterFilter(&selection, writer);
        if (selection && selection->is_Included(person) != S_OK) return S_FALSE;
        LONG id = 0;
        if (FAILED(person->get_Id(&id))) return E_FAIL;

        GedcomRecord record(writer, IID_IPerson, person, selection.Get());
        record.open(format_Xref(u'I', id).c_str(), u"INDI");
        const core::CPersonExtra* extra = kept ? kept->find_Extra() : nullptr;
        if (extra) record.keep_Lines(&extra->kept_Lines(), kept);
        // A person of this library is written from its own data where the objects made to walk it would
        // write nothing: no event list, no picture list without pictures, no address set without addresses;
        // its name needs no name object.
        if (kept && record.ok())
            write_KeptName(writer, *kept, nameLine_);
        else
            record.part(IID_IName, person, &IPerson::get_Name);
        write_FamilyLinks(record, person);
        // Its extension record is not made for the writing: without one it has none of those lists.
        if (kept)
            write_PersonEvents(record, *kept, selection.Get());
        else
            record.part(IID_IEventList, person, &IPerson::get_Events);
        if (!kept || (extra && extra->pictures() && extra->pictures()->count() > 0))
            record.part(IID_IImageManager, person, &IPerson::get_Images);
        // Its citations are in a list made on first request: without one there is none to write.
        if (!kept || (extra && extra->has_SourceList()))
            record.part(IID_ISourceable, person, &IPerson::get_Sources);
        // A note without text or file writes nothing: none is made for it.
        if (!kept || !kept->details().note.is_Empty()) record.part(IID_INote, person, &IPerson::get_Note);
        if (!kept || (extra && has_Address(extra->addresses())))
            record.part(IID_IPersonAddresses, person, &IPerson::get_Address);
        record.text(u"PLAC", person, &IPerson::get_PlaceText);
        if (!kept || !is_OccupationEvent(*kept)) record.text(u"OCCU", person, &IPerson::get_OccupationText);
        record.text(u"REFN", person, &IPerson::get_RefNumber);
        LONG religion = 0;
        if (SUCCEEDED(person->get_Religion(&religion)) && religion != 0) {
            const char16_t* code = get_ReligionCode(religion);
            // The file's text of the religion while it is still the religion the person has.
            const std::u16string* line = extra ? &extra->religion_Line() : nullptr;
            if (line && !line->empty() && find_ReligionIndex(line->c_str()) == religion)
                record.value(u"RELI", line->c_str());
            else if (code && std::u16string_view(code) != u"?")
                record.value(u"RELI", code);
        }
        // A sex taken from the person's place in a family is no fact of the file's or the user's.
        LONG sex = 0;
        if ((!kept || !kept->is_SexTaken()) && SUCCEEDED(person->get_Sex(&sex)))
            record.value(u"SEX", sex == 1 ? u"M" : sex == 2 ? u"F" : nullptr);
        return record.close();
    }

    // What the record of a person of this library is made of, in the order the data is reached: the
    // selection's verdicts, the father, the person's own families and extension record; then the features
    // of its texts, the father's families and the writer's entries of its own; then the features' texts and
    // the father's families themselves; last the parents' family and its entries.
    void prepare(IUnknown* upcoming, int stage, const WriteAhead& ahead) override {
        const core::CPerson* person = as_Person_(upcoming);
        if (!person) return;
        const core::CPerson* father = person->father();
        switch (stage) {
            case 1:
                ahead.prefetch_Verdicts(static_cast<const IPerson*>(person));
                // Of the father only his list of families is read.
                if (father) prefetch_Bytes(&father->families(), sizeof(father->families()));
                prefetch_Bytes(person->families().begin(), kCacheLine);
                prefetch_Object(person->find_Extra());
                break;
            case 2:
                visit_Features(*person, [](IFeature* feature) { prefetch_Object(feature); });
                if (father && person->mother()) prefetch_Bytes(father->families().begin(), kCacheLine);
                // The person's own families are named by their pointers: only the writer's entries and the
                // index of further families are read.
                for (core::CFamily* family : person->families()) {
                    ahead.prefetch_Entries(IID_IFamily, static_cast<IFamily*>(family));
                    ahead.prefetch_Couples(family);
                }
                break;
            case 3:
                // The features' texts, now that the features are near.
                visit_Features(*person, [](IFeature* feature) {
                    const char16_t* text = nullptr;
                    if (feature && SUCCEEDED(feature->get_Text(&text))) __builtin_prefetch(text);
                });
                if (father && person->mother())
                    for (core::CFamily* family : father->families())
                        prefetch_Bytes(family->partners_Begin(), core::CFamily::kPartnersSize);
                // A family met for the first time is added through its face.
                for (core::CFamily* family : person->families())
                    ahead.prefetch_Unqueued(IID_IFamily, static_cast<IFamily*>(family));
                break;
            default:
                if (father && person->mother())
                    if (core::CFamily* parents = father->find_Family(person->mother())) {
                        // Its face is released after use.
                        prefetch_Bytes(static_cast<const IFamily*>(parents), sizeof(void*));
                        ahead.prefetch_Entries(IID_IFamily, static_cast<IFamily*>(parents));
                    }
        }
    }

    // "FAMC" for the family the person is a child of, "FAMS" for each of its own and for the tree's further
    // families of the same couple after it; each family is queued.
    void write_FamilyLinks(GedcomRecord& record, IPerson* person) {
        // This library's writer holds the index its tree's emitter made.
        CGedcomWriter* own = own_Writer(record.writer());
        CoupleFamilies& couples = own ? own->ahead().couples() : couples_;
        com::ComPtr<IFamily> parents;
        if (SUCCEEDED(person->get_ParentFamily(&parents)) && parents) {
            record.family_Link(u"FAMC", parents.Get());
            record.queue(IID_IFamily, parents.Get());
        }
        auto own_Family = [&record](IFamily* family, const std::vector<core::CFamily*>* further) {
            record.queue(IID_IFamily, family);
            record.family_Link(u"FAMS", family);
            if (further)
                for (core::CFamily* other : *further) {
                    record.queue(IID_IFamily, static_cast<IFamily*>(other));
                    record.family_Link(u"FAMS", other);
                }
        };
        // A person of this library lists its families in the vector its collection shows; they are of its
        // tree.
        if (core::CPerson* kept = as_Person_(person)) {
            for (core::CFamily* family : kept->families())
                if (family) own_Family(family, couples.further_Of(family, kept->tree()));
            queue_FurtherFamilies(record, *kept);
            return;
        }
        com::ComPtr<IItemCollection> families;
        if (FAILED(person->get_Families(&families))) return;
        for_Each(families.Get(), [this, &couples, &own_Family](IUnknown* item) {
            com::ComPtr<IFamily> family;
            if (SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&family))))
                own_Family(family.Get(), couples.further_Of(as_Family_(family.Get())));
            return S_OK;
        });
    }

    // A further family of the child without partners of the file is no partner's family: the child's kept
    // FAMC line is what writes it, so the child numbers and queues it.
    static void queue_FurtherFamilies(GedcomRecord& record, const core::CPerson& child) {
        const core::CPersonExtra* extra = child.find_Extra();
        if (!extra || extra->kept_Lines().empty() || !child.tree()) return;
        for (const CKeptLines::Line& line : extra->kept_Lines().lines()) {
            if (line.level != 0 || !line.names_Family() || line.text.compare(0, 5, u"FAMC ") != 0) continue;
            const core::CPerson* husband = child.tree()->find_PersonById(line.familyHusband);
            const core::CPerson* wife = child.tree()->find_PersonById(line.familyWife);
            core::CFamily* family = husband && wife ? husband->find_FamilyWith(wife) : nullptr;
            if (!family || !husband->is_Placeholder() || !wife->is_Placeholder() ||
                !family->has_Child(&child))
                continue;
            // Numbered here, as the FAMC line of a child of its own would number it.
            LONG number = 0;
            if (FAILED(record.writer()->get_Number(static_cast<IFamily*>(family), &number))) continue;
            record.queue(IID_IFamily, static_cast<IFamily*>(family));
        }
    }

    // For other writers.
    CoupleFamilies couples_;
    core::KnownCast<core::CPerson> as_Person_;
    core::KnownCast<const core::CFamily> as_Family_;
    std::u16string nameLine_;
};

class CNameEmitter final : public CEmitterOf<IName> {
    HRESULT emit(IName* name, IGedcomWriter* writer) override {
        GedcomRecord record(writer, IID_IName, name);
        return write_Name(record, line_, [name](LONG index) {
            const char16_t* text = nullptr;
            return SUCCEEDED(name->get_Part(index, &text)) ? text : nullptr;
        });
    }

    // One buffer for every name the emitter writes.
    std::u16string line_;
};

}  // namespace

HRESULT create_PersonEmitter(IGedcomEmitter** out) {
    return com::create_object<CPersonEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT create_NameEmitter(IGedcomEmitter** out) {
    return com::create_object<CNameEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
