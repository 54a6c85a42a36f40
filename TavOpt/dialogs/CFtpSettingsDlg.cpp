/*
 * Edits the four FTP settings of a site, with commands to load, save and test them. settings_ is
 * the central copy: take_Fields fills it from the controls, show_Settings writes it back, and the
 * commands work on it between the two. edit_FtpSite reads a site's settings, runs the dialog on
 * them and stores them only after OK. The nested Site gives other code the same settings through
 * the IFtpSite interface.
 */
#include "TavOpt/dialogs/CFtpSettingsDlg.h"

#include <wx/utils.h>

#include "TavCommon/settings/IProperties.h"
#include "TavCommon/settings/Properties.h"
#include "TavOpt/ftp/FtpConnection.h"
#include "TavOpt/pages/OptModule.h"
#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "model/IBabel.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/DialogMenu.h"
#include "platform/ui/menus/Menus.h"
#include "platform/win/module.h"

namespace opt {

namespace {

constexpr const char16_t* kServerKey = u"FTPServer";
constexpr const char16_t* kLoginKey = u"FTPLogin";
constexpr const char16_t* kPasswordKey = u"FTPPassword";
constexpr const char16_t* kRootKey = u"FTPRoot";
constexpr UINT kFtpFilesText = 4534, kSupportedFilesText = 4423;

ComPtr<IProperties> open_Store(const std::u16string& path) {
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(path.c_str()));
    return store;
}

// A missing key, a failed read and a null value all come out as an empty string.
std::u16string read_Value(IProperties& store, const char16_t* key) {
    const char16_t* value = nullptr;
    if (!store.read_String(key, &value, u"") || !value) return {};
    return value;
}

}  // namespace

FtpSettings read_FtpFile(const std::u16string& path) {
    FtpSettings settings;
    ComPtr<IProperties> store = open_Store(path);
    if (!store) return settings;
    settings.host = read_Value(*store.Get(), kServerKey);
    settings.login = read_Value(*store.Get(), kLoginKey);
    settings.password = read_Value(*store.Get(), kPasswordKey);
    settings.root = read_Value(*store.Get(), kRootKey);
    return settings;
}

// The write call stands before "&& written" each time, so a failed key does not stop the later
// ones from being written. The result is true only if all four succeeded.
bool write_FtpFile(const std::u16string& path, const FtpSettings& settings) {
    ComPtr<IProperties> store = open_Store(path);
    if (!store) return false;
    bool written = store->write_String(kServerKey, settings.host.c_str());
    written = store->write_String(kLoginKey, settings.login.c_str()) && written;
    written = store->write_String(kPasswordKey, settings.password.c_str()) && written;
    return store->write_String(kRootKey, settings.root.c_str()) && written;
}

CFtpSettingsDlg::CFtpSettingsDlg(FtpSettings settings)
    : CLayoutDialog(kFtpSettingsTemplate), settings_(std::move(settings)) {
    // Site reaches back to the dialog through this plain pointer, so a dialog must not be copied
    // or moved: the copy's site would still point at the first one.
    site_.dialog = this;
}

bool CFtpSettingsDlg::OnInitDialog() {
    CLayoutDialog::OnInitDialog();
    commands().on(kNew, [this] { OnNew(); });
    commands().on(kOpen, [this] { OnOpen(); });
    commands().on(kSave, [this] { OnSave(); });
    // The menu's Close confirms the dialog as OK does; it does not cancel.
    commands().on(kClose, [this] { OnOK(); });
    commands().on(kCheck, [this] { OnCheck(); });
    HMENU menu = ui::LoadMenu(win::this_Module(), kFtpSettingsMenu);
    CAppContext* context = get_AppContext();
    // Translation is skipped without an application context or language, and the menu then keeps
    // its resource texts. It comes before attaching, so the dialog receives the translated menu.
    if (IBabel* language = context ? context->get_Language() : nullptr; language && menu)
        language->translate_Menu(menu);
    ui::attach_DialogMenu(*this, menu);
    return true;
}

void CFtpSettingsDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.text(kHost, settings_.host);
    exchange.text(kLogin, settings_.login);
    exchange.text(kPassword, settings_.password);
    exchange.text(kRoot, settings_.root);
}

// Ctrl+N, Ctrl+O and Ctrl+S run the menu's commands, and returning true marks the key as handled.
// With Alt or Shift held, or for another letter, the key goes on to the base class.
bool CFtpSettingsDlg::PreTranslateMessage(ui::KeyMsg& key) {
    if (key.ctrl && !key.alt && !key.shift) {
        const UINT command = key.vk == 'N' ? kNew : key.vk == 'O' ? kOpen : key.vk == 'S' ? kSave : 0;
        if (command) {
            handle_Command(command);
            return true;
        }
    }
    return CLayoutDialog::PreTranslateMessage(key);
}

// Before the window exists or after it is gone there are no controls to read, so settings_ stays
// as it is.
void CFtpSettingsDlg::take_Fields() {
    if (IsWindow()) UpdateData(true);
}

void CFtpSettingsDlg::show_Settings() {
    if (IsWindow()) UpdateData(false);
}

void CFtpSettingsDlg::OnNew() {
    settings_ = {u"", u"anonymous", u"zqk", u"/"};
    show_Settings();
}

// The filter is a list of name|pattern| pairs closed by one more bar. Opening puts the supported
// files entry first; here both entries have the same *.ftp pattern.
std::u16string CFtpSettingsDlg::file_Filter(bool open) {
    const std::u16string entry = std::u16string(dialog_Text(kFtpFilesText)) + u" (*.ftp)|*.ftp|";
    if (!open) return entry + u"|";
    return std::u16string(dialog_Text(kSupportedFilesText)) + u" (*.ftp)|*.ftp|" + entry + u"|";
}

void CFtpSettingsDlg::OnOpen() {
    const char16_t* chosen = general().get_FileName(true, file_Filter(true).c_str(), nullptr, hwnd());
    if (!chosen || !*chosen) return;
    // The current settings are replaced without a question. A file that cannot be read gives empty
    // settings, which clears all the fields.
    settings_ = read_FtpFile(chosen);
    show_Settings();
}

void CFtpSettingsDlg::OnSave() {
    const char16_t* chosen = general().get_FileName(false, file_Filter(false).c_str(), nullptr, hwnd());
    if (!chosen || !*chosen) return;
    // The path is copied at once, so it no longer depends on the buffer behind chosen while the
    // fields are read.
    const std::u16string path = chosen;
    take_Fields();
    // A file that cannot be written is not reported.
    write_FtpFile(path, settings_);
}

// Tries a connection with the values now in the fields, saved or not. Success is silent; a failure
// shows the connection's error text. The root folder takes no part in the test.
void CFtpSettingsDlg::OnCheck() {
    take_Fields();
    wxBusyCursor wait;
    CFtpConnection connection({settings_.host, settings_.login, settings_.password});
    if (connection.connect()) return;
    ui::MessageBoxW(hwnd(), text::from_Utf8(connection.get_ErrorText()), dialog_Text(kFtpSettingsTemplate),
                    MB_OK | MB_ICONERROR);
}

HRESULT CFtpSettingsDlg::Site::get_Settings(const char16_t** host, const char16_t** login,
                                            const char16_t** password, const char16_t** folder) {
    dialog->take_Fields();
    // The pointers handed out refer to copies_, so later edits in the fields do not disturb them.
    // They hold until the next get_Settings call or the end of the dialog. Null out parameters are
    // skipped.
    dialog->copies_ = dialog->settings_;
    if (host) *host = dialog->copies_.host.c_str();
    if (login) *login = dialog->copies_.login.c_str();
    if (password) *password = dialog->copies_.password.c_str();
    if (folder) *folder = dialog->copies_.root.c_str();
    return S_OK;
}

// Null texts become empty strings. The fields are refreshed at once if the dialog is shown.
HRESULT CFtpSettingsDlg::Site::set_Settings(const char16_t* host, const char16_t* login,
                                            const char16_t* password, const char16_t* folder) {
    auto text = [](const char16_t* value) { return std::u16string(value ? value : u""); };
    dialog->settings_ = {text(host), text(login), text(password), text(folder)};
    dialog->show_Settings();
    return S_OK;
}

HRESULT edit_FtpSite(HWND parent, IFtpSite* site) {
    if (!site) return E_INVALIDARG;
    if (!opt_App().enter()) return E_FAIL;
    const char16_t *host = nullptr, *login = nullptr, *password = nullptr, *root = nullptr;
    HRESULT hr = site->get_Settings(&host, &login, &password, &root);
    if (FAILED(hr)) return hr;
    auto text = [](const char16_t* value) { return std::u16string(value ? value : u""); };
    // The site's texts are copied into the dialog's own strings before it opens, so the site's
    // pointers need not last while the user edits.
    CFtpSettingsDlg dialog({text(host), text(login), text(password), text(root)});
    // Cancelling gives E_FAIL and leaves the site untouched, so a caller cannot tell it from a
    // failed enter by the code alone.
    if (dialog.DoModal(parent_Or_Focus(parent)) != IDOK) return E_FAIL;
    const FtpSettings& chosen = dialog.get_Settings();
    return site->set_Settings(chosen.host.c_str(), chosen.login.c_str(), chosen.password.c_str(),
                              chosen.root.c_str());
}

}  // namespace opt
