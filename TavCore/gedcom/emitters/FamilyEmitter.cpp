// The family record. Families are never left out as a whole; pointers to persons the selection leaves out
// are.
#include "TavCore/gedcom/emitters/CEmitterOf.h"
#include "TavCore/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/gedcom/emitters/GedcomRecord.h"
#include "TavCore/model/IEventList.h"
#include "TavCore/model/IExportSelection.h"
#include "TavCore/model/IFamily.h"
#include "TavCore/model/INote.h"
#include "TavCore/model/IObjectCollection.h"
#include "TavCore/model/IPerson.h"
#include "TavCore/persons/CFamily.h"
#include "TavCore/persons/CPerson.h"

namespace gedcom {
namespace {

class CFamilyEmitter final : public CEmitterOf<IFamily> {
    HRESULT emit(IFamily* family, IGedcomWriter* writer) override {
        LONG number = 0;
        HRESULT hr = writer->get_Number(family, &number);
        if (FAILED(hr)) return hr;
        com::ComPtr<IExportSelection> selection;
        get_WriterFilter(&selection, writer);

        GedcomRecord record(writer, IID_IFamily, family, selection.Get());
        record.open(format_Xref(u'F', number).c_str(), u"FAM");
        com::ComPtr<IPerson> husband, wife;
        family->get_Partners(&husband, &wife);
        record.queue(IID_IPerson, husband.Get());
        record.queue(IID_IPerson, wife.Get());
        write_Children(record, writer, family);
        auto* kept = dynamic_cast<core::CFamily*>(family);
        // A family of this library is written from its events without making its event list.
        if (kept) {
            write_FamilyEvents(record, *kept, selection.Get());
        } else {
            com::ComPtr<IUnknown> events;
            if (SUCCEEDED(family->get_Events(&events))) record.sub(IID_IEventList, events.Get());
        }
        record.person_Link(u"HUSB", husband.Get());
        record.person_Link(u"WIFE", wife.Get());
        // The reference and the note the reader keeps for a family of this library.
        if (kept) {
            record.value(u"REFN", kept->reference().c_str());
            com::ComPtr<INote> note;
            if (!kept->note().is_Empty() && SUCCEEDED(kept->get_Note(&note)))
                record.sub(IID_INote, note.Get());
        }
        return record.close();
    }

    // A reader gives a child the partners of the first family that lists it as parents. A child that another
    // couple's family lists besides its parents' family is left out of that family where it comes first, or
    // the file would read back with other parents.
    static bool is_ListedLater(IGedcomWriter* writer, IFamily* family, IPerson* child) {
        const auto* own = dynamic_cast<core::CFamily*>(family);
        const auto* person = dynamic_cast<core::CPerson*>(child);
        if (!own || !person || !person->father() || !person->mother()) return false;
        if (own->is_Partner(person->father()) && own->is_Partner(person->mother())) return false;
        core::CFamily* parents = person->father()->find_Family(person->mother());
        if (!parents || !parents->has_Child(person)) return false;
        LONG mine = 0, theirs = 0;
        return SUCCEEDED(writer->get_Number(family, &mine)) &&
               SUCCEEDED(writer->get_Number(static_cast<IFamily*>(parents), &theirs)) && theirs > mine;
    }

    static void write_Children(GedcomRecord& record, IGedcomWriter* writer, IFamily* family) {
        com::ComPtr<IObjectCollection> children;
        if (FAILED(family->get_Children(&children))) return;
        for_Each(children.Get(), [&](IUnknown* item) {
            com::ComPtr<IPerson> child;
            if (FAILED(item->QueryInterface(IID_PPV_ARGS(&child)))) return S_OK;
            record.queue(IID_IPerson, child.Get());
            if (is_ListedLater(writer, family, child.Get())) return S_OK;
            record.person_Link(u"CHIL", child.Get());
            return S_OK;
        });
    }
};

}  // namespace

HRESULT create_FamilyEmitter(IGedcomEmitter** out) {
    return com::create_object<CFamilyEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
