// A note view over a note record: renders, edits, describes and copies itself, reports its file as an
// attachment and takes dropped data. It holds the record's owner and the owner's tree, so the record outlives
// it.
#pragma once

#include "TavCore/foundation/info/InfoRowSink.h"
#include "TavCore/record/notes/CNoteRecord.h"
#include "model/IAttachments.h"
#include "model/IIconSource.h"
#include "model/INote.h"
#include "model/IObjectInfo.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

struct IAttachment;
struct IProperties;

class CNote : public com::ComObject<IAttachments, IStringable, IText, IObjectInfo, IIconSource, INote,
                                    IInfoRowSource> {
public:
    CNote(CNoteRecord* record, IUnknown* owner);
    ~CNote() override;

    // IAttachments: the file as a list of one; null without a file.
    HRESULT get_Attachments(IUnknown** out) override;

    virtual HRESULT drop_Attachment(IAttachment* attachment, BOOL* changed);
    virtual HRESULT drop_Text(IStringable* text, BOOL* changed);
    // An attachment the data offers, else its text.
    virtual HRESULT drop_Data(IUnknown* data, BOOL* changed);
    virtual HRESULT can_Drop(IUnknown* data);
    virtual BOOL load_Settings(IProperties* store);
    virtual BOOL save_Settings(IProperties* store);
    // Opens the note dialog.
    virtual BOOL Configure(HWND parent, IUnknown* other, IUnknown* context);
    virtual HRESULT copy_To(IUnknown* target);

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IText and INote: the record's own text.
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;
    // The text, then the attachments.
    HRESULT describe_Properties(CInfoRowSink& rows) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // INote
    HRESULT is_Empty() override;
    HRESULT is_TextOnly() override;
    HRESULT add_Attachment(IAttachment* attachment, IAttachment** out) override;
    HRESULT add_File(const char16_t* path, IAttachment** out) override;
    HRESULT get_Attachments(IAttachmentList** out) override;
    HRESULT remove_Attachment(IAttachment* attachment) override;
    HRESULT remove_Attachments() override;

protected:
    // ICopyTo, IConfigurable and IObjectDrop are new tear-offs.
    HRESULT query_TearOff(REFIID iid, void** out) override;
    // An attachment over the record that holds this note.
    HRESULT new_Attachment(IAttachment** out);

    // The tree that owns the owner; declared first so it is released after the owner.
    com::ComPtr<IUnknown> tree_;
    // not owned
    CNoteRecord* record_;
    // the stand-alone note's tree
    com::ComPtr<IUnknown> owner_;
};

// A note with a record of its own, not tied to a model object.
class CStandaloneNote final : public CNote {
public:
    explicit CStandaloneNote(IUnknown* tree);
    ~CStandaloneNote() override;

private:
    CNoteRecord ownRecord_;
};

HRESULT new_NoteObject(CNoteRecord* record, IUnknown* owner, INote** out);
HRESULT create_Note(IUnknown* tree, INote** out);
