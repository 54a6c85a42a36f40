// The options library's FTP service: one file down or up, or a list of files below a base folder up to the
// same relative names, creating the remote folders. Each answers S_OK or E_FAIL.
#pragma once

#include "platform/com/unknown.h"

struct IProgressSrc;

struct IFtpTransfer : IUnknown {
    TAV_INTERFACE(IFtpTransfer, IUnknown, "CA4BE5AE-5299-4B28-B214-01FDAF13DF24")
    // The remote file to the local path.
    virtual HRESULT get_File(const char16_t* localPath, const char16_t* remoteName, const char16_t* host,
                             const char16_t* login, const char16_t* password, IProgressSrc* progress) = 0;
    // The local file to the remote name.
    [[nodiscard]] virtual HRESULT put_File(const char16_t* localPath, const char16_t* remoteName,
                                           const char16_t* host, const char16_t* login,
                                           const char16_t* password, IProgressSrc* progress) = 0;
    // The files (count full paths) below the local base to the same relative names below the remote folder.
    [[nodiscard]] virtual HRESULT put_Tree(const char16_t* remoteFolder, const char16_t* localBase,
                                           const char16_t* host, const char16_t* login,
                                           const char16_t* password, const char16_t* const* files,
                                           ULONG count, IProgressSrc* progress) = 0;
};

inline constexpr const IID& IID_IFtpTransfer = IFtpTransfer::tav_iid;
