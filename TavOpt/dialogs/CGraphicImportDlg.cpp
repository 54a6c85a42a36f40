/*
 * Lets the user pick a person and a chart kind and hands both back together with a file of chart
 * settings. select_GraphicImport runs the dialog on a copy of the record; OnInitDialog connects
 * the commands, hosts the person finder, has the source make the chart and only then fills the
 * kind list, whose names come from the chart. While chart_ is null the list stays empty, the menu
 * commands do nothing and no settings are saved, yet a person can still be confirmed. OnOK gathers
 * the choice in result_, which the caller's record receives after the dialog has closed.
 */
#include "TavOpt/dialogs/CGraphicImportDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/ctrlsub.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "TavControls/MenuButton.h"
#include "TavOpt/pages/OptModule.h"
#include "TavOpt/pages/PageControls.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IEditDialog.h"
#include "model/IGraphConfig.h"
#include "model/IObjectFactory.h"
#include "model/IPerson.h"
#include "model/ISelection.h"
#include "platform/log/log.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/win/file.h"
#include "platform/win/module.h"
#include "platform/win/path.h"
#include "platform/win/sync.h"

namespace opt {

namespace {

constexpr const char16_t* kSettingsFileName = u"filter.sfg";
constexpr UINT kNoPersonText = 4713;
// The menu button's images; the toolkit's drop-down arrow where the library has none.
constexpr int kMenuImage = 8999, kMenuImageHovered = 9000;

const tavlog::LoggerPtr& logger() {
    static const tavlog::LoggerPtr options = tavlog::get_Logger("com.morav.qx.opt");
    return options;
}

// The item data slot holds the kind number itself, not an address: kind 3 is stored as the pointer
// value 3. It must be read back through kind_Of and never dereferenced or freed.
void* data_Of(int kind) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(kind));
}

int kind_Of(void* data) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

// Stops at the array's end when there is no terminator, so a completely filled settingsPath is
// still read within its bounds. An empty result tells OnInitDialog that the record brings no
// settings.
std::u16string path_Of(const GraphicImportResult& result) {
    const std::size_t capacity = std::size(result.settingsPath);
    std::size_t length = 0;
    while (length < capacity && result.settingsPath[length])
        ++length;
    return std::u16string(result.settingsPath, length);
}

void setup_MenuButton(const ui::Window& dialog, int id) {
    auto* button = ui::control_Of<wxButton>(dialog.GetDlgItem(id));
    if (!button) return;
    wxBitmapBundle image = ui::LoadIcon(win::this_Module(), kMenuImage, 16);
    if (!image.IsOk()) image = wxArtProvider::GetBitmapBundle(wxART_GO_DOWN, wxART_BUTTON, wxSize(12, 12));
    button->SetBitmap(image);
    const wxBitmapBundle hovered = ui::LoadIcon(win::this_Module(), kMenuImageHovered, 16);
    if (hovered.IsOk()) button->SetBitmapCurrent(hovered);
}

}  // namespace

// GetTempPathW returns 0 on failure and the size it needs when the buffer is too small, so a
// length of MAX_PATH or more means that folder was not filled. Both cases, like a failed combine,
// give an empty string, and save_ChartSettings then saves nothing.
std::u16string graphic_SettingsPath() {
    char16_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return {};
    char16_t path[MAX_PATH] = {};
    if (!PathCombineW(path, folder, kSettingsFileName)) return {};
    return path;
}

CGraphicImportDlg::CGraphicImportDlg(IUnknown* source, const GraphicImportResult& result)
    : CLayoutDialog(kGraphicImportTemplate), source_(source), result_(result) {}

bool CGraphicImportDlg::OnInitDialog() {
    CLayoutDialog::OnInitDialog();
    commands().on(kOpen, [this] { OnOpen(); });
    commands().on(kSave, [this] { OnSave(); });
    commands().on(kGraphics, [this] { OnGraphics(); });
    // The update handlers read chart_ when they are asked, not here, so they can be registered
    // before create_Chart has run.
    for (UINT id : {kOpen, kSave, kGraphics})
        commands().on_update(id, [this](ui::CmdUI& state) { state.Enable(chart_ != nullptr); });
    commands().on(kMenuButton, [this] {
        wxWindow* button = ui::window_Of(GetDlgItem(kMenuButton));
        if (!button) return;
        const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().y));
        show_Menu({corner.x, corner.y});
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        wxPoint at = event.GetPosition();
        // From the keyboard: below the menu button.
        if (at == wxDefaultPosition) {
            wxWindow* button = ui::window_Of(GetDlgItem(kMenuButton));
            at = button ? button->ClientToScreen(wxPoint(0, button->GetSize().y)) : wxPoint(0, 0);
        }
        show_Menu({at.x, at.y});
    });
    setup_MenuButton(*this, kMenuButton);

    // The person finder searches the source; without the dialog library the control stays empty.
    host_Dialog(*this, kPersons, kPersonFinderKind, source_.Get());
    // A finder that refuses the source stays empty, as it does without the library.
    if (ComPtr<IEditDialog> finder = hosted<IEditDialog>(*this, kPersons))
        (void)finder->set_Objects(source_.Get(), nullptr);

    // The chart must exist before the list is filled, and the list must be filled before
    // select_ChartKind can find an entry. The record's kind counts only together with a settings
    // path: given a chart, kind 3 with a path starts the list at 3, kind 3 without one starts it
    // at 0.
    create_Chart();
    fill_ChartKinds();
    const std::u16string path = path_Of(result_);
    if (!path.empty()) {
        ComPtr<IDocumentFile> document;
        if (chart_ && SUCCEEDED(chart_.As(&document))) {
            CLogMethod method(logger(), "CGraphicImportDlg::OnInitDialog", __FILE__, __LINE__);
            // A settings file that cannot be opened is only logged; the record's kind is selected
            // all the same.
            if (const HRESULT hr = document->FileOpen(path.c_str(), hwnd()); FAILED(hr))
                method.log_Failure(hr);
        }
        select_ChartKind(result_.chartKind);
    }
    // Nothing chosen yet: the first kind.
    if (selected_ChartKind() < 0) select_ChartKind(0);
    return true;
}

// Asks the source, as an object factory, for a chart and queries the new object for IGraphTree. A
// null source or a failure on the way leaves chart_ null, which the other methods test before
// using it.
void CGraphicImportDlg::create_Chart() {
    ComPtr<IObjectFactory> factory;
    if (!source_ || FAILED(source_.As(&factory))) return;
    ComPtr<IUnknown> made;
    if (FAILED(factory->create_Object(IID_IGraphTree, &made)) || !made) return;
    made.As(&chart_);
}

void CGraphicImportDlg::fill_ChartKinds() {
    wxControlWithItems* list = items_Of(*this, kChartKinds);
    if (!list) return;
    // Clear drops the selection, so the kind is read first and set again at the end. On the first
    // fill it is -1, which matches no entry and selects nothing.
    const int selected = selected_ChartKind();
    list->Clear();
    if (!chart_) return;
    // The kinds are named by the chart's configuration.
    ComPtr<IGraphConfig> config;
    chart_->get_Config(&config);
    for (int kind = 0; kind < kChartKindCount; ++kind) {
        // A missing name gives a blank entry rather than none, so the list still offers kinds 0 to
        // 4, each with its number as item data.
        const char16_t* name = nullptr;
        if (config) config->get_Text(kChartKindNameText, &name, kind);
        list->Append(ui::to_Wx(name ? name : u""), data_Of(kind));
    }
    select_ChartKind(selected);
}

// Compares the item data, not the position, so the entries' order does not matter. A kind that is
// not listed leaves the selection as it was.
void CGraphicImportDlg::select_ChartKind(int kind) {
    wxControlWithItems* list = items_Of(*this, kChartKinds);
    if (!list) return;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        if (kind_Of(list->GetClientData(i)) == kind) {
            list->SetSelection(static_cast<int>(i));
            return;
        }
    }
}

int CGraphicImportDlg::selected_ChartKind() const {
    wxControlWithItems* list = items_Of(*this, kChartKinds);
    const int index = list ? list->GetSelection() : wxNOT_FOUND;
    return index == wxNOT_FOUND ? -1 : kind_Of(list->GetClientData(static_cast<unsigned>(index)));
}

void CGraphicImportDlg::show_Menu(POINT at) {
    HMENU menu = ui::LoadMenu(win::this_Module(), kGraphicImportMenu);
    if (!menu) return;
    CAppContext* context = get_AppContext();
    if (IBabel* language = context ? context->get_Language() : nullptr) language->translate_Menu(menu);
    // Tracking needs a popup, not the menu that contains it, hence the first submenu. Its entries
    // are updated before it is shown, and the chosen command goes to this dialog's window, where
    // the handlers from OnInitDialog take it.
    if (HMENU popup = ui::GetSubMenu(menu, 0)) {
        CTavMenuButton::OnCommandUI(popup, hwnd());
        ui::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
    }
    // Destroying the loaded menu also destroys its submenus, so the popup needs no call of its
    // own.
    ui::DestroyMenu(menu);
}

void CGraphicImportDlg::OnOpen() {
    ComPtr<IDocumentFile> document;
    if (chart_ && SUCCEEDED(chart_.As(&document))) document->FileOpen(nullptr, hwnd());
}

void CGraphicImportDlg::OnSave() {
    ComPtr<IDocumentFile> document;
    if (chart_ && SUCCEEDED(chart_.As(&document))) document->FileSaveAs(nullptr, hwnd());
}

void CGraphicImportDlg::OnGraphics() {
    ComPtr<IConfigurable> settings;
    if (!chart_ || FAILED(chart_.As(&settings))) return;
    // The list's names come from the chart's configuration, which this call may change, so the
    // list is filled again; the selected kind survives that.
    settings->Configure(hwnd(), nullptr, 0);
    fill_ChartKinds();
}

std::u16string CGraphicImportDlg::save_ChartSettings() {
    CLogMethod method(logger(), "CGraphicImportDlg::save_ChartSettings", __FILE__, __LINE__);
    ComPtr<IDocumentFile> document;
    const std::u16string path = graphic_SettingsPath();
    // OnOK copies the path into the record's fixed array, which must keep room for a terminator:
    // an array of 260 characters takes at most 259. Testing this first leaves the disk untouched
    // when the path does not fit.
    if (!chart_ || FAILED(chart_.As(&document)) || path.empty() ||
        path.size() >= std::size(result_.settingsPath))
        return {};
    // Everybody knows the file's name and others may write to the temporary folder: what stands there goes
    // and the file is made anew, so the settings never follow a link someone else put in its place.
    DeleteFileW(path.c_str());
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        method.log_LastError();
        return {};
    }
    // The handle was opened without sharing, so it must be closed before the chart can open the
    // file for its own writing.
    CloseHandle(file);
    if (const HRESULT hr = document->FileSaveAs(path.c_str(), hwnd()); FAILED(hr)) {
        // A failed save must not leave the empty or half-written file behind.
        DeleteFileW(path.c_str());
        method.log_Failure(hr);
        return {};
    }
    return path;
}

void CGraphicImportDlg::OnOK() {
    ComPtr<ISelection> selection = hosted<ISelection>(*this, kPersons);
    ComPtr<IPerson> person;
    LONG id = 0;
    // Each condition relies on the one before it, so their order matters. Any failure shows the
    // message and leaves the dialog open with result_ unchanged.
    if (!selection || FAILED(selection->get_Selected(IID_PPV_ARGS(&person))) || !person ||
        FAILED(person->get_Id(&id))) {
        ui::MessageBoxW(hwnd(), dialog_Text(kNoPersonText), dialog_Text(kGraphicImportTemplate),
                        MB_OK | MB_ICONERROR);
        return;
    }
    GraphicImportResult chosen = result_;
    chosen.personId = id;
    // Without a chart there is no list to choose from: the kind stays as it came.
    if (const int kind = selected_ChartKind(); kind >= 0) chosen.chartKind = kind;
    // Settings that could not be saved leave the path as it came.
    if (const std::u16string path = save_ChartSettings(); !path.empty()) {
        // copy writes no terminator, and a path of 20 characters over an old one of 30 would keep
        // the last 10 of the old, so the array is cleared first.
        std::fill(std::begin(chosen.settingsPath), std::end(chosen.settingsPath), u'\0');
        path.copy(chosen.settingsPath, path.size());
    }
    result_ = chosen;
    EndDialog(IDOK);
}

// A module that cannot be entered gives the same E_FAIL as a cancelled dialog, and the record is
// not written in either case.
HRESULT select_GraphicImport(HWND parent, IUnknown* source, GraphicImportResult& result) {
    if (!opt_App().enter()) return E_FAIL;
    CGraphicImportDlg dialog(source, result);
    if (dialog.DoModal(parent) != IDOK) return E_FAIL;
    result = dialog.get_Result();
    return S_OK;
}

}  // namespace opt
