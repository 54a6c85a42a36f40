// The options library's object, made fresh for each caller by CreateTavOptionsW. Of its services only the FTP
// transfers exist yet: the dialogs, wizards and update objects come with the options themselves, and until
// then every other interface is refused (E_NOINTERFACE).
#pragma once

#include "model/IFtpTransfer.h"
#include "platform/com/ComObject.h"

namespace opt {

class COptions final : public com::ComObject<IFtpTransfer> {
public:
    COptions() = default;

    HRESULT get_File(const char16_t* localPath, const char16_t* remoteName, const char16_t* host,
                     const char16_t* login, const char16_t* password, IProgressSrc* progress) override;
    HRESULT put_File(const char16_t* localPath, const char16_t* remoteName, const char16_t* host,
                     const char16_t* login, const char16_t* password, IProgressSrc* progress) override;
    HRESULT put_Tree(const char16_t* remoteFolder, const char16_t* localBase, const char16_t* host,
                     const char16_t* login, const char16_t* password, const char16_t* const* files,
                     ULONG count, IProgressSrc* progress) override;
};

}  // namespace opt
