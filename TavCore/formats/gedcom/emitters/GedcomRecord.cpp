/*
 * Turns calls from the emitters into writer lines, with one stored HRESULT deciding whether
 * writing goes on. Each write checks that result first, so after a failure the later calls do
 * nothing and callers need to look only at what close returns. Links end in value, which drops
 * empty text; sub-objects go to another emitter with the same writer. Calls run open, keep_Lines
 * if wanted, the content, then close.
 */
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"

#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/formats/gedcom/DecimalText.h"
#include "TavCore/foundation/objects/KnownCast.h"
#include "model/IExportSelection.h"
#include "model/IFamily.h"
#include "model/IFeature.h"
#include "model/IPerson.h"
#include "model/ISource.h"

namespace gedcom {

ShortText& ShortText::operator+=(LONG number) {
    const std::size_t length = DecimalText::length(number);
    // A number that does not fit whole goes through the text overload, which cuts it off.
    if (size_ + length >= kSize) return *this += DecimalText(number).view();
    // The size grows first because write is given the end of the digits: after "@I", 12 moves
    // size_ from 2 to 4 and text_ + 4 is passed.
    size_ += length;
    DecimalText::write(number, text_ + size_);
    text_[size_] = u'\0';
    return *this;
}

ShortText format_Xref(char16_t kind, LONG number) {
    ShortText xref;
    (((xref += u'@') += kind) += number) += u'@';
    // Returned by name, so that the text is made in place rather than copied.
    return xref;
}

GedcomRecord::GedcomRecord(IGedcomWriter* writer, REFIID iid, IUnknown* object, IExportSelection* selection)
    : writer_(writer), iid_(iid), object_(object), selection_(selection) {
    // With a null writer every later call stops at ok() before using writer_, and close returns
    // E_INVALIDARG.
    if (!writer_) result_ = E_INVALIDARG;
}

void GedcomRecord::open(const char16_t* xref, const char16_t* tag, const char16_t* value) {
    if (!ok() || open_) return;
    keep(writer_->write_Line(iid_, object_, xref, tag, value));
    // Set only after a successful write, so close never ends a line that was not begun.
    open_ = ok();
}

void GedcomRecord::keep_Lines(const CKeptLines* lines, const core::CPerson* child) {
    if (!ok() || !open_ || kept_ || !lines || lines->empty()) return;
    static thread_local core::KnownCast<CGedcomWriter> as_Writer;
    if (CGedcomWriter* writer = as_Writer(writer_)) {
        writer->begin_Kept(lines, child);
        kept_ = true;
    }
}

void GedcomRecord::value(const char16_t* tag, const char16_t* text) {
    if (ok() && text && *text) keep(writer_->write_Value(iid_, object_, tag, text));
}

void GedcomRecord::feature(const char16_t* tag, IFeature* feature) {
    const char16_t* text = nullptr;
    if (feature && SUCCEEDED(feature->get_Text(&text))) value(tag, text);
}

bool GedcomRecord::is_Written(IPerson* person) const {
    return person && (!selection_ || selection_->is_Included(person) == S_OK);
}

void GedcomRecord::person_Link(const char16_t* tag, IPerson* person) {
    LONG id = 0;
    if (!is_Written(person) || FAILED(person->get_Id(&id))) return;
    value(tag, format_Xref(u'I', id).c_str());
}

void GedcomRecord::family_Link(const char16_t* tag, IFamily* family) {
    LONG number = 0;
    if (!ok() || !family) return;
    // Unlike a person's failing get_Id, which only drops the line, a failure here is kept and
    // stops the record.
    keep(writer_->get_Number(family, &number));
    if (ok()) value(tag, format_Xref(u'F', number).c_str());
}

void GedcomRecord::source_Link(const char16_t* tag, ISource* source) {
    LONG id = 0;
    if (source && SUCCEEDED(source->get_Id(&id))) value(tag, format_Xref(u'S', id).c_str());
}

void GedcomRecord::sub(REFIID iid, IUnknown* part) {
    com::ComPtr<IGedcomEmitter> emitter;
    if (!ok() || !part || FAILED(writer_->get_Emitter(iid, &emitter)) || !emitter) return;
    // A missing emitter is skipped above, but a failing write_Object ends the record's writing.
    keep(emitter->write_Object(part, writer_));
}

void GedcomRecord::queue(REFIID iid, IUnknown* object) {
    if (ok() && object) keep(writer_->add_Object(iid, object));
}

HRESULT GedcomRecord::close() {
    // Kept lines end before the structure's own line does, since they belong inside it. Clearing
    // both flags makes a second close harmless.
    if (kept_) {
        kept_ = false;
        static thread_local core::KnownCast<CGedcomWriter> as_Writer;
        if (CGedcomWriter* writer = as_Writer(writer_)) writer->end_Kept();
    }
    if (open_) {
        open_ = false;
        const HRESULT closed = writer_->end_Line(iid_, object_);
        keep(closed);
    }
    return result_;
}

}  // namespace gedcom
