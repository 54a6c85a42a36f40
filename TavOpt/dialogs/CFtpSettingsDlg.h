// The FTP settings dialog (template 8828, menu 9042): host, login, password and root folder of an upload
// target, loaded from and saved to FTP settings files (".ftp") and tried with a login test. It answers
// IFtpSite itself (uncounted: the dialog lives on its caller's stack) so that its fields can be read and set
// like a site's.
#pragma once

#include <string>

#include "TavOpt/dialogs/CLayoutDialog.h"
#include "model/IFtpSite.h"
#include "platform/com/StaticObject.h"
#include "platform/ui/StandardCommands.h"

namespace opt {

inline constexpr UINT kFtpSettingsTemplate = 8828, kFtpSettingsMenu = 9042;

// The four settings of a site.
struct FtpSettings {
    std::u16string host, login, password, root;
};

// The FTP settings file: section "default", keys "FTPServer", "FTPLogin", "FTPPassword" and "FTPRoot",
// values escaped. A file that cannot be read gives empty settings; false when the file was not written.
FtpSettings read_FtpFile(const std::u16string& path);
bool write_FtpFile(const std::u16string& path, const FtpSettings& settings);

class CFtpSettingsDlg : public CLayoutDialog {
public:
    static constexpr int kHost = 8656, kLogin = 8506, kPassword = 8564, kRoot = 8341, kRootLabel = 8343;
    static constexpr UINT kNew = ui::commands::kFileNew, kOpen = ui::commands::kFileOpen,
                          kClose = ui::commands::kFileClose, kSave = ui::commands::kFileSave, kCheck = 16812;

    explicit CFtpSettingsDlg(FtpSettings settings = {});

    const FtpSettings& get_Settings() const { return settings_; }
    IFtpSite* get_Site() { return &site_; }

    bool OnInitDialog() override;

    // The menu's commands.
    void OnNew();
    void OnOpen();
    void OnSave();
    void OnCheck();

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    // The dialog's IFtpSite: the four settings; the transfers are not its business.
    struct Site final : com::UncountedFace<IFtpSite> {
        CFtpSettingsDlg* dialog = nullptr;
        HRESULT get_File(const char16_t*, const char16_t*, IProgressSrc*) override { return E_NOTIMPL; }
        HRESULT put_Files(const char16_t*, const char16_t*, IAttachments*, IProgressSrc*) override {
            return E_NOTIMPL;
        }
        HRESULT put_File(const char16_t*, const char16_t*, IProgressSrc*) override { return E_NOTIMPL; }
        HRESULT get_Settings(const char16_t** host, const char16_t** login, const char16_t** password,
                             const char16_t** folder) override;
        HRESULT set_Settings(const char16_t* host, const char16_t* login, const char16_t* password,
                             const char16_t* folder) override;
    };

    // The fields into the settings (a shown dialog) or the settings into the fields.
    void take_Fields();
    void show_Settings();
    // The file dialog's filter: the FTP settings files, led by the supported files when opening.
    static std::u16string file_Filter(bool open);

    FtpSettings settings_;
    FtpSettings copies_;  // what get_Settings hands out
    Site site_;
};

// The dialog on the site's settings: the site's answer to storing them when confirmed, else E_FAIL.
HRESULT edit_FtpSite(HWND parent, IFtpSite* site);

}  // namespace opt
