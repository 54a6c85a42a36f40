/*
 * Turns calls on the options object into work for the library's dialogs, wizards, FTP transfers
 * and update classes: each method checks or converts its raw arguments, then hands over and passes
 * back an HRESULT. CreateTavOptionsW is the way in; it makes the object around an owner, and that
 * owner is the one piece of state the methods share. The wizards and the options sheet receive the
 * owner directly, while create_Object asks it for a progress source. The FTP calls take their
 * progress source from the caller instead.
 */
#include "TavOpt/COptions.h"

#include <new>
#include <string>
#include <vector>

#include "TavOpt/dialogs/CBitsUpdateDlg.h"
#include "TavOpt/dialogs/CFtpSettingsDlg.h"
#include "TavOpt/dialogs/CGraphicImportDlg.h"
#include "TavOpt/dialogs/CLayoutDialog.h"
#include "TavOpt/dialogs/CPicturePrintDlg.h"
#include "TavOpt/dialogs/SizeDialogs.h"
#include "TavOpt/ftp/FtpConnection.h"
#include "TavOpt/ftp/FtpTransfers.h"
#include "TavOpt/pages/OptModule.h"
#include "TavOpt/sheet/ExportWizards.h"
#include "TavOpt/sheet/FirstRunWizard.h"
#include "TavOpt/sheet/OptionsSheet.h"
#include "TavOpt/update/PadInfo.h"
#include "TavOpt/update/UpdateCheck.h"
#include "TavOpt/update/VersionManager.h"
#include "platform/com/IProgressSrc.h"
#include "platform/win/export.h"
#include "platform/win/module.h"

namespace opt {

namespace {

// A null pointer becomes an empty string, because building a std::u16string from null is undefined
// behaviour. The FTP methods pass their optional texts through here.
std::u16string text_Or(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

FtpServer server_Of(const char16_t* host, const char16_t* login, const char16_t* password) {
    return {text_Or(host), text_Or(login), text_Or(password)};
}

// The FTP functions report only success or failure, so callers get a plain E_FAIL without a cause.
HRESULT result_Of(bool done) {
    return done ? S_OK : E_FAIL;
}

}  // namespace

HRESULT COptions::run_Wizard(HWND parent, IUnknown* frame) {
    return run_FirstRunWizard(parent, frame, owner_.Get());
}

// Nothing is shown unless the library's application object can be entered first.
HRESULT COptions::show_Options(HWND parent) {
    if (!opt_App().enter()) return E_FAIL;
    return show_OptionsSheet(parent_Or_Focus(parent), owner_.Get());
}

// The explicit opt:: here and in the methods below reaches the free function of the same name;
// unqualified, the name would find this member instead.
HRESULT COptions::edit_BitmapSize(HWND parent, BitmapSize* size) {
    if (!size) return E_INVALIDARG;
    return opt::edit_BitmapSize(parent, *size);
}

HRESULT COptions::edit_PostScriptSize(HWND parent, PostScriptSize* size) {
    if (!size) return E_INVALIDARG;
    return opt::edit_PostScriptSize(parent, *size);
}

HRESULT COptions::select_GraphicImport(HWND parent, IUnknown* source, GraphicImportResult* result) {
    if (!result) return E_INVALIDARG;
    return opt::select_GraphicImport(parent, source, *result);
}

HRESULT COptions::edit_FtpSite(HWND parent, IFtpSite* site) {
    return opt::edit_FtpSite(parent, site);
}

// The updates object is optional. If it is null or does not offer IRemoteVersionManager, shown
// stays null and the dialog is called without a manager. S_OK is returned in every case, so it
// says nothing about what the user did.
HRESULT COptions::show_Updates(HWND parent, IUnknown* updates) {
    ComPtr<IRemoteVersionManager> shown;
    if (updates) updates->QueryInterface(IID_PPV_ARGS(&shown));
    show_UpdateDialog(parent_Or_Focus(parent), shown.Get());
    return S_OK;
}

HRESULT COptions::setup_PicturePrint(IUnknown** out, IUnknown* picture, IPrintDevice* device,
                                     IServiceProvider* provider, HWND parent) {
    return opt::setup_PicturePrint(out, picture, device, provider, parent);
}

// Makes one update object chosen by exact interface id; an id outside the four gives E_FAIL with
// *out left null. Detach gives up the local pointer's reference without releasing it, so the
// caller owns it and must release it.
HRESULT COptions::create_Object(REFIID iid, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The update objects take their texts (the feed's address, the registry names) from the library.
    opt_App().enter();
    // The owner's progress source goes to the objects that report progress; held only for this call.
    ComPtr<IProgressSrc> progress;
    // Without an owner, or with one that has no IProgressSrc, progress stays null and the objects
    // are made with a null source.
    if (owner_) owner_->QueryInterface(IID_PPV_ARGS(&progress));
    try {
        if (iid == IID_IVersionInfo)
            *out = static_cast<IVersionInfo*>(com::make_object<update::CPadInfo>().Detach());
        else if (iid == IID_IVersionManager)
            *out = static_cast<IVersionManager*>(
                com::make_object<update::CVersionManager>(progress.Get()).Detach());
        else if (iid == IID_IUpdateCheck)
            *out = static_cast<IUpdateCheck*>(com::make_object<update::CUpdateCheck>().Detach());
        else if (iid == IID_IUpdateSearch)
            *out = static_cast<IUpdateSearch*>(
                com::make_object<update::CDownloadVersionManager>(progress.Get()).Detach());
        else
            return E_FAIL;
    } catch (const std::bad_alloc&) {
        *out = nullptr;
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT COptions::edit_HtmlExport(IUnknown* exportConfig, IUnknown* persons, HWND parent) {
    return run_HtmlExportWizard(parent, exportConfig, persons, owner_.Get());
}

HRESULT COptions::edit_Export(IUnknown* selection, IUnknown* tree, HWND parent) {
    return run_ExportWizard(parent, selection, tree, owner_.Get());
}

// Only the local path is required. A null remote name, host, login or password goes on as an empty
// string.
HRESULT COptions::get_File(const char16_t* localPath, const char16_t* remoteName, const char16_t* host,
                           const char16_t* login, const char16_t* password, IProgressSrc* progress) {
    if (!localPath || !*localPath) return E_INVALIDARG;
    return result_Of(ftp_GetFile(localPath, text_Or(remoteName), server_Of(host, login, password), progress));
}

HRESULT COptions::put_File(const char16_t* localPath, const char16_t* remoteName, const char16_t* host,
                           const char16_t* login, const char16_t* password, IProgressSrc* progress) {
    if (!localPath || !*localPath) return E_INVALIDARG;
    return result_Of(ftp_PutFile(localPath, text_Or(remoteName), server_Of(host, login, password), progress));
}

// Null entries in files are skipped, not treated as errors: a count of 3 with {a, null, b} uploads
// the paths {a, b}. A null array is accepted when count is 0, and the transfer then gets an empty
// list.
HRESULT COptions::put_Tree(const char16_t* remoteFolder, const char16_t* localBase, const char16_t* host,
                           const char16_t* login, const char16_t* password, const char16_t* const* files,
                           ULONG count, IProgressSrc* progress) {
    if (count && !files) return E_INVALIDARG;
    std::vector<std::u16string> paths;
    for (ULONG i = 0; i < count; ++i)
        if (files[i]) paths.emplace_back(files[i]);
    return result_Of(ftp_PutTree(text_Or(remoteFolder), text_Or(localBase), server_Of(host, login, password),
                                 paths, progress));
}

}  // namespace opt

// Hands the caller a new object with one reference to release. *out is cleared before anything can
// fail, so a failed call leaves null there.
extern "C" TAV_EXPORT HRESULT CreateTavOptionsW(IUnknown** out, IUnknown* owner) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Objects outlive the loader that found this function: the library keeps a reference of its own on itself
    // from the first object on, so it stays loaded while any object may still run its code.
    static const bool kept = [] {
        HMODULE self = nullptr;
        return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                  reinterpret_cast<LPCWSTR>(&CreateTavOptionsW), &self) != FALSE;
    }();
    // The static is set once, by the first call with a valid out. If taking the reference failed
    // then, each later call in this process returns E_FAIL too.
    if (!kept) return E_FAIL;
    try {
        // The object has five interfaces, each with its own IUnknown base, so the conversion has
        // to go through one of them by name; IOptions is the one handed out.
        auto options = com::make_object<opt::COptions>(owner);
        *out = static_cast<IOptions*>(options.Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
