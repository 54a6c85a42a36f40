/*
 * Turns one object into a mail draft with a file attached. set_Objects stores the object,
 * prepare_Attachments exports it once into a temporary file wrapped in an attachment set, and
 * send_Mail copies the files of that set into a draft folder and opens the draft. The set is kept
 * in attachments_ and used again by send, get_Attachments and create_Object until reset drops it.
 * An object must therefore be set before any of these can succeed.
 */
#include "TavCore/app/mail/CMailSender.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "TavCore/app/mail/CTempAttachments.h"
#include "TavCore/app/services/MailFolder.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/attachments/AttachmentSources.h"
#include "general/IGeneral.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/mail.h"
#include "platform/win/path.h"
#include "streams/stringable.h"

namespace {

using core::general;
using core::load_String;

constexpr UINT kTextBody = 4096;
constexpr UINT kTextPicture = 4161;
constexpr UINT kTextFile = 4407;
const IID kSenderClass = com::make_guid("8BE1A4E3-6290-4768-9274-45EDE778B46B");
const IID kGraphTree = com::make_guid("86DC10ED-3D63-4630-97DC-B1AB5D354EC4");
const IID kMailSession = com::make_guid("F49AC0B0-DF74-11CF-8E74-00A0C90F26F8");

// The object's text, or null when it has none.
const char16_t* string_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&stringable))) &&
        SUCCEEDED(stringable->get_String(&text)))
        return text;
    return nullptr;
}

// The name the mail shows for an attachment: its title and the extension of its file, else the file's own
// name.
std::u16string mail_Name(IAttachment* attachment, std::u16string_view path) {
    // For the path "/tmp/ab12.jpg" and the title "Smith/Jones" the result is "Smith_Jones.jpg":
    // the extension comes from the file, the rest from the title. A file without a dot adds no
    // extension, and an empty title counts as none.
    const size_t slash = path.rfind(u'/');
    const std::u16string_view fileName = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const char16_t* title = string_Of(attachment);
    if (!title || !*title) return std::u16string(fileName);
    const size_t dot = fileName.rfind(u'.');
    std::u16string name =
        std::u16string(title) + std::u16string(dot == std::u16string_view::npos ? u"" : fileName.substr(dot));
    // A title is free text; within one folder it must stay one name.
    for (char16_t& c : name)
        if (c == u'/') c = u'_';
    return name;
}

// A new folder of its own for one mail inside the process's mail folder.
std::filesystem::path new_MailDraftFolder(std::error_code& error) {
    // Shared by all senders in the process and atomic, so two mails never draw the same number,
    // even from different threads. The first folder is named "1".
    static std::atomic<unsigned> drafts{0};
    const std::u16string& base = core::get_MailFolder();
    if (base.empty()) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    for (;;) {
        const std::filesystem::path folder =
            std::filesystem::path(win::to_NativePath(base)) / std::to_string(drafts.fetch_add(1) + 1);
        // create_directory returns false without an error when the folder already exists, for
        // instance left from earlier; the loop then tries the next number. A real error ends it,
        // and the caller must check error rather than the empty path.
        if (std::filesystem::create_directory(folder, error)) return folder;
        if (error) return {};
    }
}

}  // namespace

CMailSender::CMailSender() = default;

CMailSender::~CMailSender() = default;

// Fails with E_FAIL when no object was set, since prepare_Attachments then has nothing to export.
HRESULT CMailSender::send() {
    HRESULT hr = prepare_Attachments();
    return FAILED(hr) ? hr : send_Mail(attachments_.Get());
}

HRESULT CMailSender::make_JpegAttachment(IAttachments** out, IUnknown* chart) {
    return make_Attachment(out, chart, u".jpg", kTextPicture);
}

HRESULT CMailSender::make_ZipAttachment(IAttachments** out, IUnknown* tree) {
    return make_Attachment(out, tree, u".zip", kTextFile);
}

HRESULT CMailSender::make_Attachment(IAttachments** out, IUnknown* object, const char16_t* extension,
                                     UINT setTitle) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IExport> exporter;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&exporter)))) return E_NOINTERFACE;
    const char16_t* made = core::general().create_TempFile(extension);
    if (!made) return E_FAIL;
    const std::u16string path = made;
    // The export goes to a copy of the path, which is needed again for the attachment and for the
    // removal on failure. Once the set exists, its destructor deletes the file, so success must
    // not delete it here.
    HRESULT hr = exporter->Export(path.c_str(), 0, nullptr);
    ComPtr<IAttachment> attachment;
    if (SUCCEEDED(hr)) hr = create_FileAttachment(path.c_str(), string_Of(object), &attachment);
    if (SUCCEEDED(hr)) hr = create_TempAttachments(out, attachment.Get(), load_String(setTitle));
    // Until the set holds it, the file is ours to remove.
    if (FAILED(hr)) core::general().delete_File(path.c_str());
    return hr;
}

HRESULT CMailSender::send_Mail(IAttachments* attachments) {
    ComPtr<IAttachmentList> list = attachment_List(attachments);
    if (!list) return E_INVALIDARG;
    LONG count = 0;
    HRESULT hr = list->get_Count(&count);
    if (FAILED(hr)) return hr;

    std::error_code error;
    // The folder is made before the first copy, so each failure from here on has to reach the
    // removal at the end; that is why the loop breaks instead of returning.
    const std::filesystem::path folder = new_MailDraftFolder(error);
    if (error) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    std::vector<std::u16string> files;
    // The list counts from 1, so the last valid index is count itself.
    for (LONG index = 1; index <= count && SUCCEEDED(hr); ++index) {
        ComPtr<IAttachment> attachment;
        const char16_t* path = nullptr;
        hr = list->get_Item(index, &attachment);
        if (SUCCEEDED(hr)) hr = attachment->get_Path(&path);
        // A call that succeeds but gives no path is turned into a failure, because mail_Name and
        // the copy need a real text.
        if (SUCCEEDED(hr) && !path) hr = E_FAIL;
        if (FAILED(hr)) break;
        const std::filesystem::path copy = folder / win::to_NativePath(mail_Name(attachment.Get(), path));
        // Without options copy_file does not overwrite, so a second attachment with the same mail
        // name ends the send with this error.
        if (!std::filesystem::copy_file(win::to_NativePath(path), copy, error)) {
            hr = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
            break;
        }
        files.push_back(win::from_NativePath(copy.string()));
    }
    if (SUCCEEDED(hr)) {
        const char16_t* subject = string_Of(object_.Get());
        const char16_t* body = load_String(kTextBody);
        // The mail program gets the copies, not the temporary files, so the set may delete its own
        // files while the draft is still open.
        hr = win::open_MailDraft(subject ? subject : u"", body ? body : u"", files);
    }
    // No mail program holds the copies of a mail that was not handed over.
    if (FAILED(hr)) std::filesystem::remove_all(folder, error);
    return hr;
}

HRESULT CMailSender::get_Session(IUnknown** out) {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CMailSender::prepare_Attachments() {
    // A set that is already prepared is used again, which avoids a second export. After a failure
    // attachments_ is still empty, and the next call tries afresh.
    if (attachments_) return S_OK;
    if (!object_) return E_FAIL;
    ComPtr<IUnknown> face;
    // The order decides for an object that answers to both interfaces: it is sent as a picture,
    // and only an object without the first one is tried as a family tree.
    if (SUCCEEDED(object_->QueryInterface(kGraphTree, reinterpret_cast<void**>(face.GetAddressOf()))))
        return make_JpegAttachment(&attachments_, face.Get());
    if (SUCCEEDED(
            object_->QueryInterface(com::iid_of<IFamilyTree>, reinterpret_cast<void**>(face.GetAddressOf()))))
        return make_ZipAttachment(&attachments_, face.Get());
    return E_FAIL;
}

HRESULT CMailSender::set_Objects(IUnknown* object, IUnknown*) {
    // Resetting first drops the set made for the previous object; otherwise prepare_Attachments
    // would find it and send the old file. A null object is accepted and simply leaves the sender
    // empty.
    reset();
    if (object) object->QueryInterface(IID_PPV_ARGS(&object_));
    return S_OK;
}

HRESULT CMailSender::is_Modified() {
    // S_FALSE passes a SUCCEEDED test, so callers must compare the result with S_OK.
    return S_FALSE;
}

HRESULT CMailSender::validate() {
    return S_FALSE;
}

HRESULT CMailSender::apply() {
    return S_OK;
}

HRESULT CMailSender::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return object_ ? object_->QueryInterface(iid, out) : E_FAIL;
}

HRESULT CMailSender::reset() {
    // Releasing the last reference to the set also deletes its temporary file, so a caller that
    // still needs the file must hold the set itself.
    attachments_.Reset();
    object_.Reset();
    return S_OK;
}

HRESULT CMailSender::get_Selected(REFIID iid, void** out) {
    return get_Object(iid, out);
}

HRESULT CMailSender::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HRESULT hr = prepare_Attachments();
    return FAILED(hr) ? hr : attachments_->get_Attachments(out);
}

HRESULT CMailSender::create_Object(REFIID id, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (id == kMailSession) return get_Session(out);
    // The sender is its own IAttachments, so the query below would succeed even with nothing to
    // send. Preparing first reports that failure here instead of at the later get_Attachments.
    if (id == com::iid_of<IAttachments>) {
        HRESULT hr = prepare_Attachments();
        if (FAILED(hr)) return hr;
    }
    return QueryInterface(id, reinterpret_cast<void**>(out));
}

bool CMailSender::load_Settings(IProperties*) {
    return false;
}

bool CMailSender::save_Settings(IProperties*) {
    return false;
}

bool CMailSender::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return SUCCEEDED(
        core::CCoreModule::get().configure_Object(kSenderClass, get_Unknown(), object, context, owner));
}

HRESULT create_MailSender(IUnknown** out) {
    // The pointer stored is the IMailSender one, although the parameter is typed as IUnknown.
    return com::create_object<CMailSender, com::FailureAs<E_INVALIDARG>>(
        reinterpret_cast<IMailSender**>(out));
}
