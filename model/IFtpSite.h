// The user's web server for uploads: host, login, password and remote folder, and transfers to and from it.
#pragma once

#include "platform/com/unknown.h"

struct IAttachments;
struct IProgressSrc;

struct IFtpSite : IUnknown {
    TAV_INTERFACE(IFtpSite, IUnknown, "47701AB6-ACE9-40B1-9AD4-8B10B2E31424")
    // The remote file (below the site's folder) to the local path.
    virtual HRESULT get_File(const char16_t* localPath, const char16_t* remoteName,
                             IProgressSrc* progress) = 0;
    // The files of the storage that lie below the local folder to the same relative names below the remote
    // name.
    [[nodiscard]] virtual HRESULT put_Files(const char16_t* remoteName, const char16_t* localFolder,
                                            IAttachments* storage, IProgressSrc* progress) = 0;
    [[nodiscard]] virtual HRESULT put_File(const char16_t* remoteName, const char16_t* localPath,
                                           IProgressSrc* progress) = 0;
    // The texts stay owned by the site. The password is the one kept in the secret store.
    virtual HRESULT get_Settings(const char16_t** host, const char16_t** login, const char16_t** password,
                                 const char16_t** folder) = 0;
    // Null texts become empty.
    [[nodiscard]] virtual HRESULT set_Settings(const char16_t* host, const char16_t* login,
                                               const char16_t* password, const char16_t* folder) = 0;
};

inline constexpr const IID& IID_IFtpSite = IFtpSite::tav_iid;
