#include "TavOpt/COptions.h"

#include <string>
#include <vector>

#include "TavOpt/ftp/FtpConnection.h"
#include "TavOpt/ftp/FtpTransfers.h"
#include "platform/win/export.h"
#include "platform/win/module.h"

namespace opt {

namespace {

std::u16string text_Or(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

FtpServer server_Of(const char16_t* host, const char16_t* login, const char16_t* password) {
    return {text_Or(host), text_Or(login), text_Or(password)};
}

HRESULT result_Of(bool done) {
    return done ? S_OK : E_FAIL;
}

}  // namespace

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

// The owner is not held: the FTP service needs nothing of it.
extern "C" TAV_EXPORT HRESULT CreateTavOptionsW(IUnknown** out, IUnknown* /*owner*/) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Objects outlive the loader that found this function: the library keeps a reference of its own on itself
    // from the first object on, so it stays loaded while any object may still run its code.
    static const bool kept = [] {
        HMODULE self = nullptr;
        return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                  reinterpret_cast<LPCWSTR>(&CreateTavOptionsW), &self) != FALSE;
    }();
    if (!kept) return E_FAIL;
    try {
        auto options = com::make_object<opt::COptions>();
        *out = static_cast<IFtpTransfer*>(options.Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_INVALIDARG;
    }
}
