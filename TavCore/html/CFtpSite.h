// The user's web server for the HTML export's uploads: host, login, password and remote folder. Host and
// login are user settings (section "FTP Settings"); the password lives in the secret store under host and
// login, never in the settings, and the site's text and information rows do not show it. Transfers go through
// the options library's FTP service while the application context is locked.
#pragma once

#include <string>

#include "model/IConfigurable.h"
#include "model/IFtpSite.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "streams/stringable.h"

struct IFtpTransfer;

namespace core {

class CFtpSite final : public com::ComObject<IFtpSite, IObjectInfo, IStringable, IConfigurable> {
public:
    // The local machine as host and nothing else; with useStore the user's settings are loaded now and saved
    // when the site goes.
    explicit CFtpSite(bool useStore = true);
    ~CFtpSite() override;

    HRESULT get_File(const char16_t* localPath, const char16_t* remoteName, IProgressSrc* progress) override;
    HRESULT put_Files(const char16_t* remoteName, const char16_t* localFolder, IAttachments* storage,
                      IProgressSrc* progress) override;
    HRESULT put_File(const char16_t* remoteName, const char16_t* localPath, IProgressSrc* progress) override;
    HRESULT get_Settings(const char16_t** host, const char16_t** login, const char16_t** password,
                         const char16_t** folder) override;
    HRESULT set_Settings(const char16_t* host, const char16_t* login, const char16_t* password,
                         const char16_t* folder) override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // "ftp://login@host".
    HRESULT get_String(const char16_t** text) override;

    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    // The FTP dialog belongs to the options library's dialogs, which do not exist yet: false, as if
    // cancelled.
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // The remote path of a name: the site's folder, "/" and the name (the folder alone for none).
    std::u16string remote_Path(const char16_t* name) const;

private:
    // The options library's FTP service; null when the library is missing.
    static ComPtr<IFtpTransfer> ftp_Service();

    std::u16string host_;
    std::u16string login_;
    std::u16string password_;
    std::u16string folder_;
    std::u16string text_;
    bool useStore_;
};

// A new site with the user's settings.
HRESULT create_FtpSite(IFtpSite** out);

}  // namespace core
