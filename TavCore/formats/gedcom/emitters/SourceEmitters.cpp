// Source pointers of an object, the source record, its citations and the editor of a publication.
#include "TavCore/formats/gedcom/emitters/CEmitterOf.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "TavCore/foundation/objects/KnownCast.h"
#include "TavCore/record/sources/CCitation.h"
#include "TavCore/record/sources/CSource.h"
#include "model/IAddress.h"
#include "model/IAddressSet.h"
#include "model/ICitation.h"
#include "model/ICitationList.h"
#include "model/IDate.h"
#include "model/IExportSelection.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "model/IPerson.h"
#include "model/IPublication.h"
#include "model/IPublisher.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/ISourceable.h"
#include "model/IUser.h"

namespace gedcom {
namespace {

// Null for a publication that is not a CPublicationItem; callers test for that and then treat its
// title as an ordinary one. The cast object is kept per thread, so threads share no state here.
CPublicationItem* as_Publication(IPublication* publication) {
    static thread_local core::KnownCast<CPublicationItem> cast;
    return cast(publication);
}

bool is_RecordTitle(IPublication* publication) {
    const CPublicationItem* item = as_Publication(publication);
    return item && item->is_RecordTitle();
}

// Writes a SOUR pointer for each source of an object and queues that source too, so that the
// record the pointer names is asked for as well. It opens no line of its own.
class CSourceableEmitter final : public CEmitterOf<ISourceable> {
    HRESULT emit(ISourceable* sources, IGedcomWriter* writer) override {
        com::ComPtr<IUnknown> collection;
        com::ComPtr<ISourceCollection> list;
        // An object without sources, or one whose collection is not a source list, is no error:
        // S_OK lets the export go on.
        if (FAILED(sources->get_Sources(&collection)) || !collection ||
            FAILED(collection->QueryInterface(IID_PPV_ARGS(&list))))
            return S_OK;
        GedcomRecord record(writer, IID_ISourceable, sources);
        for_Each(list.Get(), [&record](ISource* source) {
            record.queue(IID_ISource, source);
            record.source_Link(u"SOUR", source);
            return S_OK;
        });
        return record.close();
    }
};

// Writes a source as a record of its own: kept lines, a title from the record's own line, the
// parent source, then the citations, which carry the publication, publisher, images and plain
// texts.
class CSourceRecordEmitter final : public CEmitterOf<ISource> {
    HRESULT emit(ISource* source, IGedcomWriter* writer) override {
        LONG id = 0;
        // The id comes first because the record's cross-reference is built from it; on failure
        // nothing has been opened yet.
        HRESULT hr = source->get_Id(&id);
        if (FAILED(hr)) return hr;
        GedcomRecord record(writer, IID_ISource, source);
        record.open(format_Xref(u'S', id).c_str(), u"SOUR");
        if (const CSource* own = as_Source_(source)) record.keep_Lines(&own->kept_Lines());
        // A title the file gave on the record's own line comes first, as files have it.
        com::ComPtr<IPublication> publication;
        // The same test makes write_Publication leave TITL out of the PUBL block. The two belong
        // together: changed on one side only, the title would appear twice or not at all.
        if (SUCCEEDED(source->get_Publication(&publication)) && is_RecordTitle(publication.Get()))
            record.text(u"TITL", publication.Get(), &IPublication::get_Title);
        com::ComPtr<ISource> linked;
        if (SUCCEEDED(source->get_ParentSource(&linked))) record.source_Link(u"SOUR", linked.Get());
        com::ComPtr<ICitationList> citations;
        if (SUCCEEDED(source->get_Citations(&citations)))
            for_Each(citations.Get(), [&record](ICitation* citation) {
                // Handed on under IID_ICitation, the interface that CCitationEmitter serves.
                record.sub(IID_ICitation, citation);
                return S_OK;
            });
        return record.close();
    }

    core::KnownCast<const CSource> as_Source_;
};

// The publication's texts below its "PUBL" line, in this order.
struct PublicationField {
    const char16_t* tag;
    HRESULT (IPublication::*get)(const char16_t**);
};
// write_Publication recognises the title row by its getter and not by its tag, so that row has to
// keep get_Title. A new row is written at the place it has here.
constexpr PublicationField kPublicationFields[] = {
    {u"POSN", &IPublication::get_Position},  {u"PAGE", &IPublication::get_Page},
    {u"TITL", &IPublication::get_Title},     {u"EDTN", &IPublication::get_Edition},
    {u"REFN", &IPublication::get_Reference}, {u"ISSU", &IPublication::get_Issue},
    {u"SERI", &IPublication::get_Series},
};

// The kind chooses the form: 1 for images, 2 for a publication, 3 for a publisher, and a TEXT line
// for the rest. The kind alone is not enough, as the citation must also answer the matching
// interface. A citation of kind 2 without IPublication therefore falls through the tests and still
// gets its text written.
class CCitationEmitter final : public CEmitterOf<ICitation> {
    HRESULT emit(ICitation* citation, IGedcomWriter* writer) override {
        LONG kind = 0;
        // A failed call may leave anything in kind, so it is set back to 0, which ends at the TEXT
        // line.
        if (FAILED(citation->get_Kind(&kind))) kind = 0;
        const char16_t* text = nullptr;
        if (FAILED(citation->get_Text(&text)) || !text) text = u"";
        com::ComPtr<IImageManager> images;
        com::ComPtr<IPublication> publication;
        com::ComPtr<IPublisher> publisher;
        if (kind == 1 && SUCCEEDED(citation->QueryInterface(IID_PPV_ARGS(&images)))) {
            GedcomRecord record(writer, IID_ICitation, citation);
            record.sub(IID_IImageManager, images.Get());
            return record.close();
        }
        if (kind == 2 && SUCCEEDED(citation->QueryInterface(IID_PPV_ARGS(&publication))))
            return write_Publication(publication.Get(), text, writer);
        if (kind == 3 && SUCCEEDED(citation->QueryInterface(IID_PPV_ARGS(&publisher))))
            return write_Publisher(publisher.Get(), text, writer);
        GedcomRecord record(writer, IID_ICitation, citation);
        record.value(u"TEXT", text);
        return record.close();
    }

    // A title is written in one place. If the record's own line or a kept line has it, PUBL gets
    // no value and the TITL row is skipped; otherwise the citation's text stands on the PUBL line
    // and TITL below it. So a record title with a page gives a bare PUBL with PAGE under it, and a
    // record title alone gives nothing.
    HRESULT write_Publication(IPublication* publication, const char16_t* text, IGedcomWriter* writer) {
        GedcomRecord record(writer, IID_IPublication, publication);
        // A title the file gave on the source record's own line goes there again; one that a kept line
        // holds is written by it. Without further parts there is no PUBL line.
        CPublicationItem* item = as_Publication(publication);
        const bool onRecord = item && item->is_RecordTitle(), kept = item && item->is_KeptTitle();
        if ((onRecord || kept) && item->has_OnlyTitle()) return S_OK;
        record.open(nullptr, u"PUBL", onRecord || kept ? nullptr : text);
        record.part(IID_IPublicationEditor, publication, &IPublication::get_Editor);
        record.part(IID_IDate, publication, &IPublication::get_Date);
        record.part(IID_IImageManager, publication, &IPublication::get_Images);
        for (const PublicationField& field : kPublicationFields)
            if (!(onRecord || kept) || field.get != &IPublication::get_Title)
                record.text(field.tag, publication, field.get);
        return record.close();
    }

    HRESULT write_Publisher(IPublisher* publisher, const char16_t* text, IGedcomWriter* writer) {
        com::ComPtr<IExportSelection> selection;
        // The result is not checked: without a filter the selection stays null and is passed on
        // so.
        get_WriterFilter(&selection, writer);
        GedcomRecord record(writer, IID_IPublisher, publisher, selection.Get());
        record.open(nullptr, u"AUTH", text);
        com::ComPtr<IPerson> person;
        // The person is linked only if the record says it is written, so that REFN does not point
        // to a person the export leaves out. The link and the queue entry go together, as the
        // pointer needs the person's record.
        if (SUCCEEDED(publisher->get_Person(&person)) && record.is_Written(person.Get())) {
            record.person_Link(u"REFN", person.Get());
            record.queue(IID_IPerson, person.Get());
        }
        record.part(IID_INote, publisher, &IPublisher::get_Note);
        return record.close();
    }
};

// Whether the set holds an address of the kinds 0 to 2 with content.
bool has_Address(IAddressSet* addresses) {
    // A null set ends the loop at once and gives false. An address counts as empty only on S_OK,
    // so a failing is_Empty counts as content.
    for (LONG kind = 0; addresses && kind < 3; ++kind) {
        com::ComPtr<IAddress> address;
        if (SUCCEEDED(addresses->get_Address(kind, &address)) && address && address->is_Empty() != S_OK)
            return true;
    }
    return false;
}

// "_EDTR" with the editor's name and its addresses one level deeper; nothing for an editor without either.
class CEditorEmitter final : public CEmitterOf<IUser> {
    HRESULT emit(IUser* editor, IGedcomWriter* writer) override {
        const char16_t* name = nullptr;
        if (FAILED(editor->get_Name(&name)) || !name) name = u"";
        com::ComPtr<IAddressSet> addresses;
        // Drops whatever a failed call left behind, so the code below sees either a set or null.
        if (FAILED(editor->get_Address(&addresses))) addresses.Reset();
        if (!*name && !has_Address(addresses.Get())) return S_OK;
        // The id is the one write_Publication passes for the editor, although the interface used
        // here is IUser.
        GedcomRecord record(writer, IID_IPublicationEditor, editor);
        record.open(nullptr, u"_EDTR", name);
        record.sub(IID_IPersonAddresses, addresses.Get());
        return record.close();
    }
};

}  // namespace

// The emitter classes are local to this file; other code gets them through these factories, as
// IGedcomEmitter.
HRESULT create_SourceableEmitter(IGedcomEmitter** out) {
    return com::create_object<CSourceableEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT create_SourceRecordEmitter(IGedcomEmitter** out) {
    return com::create_object<CSourceRecordEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT create_CitationEmitter(IGedcomEmitter** out) {
    return com::create_object<CCitationEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT create_EditorEmitter(IGedcomEmitter** out) {
    return com::create_object<CEditorEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
