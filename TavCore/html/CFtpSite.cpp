/*
 * Keeps one FTP account in memory and moves files with it in both directions. Host, login and
 * password are filled from the user's settings and the secret store on construction, can be
 * replaced by set_Settings or the dialog, and are written back on destruction if the store is in
 * use. Each transfer builds a remote path from the folder, fetches the FTP service anew and hands
 * it the current strings. The getters give out pointers into the object's own strings, which hold
 * only until those strings change or the object goes.
 */
#include "TavCore/html/CFtpSite.h"

#include <vector>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/HtmlLog.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "model/IFtpTransfer.h"
#include "model/IObjectSequence.h"
#include "model/IOptions.h"
#include "platform/resources/resources.h"
#include "platform/secret/secret.h"

namespace core {

namespace {

constexpr char16_t kFtpSection[] = u"FTP Settings";
constexpr char16_t kHostKey[] = u"FTPServer";
constexpr char16_t kLoginKey[] = u"FTPLogin";
// Only written empty here; a value found under it is moved by load_Settings.
constexpr char16_t kPasswordKey[] = u"FTPPassword";
constexpr char16_t kMaskedPassword[] = u"********";
// The kind text of the site's caption.
constexpr UINT kKindText = 4534;

// A std::u16string must not be built from a null pointer, so null becomes the empty text.
std::u16string text_Or(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

// The full paths of the storage's attachments, in order.
std::vector<std::u16string> paths_Of(IAttachments* storage) {
    std::vector<std::u16string> paths;
    ComPtr<IUnknown> list;
    ComPtr<IAttachmentList> attachments;
    LONG count = 0;
    // A missing storage or list gives no paths instead of an error; put_Files then hands the
    // service a count of 0.
    if (!storage || FAILED(storage->get_Attachments(&list)) || !list || FAILED(list.As(&attachments)) ||
        FAILED(attachments->get_Count(&count)))
        return paths;
    // The list counts from 1. An item that cannot be read or names no file is left out, so of
    // three items with an empty second one the result holds the first and the third.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> item;
        const char16_t* file = nullptr;
        if (SUCCEEDED(attachments->get_Item(i, &item)) && item && SUCCEEDED(item->get_File(&file)) && file &&
            *file)
            paths.emplace_back(file);
    }
    return paths;
}

}  // namespace

// host_ must be set before the load, because load_Settings offers it as the default for a host the
// store lacks.
CFtpSite::CFtpSite(bool useStore) : host_(u"localhost"), useStore_(useStore) {
    if (useStore_) load_Settings(new_UserSettings().Get());
}

// Changes made by set_Settings or the dialog reach the store here, unless save_Settings was called
// before.
CFtpSite::~CFtpSite() {
    if (useStore_) save_Settings(new_UserSettings().Get());
}

ComPtr<IFtpTransfer> CFtpSite::ftp_Service() {
    ComPtr<IUnknown> options;
    ComPtr<IFtpTransfer> ftp;
    if (FAILED(CCoreModule::get().create_Options(0, &options)) || !options || FAILED(options.As(&ftp))) {
        TAV_LOG_ERROR(get_HtmlLogger(), "The options library's FTP service is missing");
        return nullptr;
    }
    return ftp;
}

// With folder_ "www" the name "a.html" gives "www/a.html"; with an empty folder_ it gives
// "/a.html".
std::u16string CFtpSite::remote_Path(const char16_t* name) const {
    return name ? folder_ + u"/" + name : folder_;
}

HRESULT CFtpSite::get_File(const char16_t* localPath, const char16_t* remoteName, IProgressSrc* progress) {
    if (!localPath) return E_INVALIDARG;
    // Declared before the service pointer, so the service is released first and the lock last.
    CModuleLock lock;
    ComPtr<IFtpTransfer> ftp = ftp_Service();
    if (!ftp) return E_FAIL;
    const std::u16string remote = remote_Path(remoteName);
    return SUCCEEDED(ftp->get_File(localPath, remote.c_str(), host_.c_str(), login_.c_str(),
                                   password_.c_str(), progress))
               ? S_OK
               : E_FAIL;
}

// The remote name comes first here, the reverse of get_File, while the service takes the local
// path first in both directions.
HRESULT CFtpSite::put_File(const char16_t* remoteName, const char16_t* localPath, IProgressSrc* progress) {
    if (!localPath) return E_INVALIDARG;
    CModuleLock lock;
    ComPtr<IFtpTransfer> ftp = ftp_Service();
    if (!ftp) return E_FAIL;
    const std::u16string remote = remote_Path(remoteName);
    return SUCCEEDED(ftp->put_File(localPath, remote.c_str(), host_.c_str(), login_.c_str(),
                                   password_.c_str(), progress))
               ? S_OK
               : E_FAIL;
}

HRESULT CFtpSite::put_Files(const char16_t* remoteName, const char16_t* localFolder, IAttachments* storage,
                            IProgressSrc* progress) {
    // files holds pointers into these strings, so paths must stay alive and unchanged until
    // put_Tree returns.
    const std::vector<std::u16string> paths = paths_Of(storage);
    std::vector<const char16_t*> files;
    for (const std::u16string& path : paths)
        files.push_back(path.c_str());
    CModuleLock lock;
    ComPtr<IFtpTransfer> ftp = ftp_Service();
    if (!ftp) return E_FAIL;
    const std::u16string remote = remote_Path(remoteName);
    return SUCCEEDED(ftp->put_Tree(remote.c_str(), localFolder, host_.c_str(), login_.c_str(),
                                   password_.c_str(), files.data(), static_cast<ULONG>(files.size()),
                                   progress))
               ? S_OK
               : E_FAIL;
}

// Each out pointer may be null when the caller does not want that value.
HRESULT CFtpSite::get_Settings(const char16_t** host, const char16_t** login, const char16_t** password,
                               const char16_t** folder) {
    if (host) *host = host_.c_str();
    if (login) *login = login_.c_str();
    if (password) *password = password_.c_str();
    if (folder) *folder = folder_.c_str();
    return S_OK;
}

// Replaces all four values: a null argument clears its value and does not keep the old one.
// Pointers handed out by get_Settings must not be used afterwards.
HRESULT CFtpSite::set_Settings(const char16_t* host, const char16_t* login, const char16_t* password,
                               const char16_t* folder) {
    host_ = text_Or(host);
    login_ = text_Or(login);
    password_ = text_Or(password);
    folder_ = text_Or(folder);
    return S_OK;
}

HRESULT CFtpSite::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CFtpSite::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kKindText);
    return text ? get_String(text) : S_OK;
}

HRESULT CFtpSite::get_Properties(IUnknown** collection) {
    InfoRows rows;
    add_InfoItem(rows, load_String(4329), host_.c_str());
    add_InfoItem(rows, load_String(4330), login_.c_str());
    // The mask has a fixed length, so it does not tell how long the password is; an empty row
    // means none is set.
    add_InfoItem(rows, load_String(4331), password_.empty() ? u"" : kMaskedPassword);
    return make_InfoCollection(IID_IObjectSequence, rows, reinterpret_cast<void**>(collection));
}

HRESULT CFtpSite::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    text_ = u"ftp://" + login_ + u"@" + host_;
    *text = text_.c_str();
    return S_OK;
}

bool CFtpSite::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kFtpSection);
    const char16_t* value = nullptr;
    // Host and login are read before the password because the secret store is searched by both.
    // The current value serves as the default.
    if (store->read_String(kHostKey, &value, host_.c_str()) && value) host_ = value;
    if (store->read_String(kLoginKey, &value, login_.c_str()) && value) login_ = value;
    // A password that older versions kept in the settings moves to the secret store.
    if (store->read_String(kPasswordKey, &value, u"") && value && *value) {
        password_ = value;
        // The settings value is emptied only once the secret store has taken the password.
        if (secret::store_Password(host_, login_, password_)) store->write_String(kPasswordKey, u"");
    } else if (auto kept = secret::find_Password(host_, login_)) {
        password_ = std::move(*kept);
    }
    return store->pop_Section();
}

bool CFtpSite::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kFtpSection);
    store->write_String(kHostKey, host_.c_str());
    store->write_String(kLoginKey, login_.c_str());
    store->write_String(kPasswordKey, u"");
    if (!password_.empty() && !secret::store_Password(host_, login_, password_))
        TAV_LOG_ERROR(get_HtmlLogger(), "The FTP password could not be kept");
    return store->pop_Section();
}

bool CFtpSite::Configure(HWND parent, IUnknown*, LONG_PTR) {
    // The options library's FTP dialog edits this site's four settings.
    ComPtr<IUnknown> made;
    ComPtr<IOptions> options;
    if (FAILED(CCoreModule::get().create_Options(0, &made)) || !made || FAILED(made.As(&options))) {
        TAV_LOG_INFO(get_HtmlLogger(), "The FTP settings dialog is not available; taken as cancelled");
        return false;
    }
    // The dialog gets this very object, so what it sets is used by the next transfer without a
    // reload.
    return SUCCEEDED(options->edit_FtpSite(parent, this));
}

HRESULT create_FtpSite(IFtpSite** out) {
    return com::create_object<CFtpSite, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace core
