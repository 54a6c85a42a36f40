#include "TavOpt/pages/WizardPages.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavOpt/pages/OptModule.h"
#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IEnumObjects.h"
#include "model/IObjectCollection.h"
#include "platform/text/format.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Messages.h"

namespace opt {

namespace {

constexpr UINT kAgentHomepageText = 4350, kMoreAgentsText = 4351, kAgentTestText = 4352;
constexpr UINT kOpenVerbText = 4381, kEditVerbText = 4532, kShowFiltersText = 4533;
constexpr UINT kFamilyFileText = 4368, kSettingsFileText = 4369, kFilterText = 4218;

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

void CScreenPage::load_Values() {
    ComPtr<IDlgBarHost> host;
    ComPtr<IObjectCollection> list;
    ComPtr<IEnumObjects> parts;
    if (frame_ && SUCCEEDED(frame_.As(&host)) && SUCCEEDED(host->enum_DlgBars(&list)) && list &&
        SUCCEEDED(list->get_Enum(&parts)) && parts) {
        // Sixteen at a time, as the list hands them out.
        IUnknown* batch[16] = {};
        ULONG fetched = 0;
        while (SUCCEEDED(parts->Next(16, batch, &fetched)) && fetched > 0) {
            for (ULONG i = 0; i < fetched; ++i) {
                ComPtr<IDlgBarItem> item;
                if (batch[i] && SUCCEEDED(batch[i]->QueryInterface(item.ReleaseAndGetAddressOf()))) {
                    BYTE shown = 0;
                    item->is_Visible(&shown);
                    parts_.push_back({item, shown != 0});
                }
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
                event.Skip();
                apply_Choice();
            },
            id);
}

void CScreenPage::apply_Choice() {
    const bool asBefore = is_Checked(*this, kAsBefore);
    const bool modern = is_Checked(*this, kModern);
    for (const Part& part : parts_)
        part.item->show(asBefore ? part.shown : modern);
}

void CScreenPage::store_Values() {
    apply_Choice();
}

// ---- assistant

CAgentPage::CAgentPage(IAgentManager* manager) : COptionPage(kTemplate, manager), manager_(manager) {
    commands().on(kRead, [this] {
        if (manager_) manager_->say(ui::get_WindowText(GetDlgItem(kTestText)).c_str());
    });
    commands().on(kChoose, [this] {
        ComPtr<IConfigurable> choose;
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
    bool sounds = true, speaks = true;
    get_BoolSetting(u"MSAgents Sound", &sounds);
    get_BoolSetting(u"MSAgents Speaks", &speaks);
    set_Checked(*this, kSounds, sounds);
    set_Checked(*this, kSpeaks, speaks);
    ui::fill_Text(GetDlgItem(kTestText),
                  format_String(kAgentTestText, get_ProductName().c_str(), get_VersionText().c_str()));
    update_Controls();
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
    set_Checked(*this, kRegister, true);
    mark_Changes({kRegister});
}

void CFileTypePage::store_Values() {
    if (is_Checked(*this, kRegister)) register_FileTypes();
}

void register_FileTypes() {
    IGeneral& g = general();
    const std::u16string main = text::format(u"%s%s.exe", u"Quivet", u"U");
    const std::u16string program = text_Of(g.find_File(main.c_str(), nullptr, true));
    if (program.empty()) return;
    // The icons are TavBase's when it is loaded, else the main program's. Paths keep their letter case
    // (file names here are case-sensitive).
    HMODULE base = g.find_Module(u"\\TavBase\\");
    const std::u16string icons = text_Of(g.get_ModuleName(base));
    const std::u16string product = get_ProductName();
    const auto described = [&product](UINT id) {
        return text::format(u"%s %s", product.c_str(), load_String(id));
    };
    const std::u16string open = load_String(kOpenVerbText), edit = load_String(kEditVerbText);
    g.register_FileType(
        u"ged", open.c_str(), program.c_str(), true, icons.c_str(), 0,
        text::format(u"%s %s (GEDCOM)", product.c_str(), load_String(kFamilyFileText)).c_str());
    g.register_FileType(u"gdf", open.c_str(), program.c_str(), true, icons.c_str(), 0,
                        described(kFamilyFileText).c_str());
    for (const char16_t* extension : {u"sfg", u"gfg"})
        g.register_FileType(extension, edit.c_str(), u"notepad.exe", true, icons.c_str(), 1,
                            described(kSettingsFileText).c_str());
    const std::u16string viewer = text_Of(g.get_FolderOrDot(icons.c_str())) + u"Sievlook.exe";
    if (g.file_Exists(viewer.c_str()))
        g.register_FileType(u"gfl", load_String(kShowFiltersText), viewer.c_str(), true, viewer.c_str(), 0,
                            described(kFilterText).c_str());
}

// ---- Explorer integration

CExplorerPage::CExplorerPage() : COptionPage(kTemplate, nullptr) {
    show_Picture(9074);
    show_Information(kInformation);
}

void CExplorerPage::store_Values() {
    IGeneral& g = general();
    const std::u16string server = text_Of(g.find_File(u"TavOleDBU.ocx", nullptr, true));
    const bool integrate = is_Checked(*this, kIntegrate);
    // The tool's answer is not checked.
    g.run_Process(u"Regsvr32.exe",
                  text::format(u"\"%s\" %s /s", server.c_str(), integrate ? u"" : u"/u").c_str(), true);
}

// ---- finish

CFinishPage::CFinishPage() : COptionPage(kTemplate, nullptr) {
    show_Picture(kWizardPicture);
    show_Header(kHeader);
    show_Information(kInformation);
}

}  // namespace opt
