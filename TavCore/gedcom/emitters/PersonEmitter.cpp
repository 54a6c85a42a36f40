// The person record and the name structure inside it.
#include <string>

#include "TavCore/gedcom/emitters/CEmitterOf.h"
#include "TavCore/gedcom/emitters/CoupleFamilies.h"
#include "TavCore/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/gedcom/emitters/GedcomRecord.h"
#include "TavCore/model/IAddressSet.h"
#include "TavCore/model/IEventList.h"
#include "TavCore/model/IExportSelection.h"
#include "TavCore/model/IFamily.h"
#include "TavCore/model/IImageManager.h"
#include "TavCore/model/IItemCollection.h"
#include "TavCore/model/IName.h"
#include "TavCore/model/INote.h"
#include "TavCore/model/IPerson.h"
#include "TavCore/model/ISourceable.h"
#include "TavCore/persons/CFamily.h"
#include "TavCore/persons/CPerson.h"
#include "TavCore/persons/CPersonExtra.h"
#include "TavCore/persons/Religion.h"

namespace gedcom {
namespace {

// Whether one of the addresses of the kinds 0 to 2 has content; the others are never written.
bool has_Address(const CAddressSlots* slots) {
    if (!slots) return false;
    for (LONG kind = 0; kind < 3; ++kind)
        if (const CAddressRecord* address = slots->find(kind); address && !address->is_Empty()) return true;
    return false;
}

class CPersonEmitter final : public CEmitterOf<IPerson> {
    HRESULT emit(IPerson* person, IGedcomWriter* writer) override {
        com::ComPtr<IExportSelection> selection;
        get_WriterFilter(&selection, writer);
        if (selection && selection->is_Included(person) != S_OK) return S_FALSE;
        LONG id = 0;
        if (FAILED(person->get_Id(&id))) return E_FAIL;

        GedcomRecord record(writer, IID_IPerson, person, selection.Get());
        record.open(format_Xref(u'I', id).c_str(), u"INDI");
        record.part(IID_IName, person, &IPerson::get_Name);
        write_FamilyLinks(record, person);
        // A person of this library is written from its own data where the objects made to walk it would
        // write nothing: no event list, no picture list without pictures, no address set without addresses.
        core::CPerson* kept = core::CPerson::from_Face(person);
        core::CPersonExtra* extra = kept ? kept->extra() : nullptr;
        if (extra)
            write_PersonEvents(record, *kept, selection.Get());
        else
            record.part(IID_IEventList, person, &IPerson::get_Events);
        if (!extra || (extra->pictures() && extra->pictures()->count() > 0))
            record.part(IID_IImageManager, person, &IPerson::get_Images);
        // Its citations are in a list made on first request: without one there is none to write.
        if (!kept || (extra && extra->has_SourceList()))
            record.part(IID_ISourceable, person, &IPerson::get_Sources);
        record.part(IID_INote, person, &IPerson::get_Note);
        if (!extra || has_Address(extra->addresses()))
            record.part(IID_IPersonAddresses, person, &IPerson::get_Address);
        record.text(u"PLAC", person, &IPerson::get_PlaceText);
        record.text(u"OCCU", person, &IPerson::get_OccupationText);
        record.text(u"REFN", person, &IPerson::get_RefNumber);
        LONG religion = 0;
        if (SUCCEEDED(person->get_Religion(&religion)) && religion != 0) {
            const char16_t* code = get_ReligionCode(religion);
            if (code && std::u16string_view(code) != u"?") record.value(u"RELI", code);
        }
        LONG sex = 0;
        if (SUCCEEDED(person->get_Sex(&sex)))
            record.value(u"SEX", sex == 1 ? u"M" : sex == 2 ? u"F" : nullptr);
        return record.close();
    }

    // "FAMC" for the family the person is a child of, "FAMS" for each of its own and for the tree's further
    // families of the same couple after it; each family is queued.
    void write_FamilyLinks(GedcomRecord& record, IPerson* person) {
        com::ComPtr<IFamily> parents;
        if (SUCCEEDED(person->get_ParentFamily(&parents)) && parents) {
            record.family_Link(u"FAMC", parents.Get());
            record.queue(IID_IFamily, parents.Get());
        }
        auto own_Family = [this, &record](IFamily* family) {
            record.queue(IID_IFamily, family);
            record.family_Link(u"FAMS", family);
            if (const auto* further = couples_.further_Of(dynamic_cast<core::CFamily*>(family)))
                for (core::CFamily* other : *further) {
                    record.queue(IID_IFamily, static_cast<IFamily*>(other));
                    record.family_Link(u"FAMS", other);
                }
        };
        // A person of this library lists its families in the vector its collection shows.
        if (core::CPerson* kept = core::CPerson::from_Face(person)) {
            for (core::CFamily* family : kept->families())
                if (family) own_Family(family);
            return;
        }
        com::ComPtr<IItemCollection> families;
        if (FAILED(person->get_Families(&families))) return;
        for_Each(families.Get(), [&own_Family](IUnknown* item) {
            com::ComPtr<IFamily> family;
            if (SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&family)))) own_Family(family.Get());
            return S_OK;
        });
    }

    CoupleFamilies couples_;
};

// The tags of the name parts 0 to 5.
constexpr const char16_t* kPartTags[] = {u"GIVN", u"NICK", u"SURN", u"SPFX", u"NSFX", u"TITL"};

class CNameEmitter final : public CEmitterOf<IName> {
    HRESULT emit(IName* name, IGedcomWriter* writer) override {
        GedcomRecord record(writer, IID_IName, name);
        record.value(u"TITL", part(name, 5));
        // One buffer for every name the emitter writes.
        ((((line_ = part(name, 0)) += u" /") += part(name, 2)) += u"/ ") += part(name, 4);
        record.open(nullptr, u"NAME", line_.c_str());
        for (LONG index = 0; index < 6; ++index)
            record.value(kPartTags[index], part(name, index));
        return record.close();
    }

    // The part's text; the empty text for a part that is not set.
    static const char16_t* part(IName* name, LONG index) {
        const char16_t* text = nullptr;
        return SUCCEEDED(name->get_Part(index, &text)) && text ? text : u"";
    }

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
