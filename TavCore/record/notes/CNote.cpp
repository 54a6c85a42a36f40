/*
 * Gives a CNoteRecord the COM interfaces of a note. Text and file path are read from and written
 * to the record on each call, so two views over one record see each other's changes. The single
 * stored path appears to callers as an attachment list of at most one item, built anew on request.
 * Copying, configuring and dropping arrive through tear-off faces that call back into the note,
 * and a drop ends in the same add_Attachment or put_Text that a direct edit uses.
 */
#include "TavCore/record/notes/CNote.h"

#include <vector>

#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/attachments/CLinkAttachment.h"
#include "TavCore/record/events/EventComparisons.h"
#include "TavCore/record/events/ItemBatches.h"
#include "TavCore/record/notes/OwnerTree.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IConfigurable.h"
#include "model/ICopyTo.h"
#include "model/IEnumAttachments.h"
#include "model/IObjectDrop.h"
#include "model/IObjectSequence.h"
#include "model/ISelection.h"
#include "model/ITreeClass.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/resources/resources.h"
#include "platform/win/module.h"

namespace {

constexpr LONG kNoteIcon = 114;
constexpr UINT kTextNoteKind = 4151;
constexpr UINT kTextLabel = 4157;

class CNoteCopyFace final : public com::TearOff<CNote, ICopyTo> {
public:
    using TearOff::TearOff;
    HRESULT copy_To(IUnknown* target) override { return owner()->copy_To(target); }
};

class CNoteConfigFace final : public com::TearOff<CNote, IConfigurable> {
public:
    using TearOff::TearOff;
    bool load_Settings(IProperties* store) override { return owner()->load_Settings(store); }
    bool save_Settings(IProperties* store) override { return owner()->save_Settings(store); }
    // The interface carries the context as an integer, while the note takes it as a pointer;
    // CNote::Configure turns it back into the same integer for the module.
    bool Configure(HWND parent, IUnknown* other, LONG_PTR context) override {
        return owner()->Configure(parent, other, reinterpret_cast<IUnknown*>(context));
    }
};

class CNoteDropFace final : public com::TearOff<CNote, IObjectDrop> {
public:
    using TearOff::TearOff;
    HRESULT drop_Data(IUnknown* data, BOOL* changed) override { return owner()->drop_Data(data, changed); }
    HRESULT can_Drop(IUnknown* data) override { return owner()->can_Drop(data); }
};

// What a reader of dropped or pasted data can supply as the interface.
template <class Item>
HRESULT offered(IUnknown* data, ComPtr<Item>& out) {
    // The data is not asked for the item directly but for its ISelection, which is then asked for
    // the interface. Callers test the pointer as well as the result, so a success without an item
    // counts as nothing offered.
    ComPtr<ISelection> selection;
    if (!data) return E_INVALIDARG;
    const HRESULT hr = data->QueryInterface(IID_PPV_ARGS(&selection));
    return FAILED(hr)
               ? hr
               : selection->get_Selected(com::iid_of<Item>, reinterpret_cast<void**>(out.GetAddressOf()));
}

}  // namespace

// The record is only pointed to, so whoever owns it must be kept alive through the owner or the
// tree. Nothing may be read from the record here: a stand-alone note passes one that is not
// constructed yet.
CNote::CNote(CNoteRecord* record, IUnknown* owner)
    : tree_(owning_Tree(owner)), record_(record), owner_(owner) {}

CNote::~CNote() = default;

HRESULT CNote::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CNoteCopyFace, CNoteConfigFace, CNoteDropFace>(this, iid, out);
}

HRESULT CNote::get_Attachments(IUnknown** out) {
    // The cast picks the IAttachmentList overload and lets it fill the caller's slot directly,
    // without a further query for IUnknown.
    return get_Attachments(reinterpret_cast<IAttachmentList**>(out));
}

HRESULT CNote::drop_Attachment(IAttachment* attachment, BOOL* changed) {
    const HRESULT hr = add_Attachment(attachment, nullptr);
    if (changed) *changed = TRUE;
    return hr;
}

HRESULT CNote::drop_Text(IStringable* text, BOOL* changed) {
    const char16_t* string = nullptr;
    if (!text) return E_INVALIDARG;
    // The text is fetched before anything is changed, so a failure here leaves both the note and
    // the caller's flag as they were.
    const HRESULT hr = text->get_String(&string);
    if (FAILED(hr)) return hr;
    if (changed) *changed = TRUE;
    return put_Text(string);
}

HRESULT CNote::drop_Data(IUnknown* data, BOOL* changed) {
    ComPtr<IAttachment> attachment;
    // The order decides for data that offers both: the attachment wins and the text is not looked
    // at. Either way the drop replaces what the record held, since it has one path and one text.
    if (SUCCEEDED(offered(data, attachment)) && attachment) return drop_Attachment(attachment.Get(), changed);
    ComPtr<IStringable> text;
    if (SUCCEEDED(offered(data, text)) && text) return drop_Text(text.Get(), changed);
    return E_FAIL;
}

HRESULT CNote::can_Drop(IUnknown* data) {
    ComPtr<IStringable> text;
    if (SUCCEEDED(offered(data, text)) && text) return S_OK;
    ComPtr<IDisplayImage> image;
    return offered(data, image);
}

// A note keeps nothing in a settings store, so loading and saving both leave the store alone and
// answer FALSE.
BOOL CNote::load_Settings(IProperties*) {
    return FALSE;
}

BOOL CNote::save_Settings(IProperties*) {
    return FALSE;
}

BOOL CNote::Configure(HWND parent, IUnknown* other, IUnknown* context) {
    // The module is handed the note as INote, matching the interface id beside it. Its result is
    // reduced to success or failure, so the reason for a failure is lost to the caller.
    return SUCCEEDED(core::CCoreModule::get().configure_Object(IID_INote, static_cast<INote*>(this), other,
                                                               reinterpret_cast<LONG_PTR>(context), parent));
}

HRESULT CNote::copy_To(IUnknown* target) {
    return copy_Note(static_cast<INote*>(this), target);
}

HRESULT CNote::get_String(const char16_t** text) {
    return get_Text(text);
}

// The pointer leads into the record's own string and is good only until the text is next changed;
// a caller that needs it longer must copy it.
HRESULT CNote::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = record_->get_Text();
    return S_OK;
}

HRESULT CNote::put_Text(const char16_t* text) {
    record_->put_Text(text);
    return S_OK;
}

HRESULT CNote::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

// Either output may be null when the caller wants just the other; with no text asked for, the
// answer is S_OK.
HRESULT CNote::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextNoteKind);
    return text ? get_String(text) : S_OK;
}

HRESULT CNote::get_Properties(IUnknown** out) {
    return make_InfoCollection(IID_IObjectSequence, *this, reinterpret_cast<void**>(out));
}

HRESULT CNote::describe_Properties(CInfoRowSink& rows) {
    add_InfoItem(rows, core::load_String(kTextLabel), record_->get_Text());
    ComPtr<IAttachmentList> attachments;
    // A note without a file succeeds here with a null list, so visit_Items can be called with
    // null.
    if (SUCCEEDED(get_Attachments(attachments.GetAddressOf())))
        visit_Items<IAttachment, IEnumAttachments>(attachments.Get(),
                                                   [&](IAttachment* item) { add_ObjectInfo(rows, item); });
    return S_OK;
}

HRESULT CNote::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kNoteIcon));
    // LoadIconW gives a shared icon, so the caller must not destroy it.
    return *icon ? S_OK : E_FAIL;
}

HRESULT CNote::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = kNoteIcon;
    return S_OK;
}

// The result is a yes or no answer: E_FAIL means that the note has a path or a text, not that the
// call went wrong.
HRESULT CNote::is_Empty() {
    return record_->is_Empty() ? S_OK : E_FAIL;
}

HRESULT CNote::is_TextOnly() {
    return *record_->get_Path() ? 0 : 1;
}

// Just the path is taken over; the given attachment is not kept. What comes back in the output is
// a new attachment over this note's record.
HRESULT CNote::add_Attachment(IAttachment* attachment, IAttachment** out) {
    const char16_t* path = nullptr;
    if (!attachment) return E_INVALIDARG;
    const HRESULT hr = attachment->get_Path(&path);
    return FAILED(hr) ? hr : add_File(path, out);
}

HRESULT CNote::add_File(const char16_t* path, IAttachment** out) {
    // The folder stays null when the note has no tree, and the record then stores the path whole.
    // With a tree, a file below its folder is stored relative to it. An earlier path is
    // overwritten.
    const char16_t* folder = nullptr;
    ComPtr<ITreeClass> tree;
    if (tree_ && SUCCEEDED(tree_->QueryInterface(IID_PPV_ARGS(&tree)))) tree->get_Folder(&folder);
    record_->put_RelativePath(folder, path);
    return out ? new_Attachment(out) : S_OK;
}

HRESULT CNote::get_Attachments(IAttachmentList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Having no file is a success with a null list, so callers must test the pointer too and not
    // the result alone.
    if (!*record_->get_Path()) return S_OK;
    ComPtr<IAttachment> attachment;
    const HRESULT hr = new_Attachment(&attachment);
    if (FAILED(hr)) return hr;
    std::vector<ComPtr<IUnknown>> items{ComPtr<IUnknown>(attachment)};
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return core::make_Collection(out, holder.Get(), core::HeldItems<IAttachment>{holder.Get()});
}

HRESULT CNote::new_Attachment(IAttachment** out) {
    // The note keeps the record alive: its owner, or the note itself when it holds its own record.
    return create_RecordAttachment(record_, tree_.Get(), static_cast<INote*>(this), out);
}

// The argument is not compared with anything: the record has one path, so removing an attachment
// means clearing that path.
HRESULT CNote::remove_Attachment(IAttachment*) {
    record_->clear_Path();
    return S_OK;
}

HRESULT CNote::remove_Attachments() {
    record_->clear_Path();
    return S_OK;
}

// The base is built before ownRecord_ and destroyed after it, so CNote's constructor and
// destructor may keep the record's address but must not use the record.
CStandaloneNote::CStandaloneNote(IUnknown* tree) : CNote(&ownRecord_, tree) {}

CStandaloneNote::~CStandaloneNote() = default;

// The note does not own the record; the caller must pass the owner that keeps it alive for as long
// as the note exists.
HRESULT new_NoteObject(CNoteRecord* record, IUnknown* owner, INote** out) {
    return com::create_object<CNote, com::FailureAs<E_INVALIDARG>>(out, record, owner);
}

HRESULT create_Note(IUnknown* tree, INote** out) {
    return com::create_object<CStandaloneNote, com::FailureAs<E_INVALIDARG>>(out, tree);
}
