/*
 * Decides whether a failed FTP transfer is tried again. ftp_AskRetry hands the server and the
 * error text to the installed question, or to ask_RetryShown when none is installed. Either may
 * write new settings into the caller's server before answering true, and the caller can then try
 * again with them.
 */
#include "TavOpt/ftp/FtpRetry.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <cstdarg>
#include <utility>

#include "TavOpt/dialogs/CFtpSettingsDlg.h"
#include "TavOpt/dialogs/CLayoutDialog.h"
#include "TavOpt/ftp/FtpConnection.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"

namespace opt {

namespace {

constexpr UINT kRetryText = 4537;

// One question for the whole process, empty at first; the reference lets replace_RetryQuestion
// swap it in place.
RetryQuestion& current_Question() {
    static RetryQuestion question;
    return question;
}

// The function's own address finds the module that holds this code, so the text comes from that
// module's resources. A number without a text gives an empty string.
std::u16string own_String(UINT id) {
    static const HMODULE module = res::module_Of(reinterpret_cast<const void*>(&own_String));
    const auto text = res::find_String(module, id);
    return std::u16string(text ? *text : std::u16string_view());
}

}  // namespace

RetryQuestion replace_RetryQuestion(RetryQuestion question) {
    return std::exchange(current_Question(), std::move(question));
}

bool ftp_AskRetry(FtpServer& server, const std::u16string& error) {
    const RetryQuestion& question = current_Question();
    return question ? question(server, error) : ask_RetryShown(server, error);
}

bool ask_RetryShown(FtpServer& server, const std::u16string& error) {
    // Without a window toolkit, or off its thread, nobody can be asked: no retry.
    if (!wxTheApp || !wxTheApp->IsGUI() || !wxIsMainThread()) return false;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    HWND owner = top ? ui::hwnd_Of(top) : nullptr;
    const std::u16string pattern = own_String(kRetryText);
    const std::u16string text = text::format(pattern.c_str(), error.c_str());
    if (ui::MessageBoxW(owner, text, dialog_Text(kFtpSettingsTemplate), MB_YESNOCANCEL | MB_ICONQUESTION) !=
        IDYES)
        return false;
    // The fourth setting goes in empty and is not read back, as FtpServer has no place for it. The
    // server changes only after OK.
    CFtpSettingsDlg dialog({server.host, server.user, server.password, u""});
    if (dialog.DoModal(owner) != IDOK) return false;
    const FtpSettings& chosen = dialog.get_Settings();
    server.host = chosen.host;
    server.user = chosen.login;
    server.password = chosen.password;
    return true;
}

}  // namespace opt
