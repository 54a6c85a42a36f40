/*
 * Implements attachments of two kinds behind IAttachment: a free link that owns its path as text,
 * and a view of a link record that passes the path operations to CFileLinkObject. For the free
 * link, get_FullPath and get_File both end in get_Path, so no base folder plays a part. For the
 * record view get_File is the centre: it resolves the record's path against a base folder, and
 * file_Exists, get_Icon and get_IconId work on its result. Extra interfaces of the record view are
 * answered by tear-offs made in query_TearOff. The create functions at the end are how callers
 * obtain the objects.
 */
#include "TavCore/record/attachments/CLinkAttachment.h"

#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/CFileLink.h"
#include "TavCore/record/notes/CNoteRecord.h"
#include "TavCore/record/notes/OwnerTree.h"
#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "platform/resources/resources.h"

namespace {

constexpr UINT kTextFileKind = 4407;

using CreateFailure = com::FailureAs<E_INVALIDARG>;

// S_OK when the file exists, else E_FAIL.
HRESULT exists(const char16_t* file) {
    // Null and empty paths are refused before the general library is asked.
    return file && *file && core::general().file_Exists(file) ? S_OK : E_FAIL;
}

// Carries IConfigurable for a record attachment. It stores no settings of its own, so loading and
// saving answer false, and Configure passes the parent window to the attachment's configure.
class CRecordConfigFace final : public com::TearOff<CRecordAttachment, IConfigurable> {
public:
    using TearOff::TearOff;
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND parent, IUnknown*, LONG_PTR) override { return owner()->configure(parent); }
};

}  // namespace

CLinkAttachment::CLinkAttachment(const char16_t* path) : path_(path ? path : u"") {}

CLinkAttachment::~CLinkAttachment() = default;

// The pointer handed out points into path_, so it holds only until the path is changed or the link
// is destroyed.
HRESULT CLinkAttachment::get_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = path_.c_str();
    return S_OK;
}

HRESULT CLinkAttachment::get_FullPath(const char16_t*, const char16_t** path) {
    return get_Path(path);
}

// A free link knows no base folder, so this, put_RelativePath and move_Base are refused and leave
// path_ as it was; put_Path is the call that replaces it.
HRESULT CLinkAttachment::update_Path(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CLinkAttachment::put_Path(const char16_t* path) {
    path_ = path ? path : u"";
    return S_OK;
}

HRESULT CLinkAttachment::put_RelativePath(const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CLinkAttachment::move_Base(const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CLinkAttachment::get_File(const char16_t** file) {
    return get_Path(file);
}

HRESULT CLinkAttachment::file_Exists() {
    return exists(path_.c_str());
}

// The text is borrowed from the string that label() refers to and becomes invalid once that string
// changes.
HRESULT CLinkAttachment::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = label().c_str();
    return S_OK;
}

HRESULT CLinkAttachment::get_Text(const char16_t** text) {
    return get_String(text);
}

// Writes through the reference from label(). On an untitled link that is path_, so a new text also
// changes the file that get_File and file_Exists answer for; on a titled link the path stays.
HRESULT CLinkAttachment::put_Text(const char16_t* text) {
    label() = text ? text : u"";
    return S_OK;
}

CTitledLinkAttachment::CTitledLinkAttachment(const char16_t* path, const char16_t* title)
    : CLinkAttachment(path), title_(title ? title : u"") {}

CTitledLinkAttachment::~CTitledLinkAttachment() = default;

CRecordAttachment::CRecordAttachment(CFileLink* record, IUnknown* baseSource, IUnknown* owner)
    : ComExtension(record, baseSource), recordOwner_(owner) {}

CRecordAttachment::~CRecordAttachment() = default;

HRESULT CRecordAttachment::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CInfoTearOff<CRecordAttachment>, CIconTearOff<CRecordAttachment>, CRecordConfigFace>(
        this, iid, out);
}

HRESULT CRecordAttachment::get_Path(const char16_t** path) {
    return CFileLinkObject::get_Path(path);
}

HRESULT CRecordAttachment::get_FullPath(const char16_t* base, const char16_t** path) {
    return CFileLinkObject::get_FullPath(base, path);
}

HRESULT CRecordAttachment::update_Path(const char16_t* path) {
    return CFileLinkObject::update_Path(path);
}

HRESULT CRecordAttachment::put_Path(const char16_t* path) {
    return CFileLinkObject::put_Path(path);
}

HRESULT CRecordAttachment::put_RelativePath(const char16_t* base, const char16_t* path) {
    return CFileLinkObject::put_RelativePath(base, path);
}

HRESULT CRecordAttachment::move_Base(const char16_t* newBase, const char16_t* oldBase) {
    return CFileLinkObject::move_Base(newBase, oldBase);
}

HRESULT CRecordAttachment::get_File(const char16_t** file) {
    if (!file) return E_POINTER;
    const char16_t* folder = nullptr;
    // owner_ is the base source given to ComExtension, not recordOwner_, which keeps the record.
    // The result is not examined: when no folder is set, get_FullPath receives null as its base.
    images::get_BaseFolder(owner_.Get(), &folder);
    return get_FullPath(folder, file);
}

HRESULT CRecordAttachment::file_Exists() {
    const char16_t* file = nullptr;
    // A file that cannot be resolved counts as missing, so the caller sees E_FAIL and not the
    // error of get_File.
    return SUCCEEDED(get_File(&file)) ? exists(file) : E_FAIL;
}

HRESULT CRecordAttachment::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

// Either pointer may be null, so a caller can ask for one half alone. The text is the path as the
// record holds it, not the resolved file of get_File.
HRESULT CRecordAttachment::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextFileKind);
    return text ? get_Path(text) : S_OK;
}

HRESULT CRecordAttachment::get_Properties(void** out) {
    if (out) *out = nullptr;
    return S_OK;
}

HRESULT CRecordAttachment::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    const char16_t* file = nullptr;
    const HRESULT hr = get_File(&file);
    // An error in resolving the file is passed on, which keeps it apart from E_NOTIMPL; the handle
    // is null in both cases.
    return FAILED(hr) ? hr : E_NOTIMPL;
}

HRESULT CRecordAttachment::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    // A failed get_File leaves -1 in place, so the call still answers S_OK with -1 and the next
    // call tries again. A resolved but null file gives 0, which is kept.
    if (iconId_ == -1) {
        const char16_t* file = nullptr;
        if (SUCCEEDED(get_File(&file))) iconId_ = file ? core::hash_StringW(file) : 0;
    }
    *id = iconId_;
    return S_OK;
}

bool CRecordAttachment::configure(HWND parent) {
    // The cast selects the IAttachment base among several, so that the pointer passed matches the
    // interface id beside it.
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        IID_IAttachment, static_cast<IAttachment*>(this), nullptr, 0, parent));
}

HRESULT create_TitledLink(const char16_t* path, const char16_t* title, IAttachment** out) {
    return com::create_object<CTitledLinkAttachment, CreateFailure>(out, path, title);
}

HRESULT create_Link(const char16_t* path, IAttachment** out) {
    return com::create_object<CLinkAttachment, CreateFailure>(out, path);
}

HRESULT create_RecordAttachment(CFileLink* record, IUnknown* baseSource, IUnknown* owner, IAttachment** out) {
    return com::create_object<CRecordAttachment, CreateFailure>(out, record, baseSource, owner);
}

HRESULT create_NoteAttachment(CNoteRecord* record, IUnknown* owner, IAttachment** out) {
    // The owner serves twice: its tree supplies the base folder, and the owner itself is held to
    // keep the record. The temporary pointer from owning_Tree lives until the call returns, long
    // enough for the new attachment to take its own reference.
    return create_RecordAttachment(record, owning_Tree(owner).Get(), owner, out);
}

HRESULT create_FileAttachment(const char16_t* path, const char16_t* title, IAttachment** out) {
    return create_TitledLink(path, title, out);
}

HRESULT create_PathAttachment(const char16_t* path, IAttachment** out) {
    return create_Link(path, out);
}
