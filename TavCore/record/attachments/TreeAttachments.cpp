// The tree walk that fills an attachment set: persons with their sources, events and pictures, then the
// events of every family.
#include "TavCore/record/attachments/AttachmentSources.h"
#include "TavCore/record/attachments/CAttachmentCollector.h"
#include "TavCore/record/attachments/ModelWalk.h"
#include "model/ICitation.h"
#include "model/ICitationList.h"
#include "model/IDisplayImageList.h"
#include "model/IFamily.h"
#include "model/IFamilyManager.h"
#include "model/IImageManager.h"
#include "model/IItemCollection.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/IPublication.h"
#include "model/ISource.h"
#include "model/ISourceable.h"

namespace {

// Values of ICitation::get_Kind that lead to pictures; visit_Citation passes over other kinds.
constexpr LONG kPictureCitation = 1;
constexpr LONG kPublicationCitation = 2;

// Walks down from a person or family and puts what it finds into a set it only refers to, so the
// set must outlive the walk. Each path ends in set_.add, either through visit_Pictures or through
// the file list of an event's note. A getter that fails ends its own branch, the rest of the walk
// goes on, and no error is reported.
class TreeWalk {
public:
    explicit TreeWalk(CAttachmentSet& set) : set_(set) {}

    // Accepts null, so callers need to test only the result of their getter.
    void visit_Pictures(IImageManager* images) {
        ComPtr<IDisplayImageList> list;
        if (images && SUCCEEDED(images->get_Images(&list)))
            attachments::for_Each<IUnknown>(list.Get(), [&](IUnknown* item) { set_.add(item); });
    }

    // Goes two levels down, from the sources to the citations of each. The pictures hang on the
    // citations, so a source adds nothing by itself.
    void visit_Sources(ISourceable* sources) {
        ComPtr<IUnknown> collection;
        if (!sources || FAILED(sources->get_Sources(&collection))) return;
        attachments::for_Each<ISource>(collection.Get(), [&](ISource* source) {
            ComPtr<ICitationList> citations;
            if (SUCCEEDED(source->get_Citations(&citations)))
                attachments::for_Each<ICitation>(citations.Get(), [&](ICitation* c) { visit_Citation(c); });
        });
    }

    void visit_Citation(ICitation* citation) {
        LONG kind = 0;
        if (FAILED(citation->get_Kind(&kind))) return;
        // The kind decides where the pictures are found. A picture citation answers IImageManager
        // itself, while a publication citation must first answer IPublication, whose image manager
        // is then asked. So kind 2 takes one step more than kind 1, and kind 3 would add nothing.
        if (kind == kPictureCitation) {
            ComPtr<IImageManager> images;
            if (SUCCEEDED(citation->QueryInterface(IID_PPV_ARGS(&images)))) visit_Pictures(images.Get());
        } else if (kind == kPublicationCitation) {
            ComPtr<IPublication> publication;
            ComPtr<IImageManager> images;
            if (SUCCEEDED(citation->QueryInterface(IID_PPV_ARGS(&publication))) &&
                SUCCEEDED(publication->get_Images(&images)))
                visit_Pictures(images.Get());
        }
    }

    // Serves the events of persons and families alike: pictures first, then the files of the note,
    // then the sources.
    void visit_Event(IEvent* event) {
        ComPtr<IImageManager> images;
        if (SUCCEEDED(event->get_Images(&images))) visit_Pictures(images.Get());
        ComPtr<INote> note;
        ComPtr<IAttachmentList> files;
        // The note is tested for null as well because it is used at once; the pictures and sources
        // go to helpers that make this test themselves.
        if (SUCCEEDED(event->get_Note(&note)) && note && SUCCEEDED(note->get_Attachments(&files)))
            attachments::for_Each<IUnknown>(files.Get(), [&](IUnknown* item) { set_.add(item); });
        ComPtr<ISourceable> sources;
        if (SUCCEEDED(event->get_Sources(&sources))) visit_Sources(sources.Get());
    }

    // The order of the three parts is the order in which their files are offered to the set.
    void visit_Person(IPerson* person) {
        ComPtr<ISourceable> sources;
        if (SUCCEEDED(person->get_Sources(&sources))) visit_Sources(sources.Get());
        ComPtr<IEventList> events;
        if (SUCCEEDED(person->get_Events(&events)))
            attachments::for_EachEvent(events.Get(), [&](IEvent* event) { visit_Event(event); });
        ComPtr<IImageManager> images;
        if (SUCCEEDED(person->get_Images(&images))) visit_Pictures(images.Get());
    }

    // Only the events are followed. Persons are not visited from here, so a person is not walked
    // again for each family he or she belongs to.
    void visit_Family(IFamily* family) {
        ComPtr<IUnknown> events;
        if (SUCCEEDED(family->get_Events(&events)))
            attachments::for_EachEvent(events.Get(), [&](IEvent* event) { visit_Event(event); });
    }

private:
    CAttachmentSet& set_;
};

}  // namespace

// Does nothing for a null set or object. The object is asked for each manager separately, so one
// that answers only IFamilyManager still has its families walked, and a failing person list does
// not stop them. Persons come first; items that do not answer IPerson or IFamily are skipped by
// for_Each.
void gather_TreeAttachments(CAttachmentSet* set, IUnknown* object) {
    if (!set || !object) return;
    TreeWalk walk(*set);
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> collection;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&persons))) &&
        SUCCEEDED(persons->get_Persons(&collection)))
        attachments::for_Each<IPerson>(collection.Get(), [&](IPerson* person) { walk.visit_Person(person); });
    ComPtr<IFamilyManager> families;
    ComPtr<IItemCollection> list;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&families))) &&
        SUCCEEDED(families->get_Families(&list)))
        attachments::for_Each<IFamily>(list.Get(), [&](IFamily* family) { walk.visit_Family(family); });
}
