#include "TavDlgX/dialogs/CAboutDlg.h"

#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "TavCore/app/version/ProductVersion.h"
#include "TavCore/foundation/objects/ObjectOperations.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/services/SplashPicture.h"
#include "appcontext/CAppContext.h"
#include "general/IFileInfo.h"
#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "model/IUpdateEngine.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/win/path.h"
#include "platform/win/shell.h"
#include "streams/stringable.h"

namespace {

constexpr int kIconId = 9011;
constexpr int kVersionLabel = 4710;
constexpr int kImagesBitmap = 8219;
constexpr int kImageWidth = 16;
// The strip has no mask colour: a colour it does not use.
constexpr COLORREF kNoMask = RGB(255, 0, 255);

std::u16string widen(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The objects the general library hands out free themselves through release().
template <class T>
struct Releaser {
    void operator()(T* object) const {
        if (object) object->release();
    }
};
template <class T>
using GeneralPtr = std::unique_ptr<T, Releaser<T>>;

// A tree item's object, kept alive while the item exists.
struct HeldItem : wxTreeItemData {
    explicit HeldItem(IUnknown* held) : object(held) {}
    ComPtr<IUnknown> object;
};

// The module's file name and, below it, one line per version entry.
void insert_Module(wxTreeCtrl& tree, const wxTreeItemId& root, IModuleNode& module, IGeneral& services) {
    const LPCWSTR path = module.get_Path();
    if (!path) return;
    const LPCWSTR name = services.get_NamePart(path);
    const wxTreeItemId item = tree.AppendItem(root, ui::to_Wx(name ? name : path), 2, 2);
    GeneralPtr<IFileInfo> info(services.new_FileInfo(path));
    for (IFileInfo* entry = info ? info->first() : nullptr; entry; entry = info->next()) {
        const LPCWSTR key = entry->get_Name();
        const LPCWSTR value = entry->get_Value();
        if (!key || !value) break;
        tree.AppendItem(item, ui::to_Wx(std::u16string(key) + u": " + value), 3, 3);
    }
}

}  // namespace

std::u16string version_Line(const char16_t* label, int major, int minor, int build, bool beta) {
    char numbers[64];
    if (build != 0)
        std::snprintf(numbers, sizeof numbers, " %d.%d(%d)", major, minor, build);
    else
        std::snprintf(numbers, sizeof numbers, " %d.%d", major, minor);
    std::u16string line = (label ? label : u"") + widen(numbers);
    if (beta) line += u" - BETA";
    return line;
}

std::u16string log_FilePath() {
    char16_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return std::u16string(folder) + u"/Tarvolin-Ostrelle/logs/quivet.log";
}

std::u16string library_BuildDate() {
    return widen(__DATE__);
}

CAboutDlg::CAboutDlg(IHelpTarget* help, IUnknown* context, HWND parent)
    : CEditDlg(kAboutTemplate, context, parent), help_(help), images_(kImageWidth, kImageWidth, false) {
    commands().on(kSystemInfo, [] {
        if (IGeneral* services = tavdlgx::general()) services->show_SystemInfo();
    });
    // A window-menu command; the dialog has no window menu on this desktop, so a host or a sent WM_COMMAND
    // reaches it.
    commands().on(kLogFile, [] {
        const std::u16string log = log_FilePath();
        if (IGeneral* services = tavdlgx::general(); services && !log.empty())
            services->shell_Open(log.c_str());
    });
}

CAboutDlg::~CAboutDlg() = default;

bool CAboutDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    OnInit({});
    translate_Dialog(static_cast<int>(kAboutTemplate));
    create_DerivedFont(boldFont_, hwnd(), true, false, false, 1, 1);
    show_Splash(3000);
    if (auto* icon = ui::control_Of<wxStaticBitmap>(GetDlgItem(kIcon)))
        icon->SetBitmap(ui::LoadIcon(template_Module(), kIconId, 32));
    for (const wxBitmap& image : ui::load_ImageStrip(template_Module(), kImagesBitmap, kImageWidth, kNoMask))
        images_.Add(image);
    if (auto* links = ui::control_Of<wxListCtrl>(GetDlgItem(kLinks)))
        links->SetImageList(&images_, wxIMAGE_LIST_SMALL);
    fill_Links();
    if (wxWindow* title = ui::window_Of(GetDlgItem(kTitle))) {
        if (boldFont_.IsOk()) title->SetFont(boldFont_);
        title->SetLabel(
            ui::to_Wx(std::u16string(version::get_ProductName()) + u" " + version::get_VersionText()));
    }
    ui::SetWindowText(GetDlgItem(kBuildDate), library_BuildDate());
    fill_Versions();
    if (auto* links = ui::control_Of<wxListCtrl>(GetDlgItem(kLinks)))
        links->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { open_Link(); });
    if (auto* versions = ui::control_Of<wxTreeCtrl>(GetDlgItem(kVersions)))
        versions->Bind(wxEVT_TREE_ITEM_ACTIVATED,
                       [this](wxTreeEvent& event) { configure_Version(event.GetItem()); });
    ui::apply_Panes(
        wx(),
        ui::vpane(7) << (ui::hpane(7)
                         << ui::item(kIcon, ui::top)
                         << (ui::vpane(4) << ui::item(kTitle, ui::grow_h) << ui::item(kBuildDate, ui::grow_h)
                                          << ui::item(kNote, ui::grow_h))
                         << (ui::vpane(4) << ui::item(1) << ui::item(kHelp) << ui::item(kSystemInfo)))
                     << ui::item(kLinksLabel, ui::grow_h) << ui::item(kLinks, ui::grow)
                     << ui::item(kVersionsLabel, ui::grow_h) << ui::item(kVersions, ui::grow));
    return true;
}

void CAboutDlg::fill_Links() {
    auto* links = ui::control_Of<wxListCtrl>(GetDlgItem(kLinks));
    if (!links) return;
    links->DeleteAllItems();
    linkTargets_.clear();
    // The product's home page from the texts, its caption naming the product; the support address and the
    // maker's home page. Each item's data is its target; the list shows them by caption.
    std::vector<std::pair<std::u16string, std::u16string>> entries = {
        {std::u16string(load_String(4096)) + u" homepage", load_String(4099)},
        {u"Support", u"mailto:support@ostrelle.invalid"},
        {u"Velmor Morav homepage", u"https://www.velmor-morav.invalid/"}};
    std::sort(entries.begin(), entries.end());
    for (const auto& [caption, target] : entries) {
        if (target.empty()) continue;
        linkTargets_.push_back(target);
        const bool mail = target.size() >= 7 && wxString(ui::to_Wx(target.substr(0, 7))).Lower() == "mailto:";
        const long item = links->InsertItem(links->GetItemCount(), ui::to_Wx(caption), mail ? 0 : 1);
        links->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(&linkTargets_.back()));
    }
}

void CAboutDlg::fill_Versions() {
    auto* tree = ui::control_Of<wxTreeCtrl>(GetDlgItem(kVersions));
    if (!tree) return;
    tree->DeleteAllItems();
    tree->SetImageList(&images_);
    heldItems_.clear();
    // The control has no root of its own: a hidden one carries the two branches.
    const wxTreeItemId top = tree->AddRoot(wxString());
    fill_Updates(*tree, tree->AppendItem(top, "Updates", 2, 2));
    fill_Dependencies(*tree, tree->AppendItem(top, "Dependencies", 2, 2));
}

void CAboutDlg::fill_Updates(wxTreeCtrl& tree, const wxTreeItemId& root) {
    // Without the options library or its version manager the branch stays empty.
    ComPtr<IUnknown> context;
    get_Context(&context);
    ComPtr<IRemoteVersionList> versions;
    ComPtr<IEnumRemoteVersions> walk;
    if (FAILED(local_Versions(context.Get(), &versions)) || !versions || FAILED(versions->get_Enum(&walk)))
        return;
    const char16_t* label = load_String(kVersionLabel);
    for (ComPtr<IRemoteVersion> version; walk->Next(1, version.ReleaseAndGetAddressOf(), nullptr) == S_OK;) {
        if (!version) continue;
        heldItems_.push_back(version);
        ComPtr<IStringable> name;
        const char16_t* text = nullptr;
        if (SUCCEEDED(version.As(&name))) name->get_String(&text);
        const wxTreeItemId item =
            tree.AppendItem(root, ui::to_Wx(text ? text : u""), 2, 2, new HeldItem(version.Get()));
        int major = 0, minor = 0, build = 0;
        bool beta = false;
        if (SUCCEEDED(version->get_Version(&major, &minor, &build, &beta)))
            tree.AppendItem(item, ui::to_Wx(version_Line(label, major, minor, build, beta)), 3, 3);
    }
    tree.Expand(root);
}

void CAboutDlg::configure_Version(const wxTreeItemId& item) {
    auto* tree = ui::control_Of<wxTreeCtrl>(GetDlgItem(kVersions));
    auto* held = tree && item.IsOk() ? dynamic_cast<HeldItem*>(tree->GetItemData(item)) : nullptr;
    ComPtr<IConfigurable> settings;
    if (!held || FAILED(held->object->QueryInterface(IID_PPV_ARGS(&settings)))) return;
    ComPtr<IUnknown> context;
    get_Context(&context);
    settings->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context.Get()));
    fill_Versions();
}

void CAboutDlg::fill_Dependencies(wxTreeCtrl& tree, const wxTreeItemId& root) {
    IGeneral* services = tavdlgx::general();
    if (!services) return;
    const LPCWSTR program = services->get_ModuleName(nullptr);
    if (!program) return;
    GeneralPtr<IModuleNode> modules(services->new_ModuleTree(program));
    if (!modules) return;
    modules->drop_SystemModules();
    modules->flatten();
    insert_Module(tree, root, *modules, *services);
    for (int i = modules->get_Count() - 1; i >= 0; --i)
        if (IModuleNode* child = modules->get_Child(i)) insert_Module(tree, root, *child, *services);
}

void CAboutDlg::open_Link() {
    auto* links = ui::control_Of<wxListCtrl>(GetDlgItem(kLinks));
    if (!links) return;
    const long selected = links->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected < 0) return;
    const auto* target = reinterpret_cast<const std::u16string*>(links->GetItemData(selected));
    if (IGeneral* services = tavdlgx::general(); services && target) services->shell_Open(target->c_str());
}

void CAboutDlg::OnHelpIndex() {
    if (help_) help_->show_Help(static_cast<LONG>(kAboutTemplate), hwnd());
}

HRESULT local_Versions(IUnknown* owner, IRemoteVersionList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CAppContext* app = get_AppContext();
    ComPtr<IUnknown> options;
    HRESULT hr = app ? app->create_Options(&options, owner) : E_FAIL;
    if (SUCCEEDED(hr) && !options) hr = E_FAIL;
    ComPtr<IVersionManager> manager;
    if (SUCCEEDED(hr)) hr = call_CreateObject(IID_IVersionManager, com::void_pp(&manager), options.Get());
    return FAILED(hr) ? hr : manager->get_LocalVersions(out);
}

HRESULT show_AboutDialog(IUnknown*, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IHelpTarget> help;
    if (other) other->QueryInterface(IID_PPV_ARGS(&help));
    CAboutDlg dialog(help.Get(), context, parent);
    dialog.DoModal();
    return S_OK;
}
