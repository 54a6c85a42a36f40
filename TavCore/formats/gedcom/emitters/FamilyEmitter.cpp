// The family record. Families are never left out as a whole; pointers to persons the selection leaves out
// are.
#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/formats/gedcom/Prefetch.h"
#include "TavCore/formats/gedcom/WriteAhead.h"
#include "TavCore/formats/gedcom/emitters/CEmitterOf.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "TavCore/foundation/objects/KnownCast.h"
#include "TavCore/tree/families/CFamilyExtra.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IEventList.h"
#include "model/IExportSelection.h"
#include "model/IFamily.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"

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
        core::CFamily* kept = as_Family_(family);
        if (const core::CFamilyExtra* extra = kept ? kept->find_Extras() : nullptr)
            record.keep_Lines(&extra->kept_Lines());
        // The persons of a family of a tree whose persons were all added need not be added again.
        CGedcomWriter* own = own_Writer(writer);
        const bool queue = !kept || !own || !own->ahead().has_AllPersonsOf(kept->tree());
        if (queue) {
            record.queue(IID_IPerson, husband.Get());
            record.queue(IID_IPerson, wife.Get());
        }
        write_Children(record, writer, family, kept, queue);
        // A family of this library is written from its events without making its event list.
        if (kept) {
            write_FamilyEvents(record, *kept, selection.Get());
        } else {
            com::ComPtr<IUnknown> events;
            if (SUCCEEDED(family->get_Events(&events))) record.sub(IID_IEventList, events.Get());
        }
        // A placeholder partner the read made is no person of the file: the family has its one parent.
        auto written = [](IPerson* face, const core::CPerson* partner) {
            return partner && partner->is_Placeholder() ? nullptr : face;
        };
        record.person_Link(u"HUSB", kept ? written(husband.Get(), kept->husband()) : husband.Get());
        record.person_Link(u"WIFE", kept ? written(wife.Get(), kept->wife()) : wife.Get());
        // The reference and the note the reader keeps for a family of this library.
        if (kept) {
            record.value(u"REFN", kept->reference().c_str());
            com::ComPtr<INote> note;
            if (!kept->note().is_Empty() && SUCCEEDED(kept->get_Note(&note)))
                record.sub(IID_INote, note.Get());
        }
        return record.close();
    }

    // What the record of a family of this library is made of, in the order the data is reached: the
    // partners and the list of children, then the writer's and the selection's entries of the partners and
    // the children.
    void prepare(IUnknown* upcoming, int stage, const WriteAhead& ahead) override {
        const core::CFamily* family = as_Family_(upcoming);
        if (!family) return;
        if (stage == 1) {
            prefetch_Object(family->husband());
            prefetch_Object(family->wife());
            // Where its further events are.
            prefetch_Object(family->find_Extras());
            prefetch_Bytes(family->children().begin(), kCacheLine);
            return;
        }
        if (stage != 2) return;
        const bool queued = ahead.has_AllPersonsOf(family->tree());
        auto prefetch_Person = [&ahead, queued](const core::CPerson* person) {
            if (!person) return;
            const auto* face = static_cast<const IPerson*>(person);
            if (!queued) ahead.prefetch_Entries(IID_IPerson, face);
            ahead.prefetch_Verdicts(face);
        };
        prefetch_Person(family->husband());
        prefetch_Person(family->wife());
        for (const core::CPerson* child : family->children()) {
            // Of a child its faces, number and parents are read, at its start.
            prefetch_Bytes(child, kCacheLine);
            prefetch_Person(child);
        }
    }

    // A reader gives a child the partners of the first family that lists it as parents. A child that another
    // couple's family lists besides its parents' family is left out of that family where it comes first, or
    // the file would read back with other parents. Only a child listed by a family of others than both its
    // parents can be listed twice; the rest are ruled out without a search.
    static bool is_ListedLater(IGedcomWriter* writer, core::CFamily& own, const core::CPerson& child) {
        if (!child.father() || !child.mother()) return false;
        if (own.is_Partner(child.father()) && own.is_Partner(child.mother())) return false;
        core::CFamily* parents = child.father()->find_Family(child.mother());
        if (!parents || !parents->has_Child(&child)) return false;
        LONG mine = 0, theirs = 0;
        return SUCCEEDED(writer->get_Number(static_cast<IFamily*>(&own), &mine)) &&
               SUCCEEDED(writer->get_Number(static_cast<IFamily*>(parents), &theirs)) && theirs > mine;
    }

    // Queues the child and points at it, unless a family of this library lists it later.
    static void write_Child(GedcomRecord& record, IGedcomWriter* writer, IPerson* child, core::CFamily* own,
                            const core::CPerson* kept, bool queue) {
        if (queue) record.queue(IID_IPerson, child);
        if (own && kept && is_ListedLater(writer, *own, *kept)) return;
        record.person_Link(u"CHIL", child);
    }

    static void write_Children(GedcomRecord& record, IGedcomWriter* writer, IFamily* family,
                               core::CFamily* kept, bool queue) {
        // A family of this library lists its children in the vector its collection shows.
        if (kept) {
            for (core::CPerson* child : kept->children())
                if (child) write_Child(record, writer, child->person_Face(), kept, child, queue);
            return;
        }
        com::ComPtr<IObjectCollection> children;
        if (FAILED(family->get_Children(&children))) return;
        for_Each(children.Get(), [&](IUnknown* item) {
            com::ComPtr<IPerson> child;
            if (SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&child))))
                write_Child(record, writer, child.Get(), nullptr, nullptr, true);
            return S_OK;
        });
    }

    core::KnownCast<core::CFamily> as_Family_;
};

}  // namespace

HRESULT create_FamilyEmitter(IGedcomEmitter** out) {
    return com::create_object<CFamilyEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
