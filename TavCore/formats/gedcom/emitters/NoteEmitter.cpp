// The note structure: the text, the same text again under "TEXT", and the note's files.
#include "TavCore/formats/gedcom/emitters/CEmitterOf.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/INote.h"

namespace gedcom {
namespace {

class CNoteEmitter final : public CEmitterOf<INote> {
    HRESULT emit(INote* note, IGedcomWriter* writer) override {
        // An empty note returns before the record is opened, so not even a bare NOTE line appears.
        if (note->is_Empty() == S_OK) return S_OK;
        const char16_t* text = nullptr;
        // A note whose text cannot be had still gets its NOTE line to hold the files; the TEXT
        // line is then dropped, as value skips empty text.
        if (FAILED(note->get_Text(&text)) || !text) text = u"";
        GedcomRecord record(writer, IID_INote, note);
        record.open(nullptr, u"NOTE", text);
        record.value(u"TEXT", text);
        com::ComPtr<IAttachmentList> files;
        if (SUCCEEDED(note->get_Attachments(&files)))
            for_Each(files.Get(), [&record](IAttachment* file) {
                record.sub(IID_IAttachment, file);
                // The visit can report S_OK because sub stores a failure in the record: later
                // files are then skipped and close returns it.
                return S_OK;
            });
        return record.close();
    }
};

}  // namespace

HRESULT create_NoteEmitter(IGedcomEmitter** out) {
    return com::create_object<CNoteEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
