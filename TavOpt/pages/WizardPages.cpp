/*
 * Runs the pages of the first-run wizard: greeting, screen layout, assistant, file types,
 * thumbnails and finish. Pages with settings fill their controls in load_Values and act in
 * store_Values, but the screen and assistant pages also act on a click, before anything is stored.
 * The file type and Explorer pages both start from find_MainProgram and the desktop forms
 * installed beside that program, and leave the desktop alone when either is missing.
 */
#include "TavOpt/pages/WizardPages.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavOpt/desktop/InstalledTypes.h"
#include "TavOpt/pages/OptModule.h"
#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IEnumObjects.h"
#include "model/IObjectCollection.h"
#include "platform/log/log.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/win/path.h"

namespace opt {

namespace {

constexpr UINT kAgentHomepageText = 4350, kMoreAgentsText = 4351, kAgentTestText = 4352;
constexpr char16_t kMainProgram[] = u"Quivet", kViewerProgram[] = u"Sievlook";
// Names of desktop entries, not of programs: these are what the desktop is asked about and given
// as defaults.
constexpr const char* kMainEntry = "ostrelle.desktop";
constexpr const char* kViewerEntry = "ostrelle-sievlook.desktop";

const tavlog::LoggerPtr& opt_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.opt");
    return logger;
}

bool is_Checked(const ui::Window& page, int id) {
    auto* box = ui::control_Of<wxCheckBox>(page.GetDlgItem(id));
    if (box) return box->GetValue();
    auto* radio = ui::control_Of<wxRadioButton>(page.GetDlgItem(id));
    return radio && radio->GetValue();
}

void set_Checked(const ui::Window& page, int id, bool checked) {
    if (auto* box = ui::control_Of<wxCheckBox>(page.GetDlgItem(id))) box->SetValue(checked);
    if (auto* radio = ui::control_Of<wxRadioButton>(page.GetDlgItem(id))) radio->SetValue(checked);
}

void enable(const ui::Window& page, int id, bool enabled) {
    if (wxWindow* control = ui::window_Of(page.GetDlgItem(id))) control->Enable(enabled);
}

// find_File may answer null, which must not reach the string's constructor.
std::u16string text_Of(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

}  // namespace

// ---- welcome

CWelcomePage::CWelcomePage() : COptionPage(kTemplate, nullptr) {
    show_Picture(kWizardPicture);
    show_Header(kHeader);
    show_Information(kInformation);
}

void CWelcomePage::load_Values() {
    ui::SetWindowText(GetDlgItem(kHeader),
                      text::format(u"%s %s", get_ProductName().c_str(), get_VersionText().c_str()));
}

// ---- screen layout

CScreenPage::CScreenPage(IUnknown* frame) : COptionPage(kTemplate, nullptr), frame_(frame) {
    show_Information(kInformation);
}

// Collects the frame's parts with their present visibility; the constructor only keeps the frame.
// If any step of the chain fails, parts_ stays empty and the choices have nothing to act on.
void CScreenPage::load_Values() {
    ComPtr<IDlgBarHost> host;
    ComPtr<IObjectCollection> list;
    ComPtr<IEnumObjects> parts;
    if (frame_ && SUCCEEDED(frame_.As(&host)) && SUCCEEDED(host->enum_DlgBars(&list)) && list &&
        SUCCEEDED(list->get_Enum(&parts)) && parts) {
        // Sixteen at a time, as the list hands them out.
        IUnknown* batch[16] = {};
        ULONG fetched = 0;
        // A batch of fewer than sixteen is the last one. With 20 parts the calls give 16 and 4,
        // and the loop stops; with exactly 16 a second call that fetches none ends it.
        while (SUCCEEDED(parts->Next(16, batch, &fetched)) && fetched > 0) {
            for (ULONG i = 0; i < fetched; ++i) {
                ComPtr<IDlgBarItem> item;
                if (batch[i] && SUCCEEDED(batch[i]->QueryInterface(item.ReleaseAndGetAddressOf()))) {
                    // Starts at 0, so a part that gives no answer counts as hidden.
                    BYTE shown = 0;
                    item->is_Visible(&shown);
                    parts_.push_back({item, shown != 0});
                }
                // Next hands over a reference for each entry. The item holds its own from
                // QueryInterface, so this one is released whether or not the part was taken.
                if (batch[i]) batch[i]->Release();
                batch[i] = nullptr;
            }
            if (fetched < 16) break;
        }
    }
    for (int id : {kClassic, kAsBefore, kModern})
        Bind(
            wxEVT_RADIOBUTTON,
            [this](wxCommandEvent& event) {
                // Skip lets the event travel on to other handlers of the button.
                event.Skip();
                apply_Choice();
            },
            id);
}

// kClassic is not read: with neither of the other two chosen, modern is false and each part is
// hidden. "As before" goes back to the recorded state, however often the user has switched in
// between.
void CScreenPage::apply_Choice() {
    const bool asBefore = is_Checked(*this, kAsBefore);
    const bool modern = is_Checked(*this, kModern);
    for (const Part& part : parts_)
        part.item->show(asBefore ? part.shown : modern);
}

// Applies the choice once more, which also covers a page stored without a click on any button.
void CScreenPage::store_Values() {
    apply_Choice();
}

// ---- assistant

CAgentPage::CAgentPage(IAgentManager* manager) : COptionPage(kTemplate, manager), manager_(manager) {
    // manager_ takes no reference of its own and may be null, so the handlers that use it test it
    // first.
    commands().on(kRead, [this] {
        if (manager_) manager_->say(ui::get_WindowText(GetDlgItem(kTestText)).c_str());
    });
    commands().on(kChoose, [this] {
        ComPtr<IConfigurable> choose;
        // Choosing a character is a separate interface of the manager; without it the button does
        // nothing.
        if (manager_ && SUCCEEDED(manager_->QueryInterface(choose.ReleaseAndGetAddressOf())))
            choose->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(get_Owner()));
    });
    commands().on(kHomepage, [] { general().shell_Open(load_String(kAgentHomepageText)); });
    commands().on(kMore, [] { general().shell_Open(load_String(kMoreAgentsText)); });
}

bool CAgentPage::checked(int id) const {
    return is_Checked(*this, id);
}

void CAgentPage::load_Values() {
    ComPtr<IEditDialog> character;
    const bool known = manager_ && SUCCEEDED(manager_->QueryInterface(character.ReleaseAndGetAddressOf())) &&
                       character->validate() != S_OK;
    set_Checked(*this, kUse, known);
    // Set before the reads, so a read that leaves them alone gives sounds and reading aloud
    // switched on.
    bool sounds = true, speaks = true;
    get_BoolSetting(u"MSAgents Sound", &sounds);
    get_BoolSetting(u"MSAgents Speaks", &speaks);
    set_Checked(*this, kSounds, sounds);
    set_Checked(*this, kSpeaks, speaks);
    ui::fill_Text(GetDlgItem(kTestText),
                  format_String(kAgentTestText, get_ProductName().c_str(), get_VersionText().c_str()));
    // Must follow the setting of the boxes, since it reads them. It also switches the assistant on
    // or off, so loading the page already has that effect.
    update_Controls();
    // These two boxes decide which other controls are usable, so they get a handler that marks the
    // page modified and refreshes the rest. kSpeaks governs nothing else and needs only
    // mark_Changes.
    for (int id : {kUse, kSounds})
        Bind(
            wxEVT_CHECKBOX,
            [this](wxCommandEvent& event) {
                event.Skip();
                SetModified(true);
                update_Controls();
            },
            id);
    mark_Changes({kSpeaks});
}

// The boxes depend on each other in steps. With the assistant on and sounds off, kSounds and
// kChoose are usable while kSpeaks, kTestText and kRead are grey; with the assistant off, all five
// are grey. Ticks are not cleared by this.
void CAgentPage::update_Controls() {
    const bool use = checked(kUse);
    const bool sounds = use && checked(kSounds);
    for (int id : {kSounds, kChoose})
        enable(*this, id, use);
    for (int id : {kSpeaks, kTestText, kRead})
        enable(*this, id, sounds);
    // The assistant starts or stops at once.
    if (manager_) manager_->enable(use ? 1 : 0);
}

// Stores the three ticks independently, including those of greyed boxes, so a choice under a
// switched-off assistant is kept for later.
void CAgentPage::store_Values() {
    put_BoolSetting(u"MSAgents", checked(kUse));
    put_BoolSetting(u"MSAgents Sound", checked(kSounds));
    put_BoolSetting(u"MSAgents Speaks", checked(kSpeaks));
}

// ---- file types

CFileTypePage::CFileTypePage() : COptionPage(kTemplate, nullptr) {
    show_Picture(9073);
    show_Information(kInformation);
}

void CFileTypePage::load_Values() {
    // The tick does not come from a setting, so the types are registered unless the user removes
    // it.
    set_Checked(*this, kRegister, true);
    mark_Changes({kRegister});
}

// Without the tick nothing is undone: defaults already set on the desktop stay.
void CFileTypePage::store_Values() {
    if (is_Checked(*this, kRegister)) register_FileTypes();
}

std::u16string find_MainProgram(bool ask) {
    // Beside the running program first, then on the general library's search path, asking the user when it
    // is on neither; a folder of the name is no program.
    const std::u16string beside = win::get_ProgramFolder() + kMainProgram;
    // With an error code, a missing or unreadable path answers false instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(win::to_NativePath(beside), error)) return beside;
    const std::u16string found = text_Of(general().find_File(kMainProgram, nullptr, ask));
    // The search result gets the same test as the first path, so callers receive either a regular
    // file or an empty text.
    if (!found.empty() && std::filesystem::is_regular_file(win::to_NativePath(found), error)) return found;
    return {};
}

// Goes from the program to its desktop forms, from these to the types they declare, and then sets
// one default per file pattern. A missing program or missing forms end it with a warning; later
// failures skip only their own pattern.
void register_FileTypes() {
    const std::u16string program = find_MainProgram(true);
    if (program.empty()) {
        TAV_LOG_WARN(opt_Logger(), "The main program was not found: no file type is registered");
        return;
    }
    const std::string native = text::to_Utf8(program);
    const auto forms = desktop::find_InstalledForms(native);
    if (!forms) {
        TAV_LOG_WARN(opt_Logger(), "No desktop forms beside " << native << ": no file type is registered");
        return;
    }
    // The install's own types and entries: family files open in the main program, the settings files in
    // the desktop's text editor (their types are text files: no default of ours replaces the user's), the
    // plug-in files in the filter viewer beside the main program, when it is there.
    const std::map<std::string, std::string> types = desktop::read_InstalledTypes(*forms);
    const bool viewer =
        std::filesystem::exists(std::filesystem::path(native).parent_path() / text::to_Utf8(kViewerProgram));
    // A null entry means the pattern is skipped. Without the viewer, *.gfl keeps its present
    // default while *.ged and *.gdf still go to the main program.
    const std::pair<const char*, const char*> defaults[] = {
        {"*.ged", kMainEntry}, {"*.gdf", kMainEntry}, {"*.gfl", viewer ? kViewerEntry : nullptr}};
    for (const auto& [glob, entry] : defaults) {
        // The map leads from the file pattern to the MIME type the install declares for it; a
        // pattern it does not declare is passed over.
        const auto type = types.find(glob);
        if (!entry || type == types.end()) continue;
        // Tested first, so that no type is given a default the desktop cannot resolve.
        if (!desktop::is_EntryKnown(entry)) {
            TAV_LOG_WARN(opt_Logger(),
                         "The desktop does not know " << entry << ": " << glob << " stays as it is");
            continue;
        }
        if (!desktop::set_DefaultEntry(type->second, entry))
            TAV_LOG_WARN(opt_Logger(),
                         "xdg-mime could not make " << entry << " the default of " << type->second);
    }
}

// ---- Explorer integration

CExplorerPage::CExplorerPage() : COptionPage(kTemplate, nullptr) {
    show_Picture(9074);
    show_Information(kInformation);
}

void CExplorerPage::store_Values() {
    // The file manager's thumbnails of family files, switched on or off for this user; the program's start
    // follows the switch.
    const bool integrate = is_Checked(*this, kIntegrate);
    // Written before the program is looked for, so the choice is kept even when no thumbnails can
    // be switched.
    put_BoolSetting(u"ExplorerIntegration", integrate);
    // False keeps the search from asking the user for the program; an empty answer then leaves
    // forms empty as well.
    const std::u16string program = find_MainProgram(false);
    const std::string native = text::to_Utf8(program);
    const auto forms = program.empty() ? std::nullopt : desktop::find_InstalledForms(native);
    // Its answer is not checked, as the registration tool's was not.
    if (forms) (void)desktop::set_Thumbnails(*forms, native, integrate);
}

// ---- finish

CFinishPage::CFinishPage() : COptionPage(kTemplate, nullptr) {
    show_Picture(kWizardPicture);
    show_Header(kHeader);
    show_Information(kInformation);
}

}  // namespace opt
