/*
 * Fills the language, internet and miscellaneous option pages from the user's settings and writes
 * the controls back when a page is stored. Each page pairs a load_Values with a store_Values over
 * the same controls, and both look the controls up by id and leave out one that is missing. The
 * internet page also holds an update helper from its construction to its destruction; its update
 * search and the starting state of its automatic-update box come from there.
 */
#include "TavOpt/pages/OptionsPages.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "TavBase/UpdateHelper.h"
#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavOpt/pages/OptModule.h"
#include "general/ClassFactory.h"
#include "general/IGeneral.h"
#include "platform/text/format.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/win/process.h"
#include "platform/win/shell.h"
#include "platform/win/sync.h"

namespace opt {

namespace {

constexpr UINT kProductNameText = 4096;
constexpr UINT kHomepageText = 4099;
constexpr char16_t kNetworkSettings[] = u"gnome-control-center";

// Null when the window of that id is not of the asked class, so callers test the result before
// they use it.
template <class Control>
Control* control(const ui::Window& page, int id) {
    return dynamic_cast<Control*>(ui::window_Of(page.GetDlgItem(id)));
}

}  // namespace

// ---- language

void CLangPage::load_Values() {
    auto* list = control<wxListBox>(*this, kList);
    if (!list) return;
    // The position in this list is the stored number: "deutsch" is 0 and "dansk" is 3. A new
    // language goes at the end, since inserting one earlier would change the meaning of values
    // already stored.
    for (const char* language : {"deutsch", "english", "français", "dansk"})
        list->Append(wxString::FromUTF8(language));
    LONG index = 0;
    // A missing value or one outside 0 to 4 becomes 0, so a stored 7 selects "deutsch". A stored 4
    // passes, and because store_Values writes nothing without a selection, it survives a visit to
    // this page.
    if (!get_IntSetting(u"BabelLanguage", &index) || index < 0 || index > 4) index = 0;
    // 4 names a language the list does not offer: nothing is selected.
    if (index < static_cast<LONG>(list->GetCount())) list->SetSelection(static_cast<int>(index));
    mark_Changes({kList});
}

void CLangPage::store_Values() {
    auto* list = control<wxListBox>(*this, kList);
    // Without a selection the stored language stays as it is.
    if (list && list->GetSelection() != wxNOT_FOUND) put_IntSetting(u"BabelLanguage", list->GetSelection());
}

// ---- internet

CInternetPage::CInternetPage() : COptionPage(kTemplate, nullptr) {
    // The class code decides what object comes back, so it must stay paired with the interface of
    // the cast. The pointer may be null; the other methods test it first.
    helper_ = reinterpret_cast<IUpdateHelper*>(NewClass(kUpdateHelperCode));
    commands().on(kInternetSettings, [this] { open_NetworkSettings(); });
    // "download.html" is joined directly to the homepage text, so that text has to end with its
    // own separator.
    commands().on(kHomepage, [] {
        general().shell_Open(text::format(u"%sdownload.html", load_String(kHomepageText)).c_str());
    });
    commands().on(kSearchNow, [this] { search_Now(); });
}

void CInternetPage::open_NetworkSettings() {
    // The desktop's own network settings; the program does not wait for them.
    win::ProcessStart start;
    // An empty path means the program was not found. That case and a failed start both end in the
    // message below.
    start.program = win::find_Program(kNetworkSettings);
    // The first argument repeats the program's name, as argv[0] does; the second names the panel
    // to open.
    start.arguments = {kNetworkSettings, u"network"};
    PROCESS_INFORMATION started{};
    if (!start.program.empty() && win::start_Process(start, &started)) {
        // Closing the handles does not end the started program; keeping them would leak two with
        // each click.
        CloseHandle(started.hProcess);
        CloseHandle(started.hThread);
        return;
    }
    ui::MessageBoxW(hwnd(),
                    text::format(u"Die Netzwerkeinstellungen des Desktops (%s) sind auf diesem Rechner nicht "
                                 u"installiert.",
                                 kNetworkSettings),
                    load_String(kProductNameText), MB_OK | MB_ICONINFORMATION);
}

// helper_ is a plain pointer, so its use has to be ended by hand here.
CInternetPage::~CInternetPage() {
    if (helper_) helper_->end_Use();
}

void CInternetPage::load_Values() {
    char16_t server[256] = {};
    auto* field = control<wxTextCtrl>(*this, kSmtpServer);
    // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look like
    // typing by the user.
    if (field && read_Setting(u"SMTP Server", server, std::size(server)))
        field->ChangeValue(ui::to_Wx(server));
    auto* automatic = control<wxCheckBox>(*this, kAutoUpdate);
    if (automatic && helper_) automatic->SetValue(helper_->is_AutoUpdate());
    // Without TavBase's helper there is nothing to search with.
    if (!helper_) {
        if (automatic) automatic->Disable();
        if (wxWindow* search = ui::window_Of(GetDlgItem(kSearchNow))) search->Disable();
    }
    mark_Changes({kSmtpServer, kAutoUpdate});
}

void CInternetPage::store_Values() {
    if (auto* automatic = control<wxCheckBox>(*this, kAutoUpdate))
        put_BoolSetting(u"Automatic update", automatic->GetValue());
    if (auto* field = control<wxTextCtrl>(*this, kSmtpServer))
        write_Setting(u"SMTP Server", ui::from_Wx(field->GetValue()).c_str());
}

// Searches while the user waits, then names the downloaded installer and opens its folder. Nothing
// is shown when the search answers false.
void CInternetPage::search_Now() {
    if (!helper_) return;
    std::u16string installer;
    {
        // The inner block ends the busy cursor before the message box appears. The path is copied
        // into a string of our own, with null turned into an empty text.
        wxBusyCursor wait;
        if (!helper_->search_Now()) return;
        const char16_t* path = helper_->get_InstallerPath(hwnd());
        installer = path ? path : u"";
    }
    const std::u16string product = load_String(kProductNameText);
    ui::MessageBoxW(
        hwnd(),
        text::format(u"Eine neuere Version von \"%s\" wurde erfolgreich auf Ihren Rechner geladen. "
                     u"Beenden Sie die aktuell laufende Version und starten Sie die "
                     u"Installationsdatei \"%s\".",
                     product.c_str(), installer.c_str()),
        product, MB_OK | MB_ICONINFORMATION);
    IGeneral& g = general();
    g.shell_Open(g.get_FolderOrDot(installer.c_str()));
}

// ---- miscellaneous

void CMiscPage::load_Values() {
    // The box says the opposite of the setting: exporting living persons on means no tick.
    // store_Values negates again, so both places must change together.
    if (auto* ignore = control<wxCheckBox>(*this, kIgnoreLiving))
        ignore->SetValue(!get_ExportLivingPersons());
    mark_Changes({kIgnoreLiving});
}

void CMiscPage::store_Values() {
    if (auto* ignore = control<wxCheckBox>(*this, kIgnoreLiving))
        put_BoolSetting(u"ExportLivingPersons", !ignore->GetValue());
}

}  // namespace opt
