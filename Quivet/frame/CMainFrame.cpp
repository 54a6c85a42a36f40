#include "Quivet/frame/CMainFrame.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/choicebk.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <functional>

#include "Panelnub/PanelnubCtrl.h"
#include "Quivet/RegisteredMessages.h"
#include "Quivet/app/AppCommands.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/frame/CPanelnubBar.h"
#include "Quivet/frame/FrameStatusBar.h"
#include "Quivet/frame/FrameTables.h"
#include "Quivet/frame/SkinArt.h"
#include "Quivet/frame/Skins.h"
#include "Quivet/frame/ToolbarButtons.h"
#include "Quivet/frame/XInnerFrame.h"
#include "Quivet/res/MainResources.h"
#include "Quivet/services/CServiceObject.h"
#include "Quivet/toolbars/CUserToolbars.h"
#include "Quivet/views/CCommandRelayDlg.h"
#include "Quivet/views/CObjectView.h"
#include "Quivet/views/CPluginBar.h"
#include "TavCommon/connections/AdviseList.h"
#include "appcontext/CAppContext.h"
#include "model/IEditDialog.h"
#include "model/IFamilyTree.h"
#include "model/IMenuSink.h"
#include "model/IOptions.h"
#include "model/IPerson.h"
#include "platform/com/classes.h"
#include "platform/com/guid.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/dialogs/FadeWindow.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/menus/AccelTable.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/ui/menus/WxMenus.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace quivet {

namespace {

CMainFrame* g_frame = nullptr;

// The main window's fade when the program closes.
constexpr int kFadeMs = 500;
constexpr int kFadeStartAlpha = 255;
// Where the bars' docking layout is kept between runs.
constexpr const char16_t* kLayoutSection = u"Workspace";
constexpr const char16_t* kLayoutValue = u"Layout";
constexpr const char16_t* kMaximizedValue = u"Maximized";
constexpr IID kBaseListener = com::make_guid("A35FB802-933A-406A-9052-9AA3551E1977");
// The size a dialog bar is made with: a bar at the top or bottom may always be as deep as that.
const wxSize kBarSize(200, 200);
// The least a dialog bar gets in a crowded dock; what its dialog wants beyond that scrolls.
const wxSize kLeastBar(120, 80);
constexpr GUID kAgentServer = com::make_guid("D45FD2FC-5C6E-11D1-9EC1-00C04FD7081F");
constexpr IID kAgentFace = com::make_guid("48D12BA0-5B77-11D1-9EC1-00C04FD7081F");
constexpr IID kAgentCharacterFace = com::make_guid("98BBE491-2EED-11D1-ACAC-00C04FD97575");

wxString to_Wx(const char16_t* text) {
    return text ? wxString::FromUTF8(text::to_Utf8(text)) : wxString();
}

// The stop of the application's own commands on a frame's route.
class MapRoute final : public ui::ICommandRoute {
public:
    explicit MapRoute(const ui::CommandMap* map) : map_(map) {}
    bool OnCmdMsg(UINT id, ui::CmdUI* query) override {
        if (!map_) return false;
        return query ? map_->update(id, *query) : map_->execute(id);
    }
    bool has_Handler(UINT id) override { return map_ && map_->has_Handler(id); }

private:
    const ui::CommandMap* map_;
};

// The last stop: the relay dialog, for the commands of its range that no stop before it answers.
class RelayStop final : public ui::ICommandRoute {
public:
    // The relay and the stops before it; a route asked again meanwhile gives the same stops.
    void set(CCommandRelayDlg* relay, std::vector<ui::ICommandRoute*> before) {
        relay_ = relay;
        before_ = std::move(before);
    }
    bool OnCmdMsg(UINT id, ui::CmdUI* query) override { return !claimed(id) && relay_->OnCmdMsg(id, query); }
    bool has_Handler(UINT id) override { return !claimed(id) && relay_->has_Handler(id); }

private:
    bool claimed(UINT id) const {
        return std::any_of(before_.begin(), before_.end(),
                           [id](ui::ICommandRoute* stop) { return stop->has_Handler(id); });
    }
    CCommandRelayDlg* relay_ = nullptr;
    std::vector<ui::ICommandRoute*> before_;
};

// Files dropped on the frame open as documents.
class FrameFileDrop final : public wxFileDropTarget {
public:
    explicit FrameFileDrop(CMainFrame* frame) : frame_(frame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        std::vector<std::u16string> paths;
        for (const wxString& file : files)
            paths.push_back(text::from_Utf8(file.utf8_string()));
        return SUCCEEDED(frame_->open_DroppedFiles(paths));
    }

private:
    CMainFrame* frame_;
};

// The toolbars wrap into rows as they fit a window of the frame's first size.
int toolbar_Row(size_t index) {
    return index < 3 ? 1 : index < 5 ? 2 : 3;
}

// Makes sure the Panelnub control class is known: its library registers the class while it loads.
void load_ControlLibrary() {
    if (ui::ControlClasses::instance().find(kPanelnubClsid)) return;
    static HMODULE library = LoadLibraryW(u"Panelnub.dll");
    if (!library) TAV_LOG_WARN(doc_Logger(), "The Panelnub control library is missing: the bars stay empty");
}

}  // namespace

CMainFrame* main_Frame() {
    return g_frame;
}

CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title)
    : ui::ThemeAttributes<ui::ThawedUpdate<wxDocParentFrameAny<wxFrame>>>(
          manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1100, 780)),
      programName_(title) {
    attach(this);
    enable_CommandUI();
    enable_KeyChain();
    aui_.SetManagedWindow(this);
    g_frame = this;
    inner_ = ComPtr<XInnerFrame>(new XInnerFrame(this));
    add_Commands();
}

void CMainFrame::set_Application(const ui::CommandMap* commands, const AppCommandState* state) {
    appCommands_ = commands;
    appState_ = state;
    if (state && state->skin != skin_) apply_Skin(state->skin);
}

CMainFrame::~CMainFrame() {
    // wx tells the window's end only after this object is gone.
    tear_Down();
    if (g_frame == this) g_frame = nullptr;
    aui_.UnInit();
    // The document manager may be gone already (the application ends it before deleting windows); the
    // children's last events must not reach it through the frame.
    m_docManager = nullptr;
    // The windows go first: the bars' and pages' objects must not pull their panels out of the notebook
    // and the docking panes.
    DestroyChildren();
}

wxString CMainFrame::translated(UINT id) const {
    return to_Wx(load_String(id));
}

bool CMainFrame::create_Frame() {
    register_Messages();
    link_MainMenus();
    link_FrameTemplates();
    load_ControlLibrary();

    menus_[0] = ui::LoadMenu(nullptr, kFrameMenu);
    menus_[1] = ui::LoadMenu(nullptr, kDocumentMenu);
    if (!menus_[0] || !menus_[1]) return false;
    prepare_Menus();
    translate_Menu(menus_[0]);
    translate_Menu(menus_[1]);

    common::CreateAdviseList(barConnections_.ReleaseAndGetAddressOf());
    quivet::get_Services().set_Frame(this);

    tabs_ = new ui::ThawedUpdate<wxAuiNotebook>(
        this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
        wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS);
    aui_.AddPane(tabs_, wxAuiPaneInfo().Name("pages").CenterPane().PaneBorder(false));
    tabs_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CMainFrame::on_PageChanged, this);

    if (!create_Toolbars()) return false;
    add_ToolbarContextMenus();
    create_UserToolbars();
    prepare_UserMenus();
    // The menu bar is made once the toolbars have registered their images, so its items show them.
    reset_Keys(false);
    CreateStatusBar(4);
    const int widths[] = {-1, 60, 60, 60};
    GetStatusBar()->SetStatusWidths(4, widths);
    if (!create_DlgBars()) return false;
    create_CaptionBar();
    create_NavigationBar();
    set_MenuFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    restore_Layout();

    // The inner frame passes the mode on to its panes; none of them can refuse it in a way the start could
    // act on.
    (void)inner_->set_Mode(1);
    check_Display();
    relay_ = std::make_unique<CCommandRelayDlg>();
    if (!relay_->Create(kCommandRelayTemplate, hwnd())) return false;
    relay_->wx()->Hide();

    agentOn_ = registry::GetProfileIntW(u"Main", u"Agent", 1) != 0;
    enable_FileDrop(true);
    apply_Skin(appState_ ? appState_->skin : 0);
    wxEvtHandler::Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::on_Close, this);
    wxEvtHandler::Bind(wxEVT_IDLE, &CMainFrame::on_Idle, this);
    // The least depth of the bars at the top and bottom follows the window's height.
    wxEvtHandler::Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (fitted_) unfitted_ = (1u << kBarCount) - 1;
    });
    on_registered(u"CMainFrame::showBar",
                  [this](WPARAM w, LPARAM l) -> LRESULT { return show_DlgBar(static_cast<int>(w), l != 0); });
    on_registered(u"CMainFrame::contextMenu", [this](WPARAM, LPARAM l) -> LRESULT {
        auto* request = reinterpret_cast<ContextMenuRequest*>(l);
        if (!request) return E_POINTER;
        return show_ContextMenu(static_cast<HMENU>(request->menu), POINT{request->x, request->y},
                                request->target);
    });
    on_registered(u"CMainFrame::msgUpdate", [this](WPARAM, LPARAM) -> LRESULT { return on_UpdateMessage(); });
    fit_Panes();
    return true;
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) {
    auto* bar = new CFrameStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

void CMainFrame::fit_Panes() {
    // The caption and navigation bars are as large as their contents want; the toolkit knows their sizes
    // only once the windows are made and again once they show.
    // A page's dialog measures itself only once shown: every level below the pane is asked again.
    std::function<void(wxWindow*)> invalidate = [&invalidate](wxWindow* window) {
        for (wxWindow* child : window->GetChildren())
            invalidate(child);
        window->InvalidateBestSize();
    };
    for (wxWindow* pane : {caption_, navigation_}) {
        invalidate(pane);
        const wxSize best = pane->GetBestSize();
        wxAuiPaneInfo& info = aui_.GetPane(pane);
        info.BestSize(best).MinSize(pane == caption_ ? wxSize(100, best.y) : best);
        if (pane == caption_) info.MaxSize(wxSize(-1, best.y));
    }
    for (int index = 0; index < kBarCount; ++index)
        fit_Bar(index);
    aui_.update_Layout();
}

bool CMainFrame::fit_Bar(int index) {
    // A dialog bar is at least as large as its dialog wants; what it wants may change with what it shows.
    CPanelnubBar* fitted = bar(index);
    const wxSize best = fitted ? fitted->fit_Dialog() : wxDefaultSize;
    if (best == wxDefaultSize) return false;
    wxScrolledWindow* pane = fitted->pane();
    fitted->wx()->SetMinSize(best);
    pane->FitInside();
    pane->Layout();
    // The bar keeps its least size inside its pane, which scrolls it when the dock has less room: the bars
    // of a dock share its length by what they want.
    wxAuiPaneInfo& info = aui_.GetPane(pane);
    const bool across = info.dock_direction == wxAUI_DOCK_TOP || info.dock_direction == wxAUI_DOCK_BOTTOM;
    const int need = across ? best.x : best.y;
    // A bar at the top or bottom is as deep as its dialog wants, but no deeper than it was made or than a
    // quarter of the window's height, whichever is more, and keeps no more than that quarter as its least
    // depth: the rest scrolls, so that the help and tip bars do not take half of a smaller window, where
    // their texts wrap deeper. Its depth follows the window, so it is set anew each time. Along the dock it
    // may get less.
    const int quarter = GetClientSize().y / 4;
    const int depth = across ? std::min(best.y, std::max(kBarSize.y, quarter)) : best.y;
    const wxSize least(
        across ? std::min(best.x, kLeastBar.x) : best.x,
        across ? std::min(best.y, std::max(kLeastBar.y, quarter)) : std::min(best.y, kLeastBar.y));
    const wxSize wanted(std::max(best.x, info.best_size.x),
                        across ? depth : std::max(depth, info.best_size.y));
    if (info.min_size == least && info.dock_proportion == need && info.best_size == wanted) return false;
    info.MinSize(least).BestSize(wanted);
    info.dock_proportion = need;
    return true;
}

void CMainFrame::reset_Keys(bool document) {
    auto keys = ui::AccelTable::load(nullptr, kFrameMenu);
    auto shared = std::make_shared<const ui::AccelTable>(keys ? *keys : ui::AccelTable());
    ui::set_FrameMenu(this, menus_[document ? 1 : 0], shared);
}

bool CMainFrame::create_Toolbars() {
    for (size_t index = 0; index < kToolbars.size(); ++index) {
        const ToolbarRow& row = kToolbars[index];
        wxAuiToolBar* bar = make_Toolbar(this, row.resourceId);
        if (!bar) return false;
        bar->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, [this, bar](wxAuiToolBarEvent& event) {
            if (!event.IsDropDownClicked()) {
                event.Skip();
                return;
            }
            show_ToolbarMenu(bar, ui::WxIds::to_Control(event.GetId()));
        });
        toolbars_[index] = bar;
        wxString title = translated(static_cast<UINT>(row.resourceId));
        aui_.AddPane(bar, wxAuiPaneInfo()
                              .Name(wxString::Format("toolbar%d", static_cast<int>(index)))
                              .Caption(title)
                              .ToolbarPane()
                              .Top()
                              .Row(toolbar_Row(index))
                              .Position(static_cast<int>(index)));
    }
    add_MenuImages();
    return true;
}

bool CMainFrame::create_DlgBars() {
    IUnknown* services = static_cast<IHostServices*>(&quivet::get_Services());
    for (size_t index = 0; index < kDlgBars.size(); ++index) {
        const DlgBarRow& row = kDlgBars[index];
        auto bar = std::make_unique<CPanelnubBar>(row.kind, row.titleId, services);
        if (!bar->create_Bar(hwnd())) return false;
        bars_[index] = std::move(bar);
        dock_Pane(bars_[index]->pane(), static_cast<int>(index));
        if (IUnknown* hosted = bars_[index]->hosted(); hosted && barConnections_) {
            IUnknown* sink = static_cast<IBabel*>(inner_.Get());
            for (REFIID iid : {com::iid_of<IMessageEvents>, com::iid_of<IBusyEvents>, kBaseListener})
                barConnections_->advise(hosted, sink, iid);
        }
    }
    // The busy bar's dialog takes the progress; until it exists the bar stays empty.
    if (IUnknown* busy = bars_[kBusyBar]->hosted())
        busy->QueryInterface(IID_PPV_ARGS(busySink_.ReleaseAndGetAddressOf()));
    return true;
}

void CMainFrame::dock_Pane(wxWindow* window, int index) {
    const DlgBarRow& row = kDlgBars[static_cast<size_t>(index)];
    wxAuiPaneInfo info;
    info.Name(wxString::Format("bar%d", index))
        .Caption(translated(static_cast<UINT>(row.titleId)))
        .BestSize(kBarSize)
        .FloatingSize(kBarSize)
        .MinSize(kLeastBar)
        .Show(row.visible);
    if (!row.anySide) info.TopDockable(false).BottomDockable(false);
    Dock dock = row.dock;
    int layer = 0, position = 0;
    if (row.beside >= 0) {
        // Beside another bar: its dock, layer and row, the next place.
        const wxAuiPaneInfo& other = aui_.GetPane(bars_[static_cast<size_t>(row.beside)]->pane());
        dock = kDlgBars[static_cast<size_t>(row.beside)].dock;
        layer = other.dock_layer;
        position = other.dock_pos + 1;
    }
    switch (dock) {
        case Dock::Top:
            info.Top();
            break;
        case Dock::Left:
            info.Left();
            break;
        case Dock::Right:
            info.Right();
            break;
        case Dock::Bottom:
            info.Bottom();
            break;
    }
    info.Layer(layer).Row(0).Position(position);
    aui_.AddPane(window, info);
}

void CMainFrame::create_CaptionBar() {
    auto* panel = new wxPanel(this, ui::WxIds::to_Wx(16661));
    captionText_ = new wxStaticText(panel, wxID_ANY, translated(kTextProductName));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(captionText_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    panel->SetSizer(sizer);
    captionText_->InvalidateBestSize();
    const int height = captionText_->GetBestSize().y + 8;
    caption_ = panel;
    aui_.AddPane(panel, wxAuiPaneInfo()
                            .Name("caption")
                            .Top()
                            .Layer(0)
                            .Row(0)
                            .CaptionVisible(false)
                            .Gripper(false)
                            .Dockable(false)
                            .Floatable(false)
                            .BestSize(wxSize(400, height))
                            .MinSize(wxSize(100, height)));
}

void CMainFrame::create_NavigationBar() {
    auto* panel = new wxPanel(this, wxID_ANY);
    auto* book = new wxChoicebook(panel, wxID_ANY);
    for (const NavigationPage& page : kNavigationPages) {
        auto* buttons = new wxPanel(book);
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (int command : page.commands) {
            if (command == 0) break;
            wxString label = button_Tip(static_cast<UINT>(command));
            auto* button = new wxButton(buttons, ui::WxIds::to_Wx(command), label.empty() ? " " : label);
            if (const wxBitmapBundle image = ui::LoadIcon(nullptr, command, kNavigationIconSize);
                image.IsOk()) {
                button->SetBitmap(image);
                button->SetBitmapPosition(wxTOP);
            }
            column->Add(button, 0, wxEXPAND | wxALL, 2);
        }
        buttons->SetSizer(column);
        book->AddPage(buttons, translated(static_cast<UINT>(page.titleId)));
    }
    // The fourth page is the plug-in bar, hosting the plug-in pane.
    page_ = std::make_unique<CPluginBar>();
    if (page_->Create(kPluginBarTemplate, ui::hwnd_Of(book)))
        book->AddPage(page_->wx(), translated(kNavigationDialogTitle));
    else
        page_.reset();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(book, 1, wxEXPAND);
    panel->SetSizer(sizer);
    navigation_ = panel;
    aui_.AddPane(panel,
                 wxAuiPaneInfo().Name("navigation").Left().Layer(1).BestSize(128, 300).Caption(wxString()));
}

IUnknown* CMainFrame::page_Dialog() const {
    return page_ ? page_->hosted() : nullptr;
}

CPanelnubBar* CMainFrame::bar(int index) const {
    if (index < 0 || index >= kBarCount) return nullptr;
    return bars_[static_cast<size_t>(index)].get();
}

bool CMainFrame::is_BarShown(int index) {
    CPanelnubBar* shown = bar(index);
    return shown && shown->pane() && aui_.GetPane(shown->pane()).IsShown();
}

HWND CMainFrame::inner_Window() const {
    return relay_ ? relay_->hwnd() : nullptr;
}

void CMainFrame::update_Menu() {
    const bool documents = !m_docManager->GetDocumentsVector().empty();
    if (documents == hasDocuments_) return;
    hasDocuments_ = documents;
    reset_Keys(documents);
    // Without a document the tasks bar offers the frame's menu.
    if (!documents) fire_MainMenu();
}

std::vector<ui::ICommandRoute*> CMainFrame::command_Route() {
    static MapRoute application(nullptr);
    static RelayStop relay;
    std::vector<ui::ICommandRoute*> route;
    wxView* view = m_docManager ? m_docManager->GetCurrentView() : nullptr;
    if (auto* stop = dynamic_cast<ui::ICommandRoute*>(view)) route.push_back(stop);
    if (wxDocument* document = m_docManager ? m_docManager->GetCurrentDocument() : nullptr)
        if (auto* stop = dynamic_cast<ui::ICommandRoute*>(document)) route.push_back(stop);
    route.push_back(this);
    application = MapRoute(appCommands_);
    route.push_back(&application);
    // The active view's command target gets what is left of the relay's range.
    if (relay_) {
        auto* target = dynamic_cast<ICommandTarget*>(view);
        relay_->set_Target(target);
        if (target) {
            relay.set(relay_.get(), route);
            route.push_back(&relay);
        }
    }
    return route;
}

void CMainFrame::release_View(ICommandTarget* view) {
    if (relay_ && relay_->target() == view) relay_->set_Target(nullptr);
}

namespace {

void update_Items(CMainFrame& frame, HMENU menu) {
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            update_Items(frame, sub);
            continue;
        }
        const UINT id = ui::GetMenuItemID(menu, pos);
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        const ui::CmdUI state = frame.command_State(id);
        ui::EnableMenuItem(menu, static_cast<UINT>(pos),
                           MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        if (state.checkSet)
            ui::CheckMenuItem(menu, static_cast<UINT>(pos),
                              MF_BYPOSITION | (state.check ? MF_CHECKED : MF_UNCHECKED));
    }
}

}  // namespace

void CMainFrame::DoMenuUpdates(wxMenu*) {
    if (HMENU menu = current_Menu()) update_Items(*this, menu);
}

void CMainFrame::OnTimer(UINT_PTR id) {
    if (id != kBusyTimer) return;
    KillTimer(kBusyTimer);
    busyTimer_ = 0;
    show_DlgBar(kBusyBar, true);
}

void CMainFrame::on_Close(wxCloseEvent& event) {
    save_Layout();
    // The bars and the navigation page stop reporting before the documents close.
    if (barConnections_) barConnections_->clear();
    if (pageConnections_) pageConnections_->clear();
    // Every modified document is offered for saving; when the program may close, the window fades out.
    if (m_docManager && !m_docManager->Clear(!event.CanVeto())) {
        event.Veto();
        return;
    }
    ui::fade_Window(this, kFadeMs, kFadeStartAlpha);
    // The program ends with its main window: the windows beside it (help, preview, SoundEx, a dialog that
    // was never closed, shown or not) go with it, or the process would stay without a window to end it.
    for (wxWindow* other : wxTopLevelWindows)
        if (other != this && !other->IsBeingDeleted()) other->Destroy();
    event.Skip();
}

void CMainFrame::OnDestroy() {
    tear_Down();
}

void CMainFrame::tear_Down() {
    if (tornDown_) return;
    tornDown_ = true;
    if (busyTimer_) KillTimer(kBusyTimer);
    busyTimer_ = 0;
    busySink_.Reset();
    release_Agent();
    enable_FileDrop(false);
    if (barConnections_) barConnections_->clear();
    barConnections_.Reset();
    pageConnections_.Reset();
    contextTarget_.Reset();
    if (relay_) relay_->set_Target(nullptr);
    quivet::get_Services().set_Frame(nullptr);
    if (inner_) inner_->detach();
    for (HMENU& menu : menus_) {
        if (menu) ui::DestroyMenu(menu);
        menu = nullptr;
    }
}

void CMainFrame::on_Idle(wxIdleEvent& event) {
    event.Skip();
    if (!fitted_ && IsShown()) {
        fitted_ = true;
        fit_Panes();
        // The fitted bars may have grown the window past the screen's edge.
        if (!IsMaximized() && !IsFullScreen()) keep_OnDisplay();
    }
    update_Menu();
    if (appState_ && appState_->skin != skin_) apply_Skin(appState_->skin);
    // A hosted dialog's contents change after it was made (a file opens, a list fills): its bar is fitted
    // again and the dock laid out anew. Not while a long task pumps the messages (a file being read asks
    // for a cancel after every record), nor before the program's loop runs, where only such pumps come:
    // measuring every bar's lists at each pump costs more than the read. The loop's next idle fits them.
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop || loop->IsYielding()) return;
    for (int index = 0; index < kBarCount; ++index)
        if (is_BarShown(index) && bars_[static_cast<size_t>(index)]->wants_Fitting())
            unfitted_ |= 1u << index;
    if (unfitted_) {
        bool changed = false;
        for (int index = 0; index < kBarCount; ++index)
            if (unfitted_ & (1u << index)) changed = fit_Bar(index) || changed;
        // Fitted when a pass changed nothing.
        if (changed)
            aui_.update_Layout();
        else
            unfitted_ = 0;
    }
}

void CMainFrame::on_PageChanged(wxAuiNotebookEvent& event) {
    event.Skip();
    int selected = event.GetSelection();
    if (selected == wxNOT_FOUND) return;
    wxWindow* page = tabs_->GetPage(static_cast<size_t>(selected));
    for (wxDocument* document : m_docManager->GetDocumentsVector())
        for (wxView* view : document->GetViewsVector())
            if (view->GetFrame() == page) view->Activate(true);
}

wxBookCtrlBase* CMainFrame::page_Book() const {
    return tabs_;
}

void CMainFrame::show_DocumentTitle(const wxString& title) {
    SetTitle(title.empty() ? programName_ : title + " - " + programName_);
}

void CMainFrame::apply_Skin(int id) {
    Skin look = skin_For(id);
    skin_ = id;
    // The own looks' art first: the colours go onto the art in use.
    apply_SkinArt(id, aui_, toolbars_.data(), kToolbarCount, tabs_);
    if (userBars_) userBars_->take_Art(toolbars_[0]);
    quivet::apply_Skin(aui_, look);
    for (auto& shown : bars_)
        if (shown) shown->set_Face(look.face);
    if (caption_) caption_->SetBackgroundColour(look.face);
    if (captionText_) captionText_->SetForegroundColour(look.text);
    Refresh();
}

void CMainFrame::forget_Layout() {
    registry::WriteProfileStringW(kLayoutSection, nullptr, nullptr);
    keepLayout_ = false;
}

void CMainFrame::save_Layout() {
    if (!keepLayout_) return;
    const std::u16string layout = text::from_Utf8(aui_.SavePerspective().utf8_string());
    registry::WriteProfileStringW(kLayoutSection, kLayoutValue, layout.c_str());
    registry::WriteProfileIntW(kLayoutSection, kMaximizedValue, IsMaximized() ? 1 : 0);
}

void CMainFrame::restore_WindowState() {
    if (registry::GetProfileIntW(kLayoutSection, kMaximizedValue, 0) != 0) {
        Maximize(true);
        return;
    }
    keep_OnDisplay();
    // Placed by the program, in the middle of its screen: a window manager's own place for a window this
    // large may leave part of it off the screen.
    if (!IsShown()) CentreOnScreen();
}

void CMainFrame::keep_OnDisplay() {
    // A window larger than the screen's free area (its bars measured over a large file) would be placed
    // partly off it: it gets at most that area, and its place inside it.
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(static_cast<unsigned>(index == wxNOT_FOUND ? 0 : index)).GetClientArea();
    if (area.IsEmpty()) return;
    wxRect rect = GetRect();
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height);
    if (rect != GetRect()) SetSize(rect);
}

bool CMainFrame::restore_Layout() {
    const std::u16string layout = registry::GetProfileStringW(kLayoutSection, kLayoutValue, u"");
    if (layout.empty() || !aui_.LoadPerspective(wxString::FromUTF8(text::to_Utf8(layout)), false))
        return false;
    // The stored captions are those of the language of their run.
    for (size_t index = 0; index < bars_.size(); ++index)
        if (bars_[index]) aui_.GetPane(bars_[index]->pane()).Caption(translated(kDlgBars[index].titleId));
    for (size_t index = 0; index < toolbars_.size(); ++index)
        aui_.GetPane(toolbars_[index]).Caption(translated(static_cast<UINT>(kToolbars[index].resourceId)));
    aui_.GetPane(navigation_).Caption(wxString());
    aui_.GetPane(caption_).CaptionVisible(false);
    return true;
}

void CMainFrame::set_ScreenForTest(int width, int height, int bits) {
    screenWidth_ = width;
    screenHeight_ = height;
    screenBits_ = bits;
}

// ---- frame operations

HRESULT CMainFrame::connect_Events(IUnknown* object, REFIID iid) {
    if (!barConnections_) return E_FAIL;
    return barConnections_->advise(object, static_cast<IBabel*>(inner_.Get()), iid);
}

HRESULT CMainFrame::disconnect_Events(IUnknown* object) {
    return barConnections_ ? barConnections_->unadvise_All(object) : S_FALSE;
}

HRESULT CMainFrame::show_ToolBars(DWORD mask) {
    bool changed = false;
    for (int index = 0; index < kToolbarCount; ++index) {
        wxAuiPaneInfo& pane = aui_.GetPane(toolbars_[static_cast<size_t>(index)]);
        const bool shown = (mask & (1u << index)) != 0;
        if (!pane.IsOk() || pane.IsFloating() || pane.IsShown() == shown) continue;
        pane.Show(shown);
        changed = true;
    }
    // Every view that becomes active asks for its bars, mostly the ones on show: a layout lays out and
    // draws the whole window.
    if (changed) aui_.update_Layout();
    return S_OK;
}

HRESULT CMainFrame::clear_Person() {
    done_DlgBars();
    if (captionText_) captionText_->SetLabel(translated(kTextProductName));
    return set_StatusText(nullptr);
}

HRESULT CMainFrame::get_Services(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = static_cast<IHostServices*>(&quivet::get_Services());
    return S_OK;
}

HRESULT CMainFrame::query_Inner(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return inner_ ? inner_->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT CMainFrame::show_ContextMenu(HMENU menu, POINT at, IUnknown* target) {
    contextTarget_ = target;
    if (!ui::TrackPopupMenu(menu, TPM_LEFTALIGN, at.x, at.y, 0, hwnd(), nullptr)) return E_FAIL;
    return S_OK;
}

HRESULT CMainFrame::get_InnerFrame(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    return query_Inner(IID_IUnknown, reinterpret_cast<void**>(out));
}

HRESULT CMainFrame::get_DlgBar(int index, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IUnknown* hosted = nullptr;
    if (index >= 0 && index < kBarCount && bars_[static_cast<size_t>(index)])
        hosted = bars_[static_cast<size_t>(index)]->hosted();
    else if (index == 8)
        hosted = page_Dialog();
    if (!hosted) {
        tavlog::log_Failed(doc_Logger(), log_Context("CMainFrame::get_DlgBar"));
        return E_POINTER;
    }
    hosted->AddRef();
    *out = hosted;
    return S_OK;
}

HRESULT CMainFrame::done_DlgBars() {
    for (int index = 0; index < kBarCount; ++index) {
        ComPtr<IUnknown> hosted;
        HRESULT hr = get_DlgBar(index, &hosted);
        if (FAILED(hr)) continue;
        ComPtr<IEditDialog> edit;
        // A bar that keeps its objects shows them until it is given others.
        if (SUCCEEDED(hosted.As(&edit))) (void)edit->set_Objects(nullptr, nullptr);
    }
    return S_OK;
}

HRESULT CMainFrame::show_Options() {
    // Without the options library the command does nothing.
    CAppContext* context = get_AppContext();
    ComPtr<IUnknown> made;
    ComPtr<IOptions> options;
    if (!context ||
        FAILED(context->create_Options(&made, static_cast<IHostServices*>(&quivet::get_Services()))) ||
        !made || FAILED(made.As(&options)))
        return S_OK;
    // Its first operation: the settings of the program and of the frame's bars.
    return options->run_Wizard(ui::hwnd_Of(this), inner_ ? static_cast<IDlgBarHost*>(inner_.Get()) : nullptr);
}

bool CMainFrame::chosen_Person(LONG* id, const void** identity) const {
    if (!chosen_) return false;
    if (id) *id = chosenId_;
    if (identity) *identity = chosen_;
    return true;
}

HRESULT CMainFrame::show_Person(IUnknown* object) {
    if (!object) return E_INVALIDARG;
    // The person chosen last is the one the chart commands act on.
    ComPtr<IPerson> person;
    LONG id = 0;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person))) && person &&
        SUCCEEDED(person->get_Id(&id))) {
        chosenId_ = id;
        chosen_ = person.Get();
    }
    ComPtr<IStringable> named;
    const char16_t* text = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&named))) && SUCCEEDED(named->get_String(&text)) &&
        text) {
        if (captionText_) captionText_->SetLabel(to_Wx(text));
        Refresh();
        Speak(text);
    }
    for (int index = 0; index < kBarCount; ++index) {
        if (!kDlgBars[static_cast<size_t>(index)].visible || !is_BarShown(index)) continue;
        ComPtr<IUnknown> hosted;
        if (HRESULT hr = get_DlgBar(index, &hosted); FAILED(hr)) {
            tavlog::log_Failure(doc_Logger(), log_Context("CMainFrame::show_Person"), hr);
            continue;
        }
        ComPtr<IEditDialog> edit;
        // A bar that cannot show the object keeps what it showed; the other bars are served all the same.
        if (SUCCEEDED(hosted.As(&edit))) (void)edit->set_Objects(object, nullptr);
    }
    return S_OK;
}

HRESULT CMainFrame::set_StatusText(const char16_t* text) {
    if (wxStatusBar* status = GetStatusBar()) status->SetStatusText(to_Wx(text), 0);
    return S_OK;
}

HRESULT CMainFrame::show_Image(IUnknown* image, IUnknown* context) {
    if (!image) return S_OK;
    ComPtr<IUnknown> hosted;
    HRESULT hr = get_DlgBar(1, &hosted);
    ComPtr<IEditDialog> edit;
    if (SUCCEEDED(hr)) hr = hosted.As(&edit);
    return SUCCEEDED(hr) ? edit->set_Objects(image, context) : hr;
}

HRESULT CMainFrame::reset_Image() {
    ComPtr<IUnknown> hosted;
    HRESULT hr = get_DlgBar(1, &hosted);
    ComPtr<IEditDialog> edit;
    if (SUCCEEDED(hr)) hr = hosted.As(&edit);
    return SUCCEEDED(hr) ? edit->reset() : hr;
}

// The assistant: its server class is not installed here, so loading fails and every call says so.
HRESULT CMainFrame::load_Agent() {
    if (!agentOn_) return E_FAIL;
    ComPtr<IUnknown> server;
    HRESULT hr = CoCreateInstance(kAgentServer, nullptr, CLSCTX_ALL, kAgentFace,
                                  reinterpret_cast<void**>(server.GetAddressOf()));
    return FAILED(hr) ? hr : E_NOINTERFACE;
}

HRESULT CMainFrame::get_AgentObject(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != kAgentFace && iid != kAgentCharacterFace) return E_FAIL;
    // Loading fails without the assistant's server, so there is never an object to hand out.
    load_Agent();
    return E_FAIL;
}

HRESULT CMainFrame::release_Agent() {
    return S_OK;
}

HRESULT CMainFrame::Speak(const char16_t*) {
    HRESULT hr = load_Agent();
    return FAILED(hr) ? tavlog::log_Failure(doc_Logger(), log_Context("CMainFrame::Speak"), hr) : hr;
}

HRESULT CMainFrame::Think(const char16_t*) {
    HRESULT hr = load_Agent();
    return FAILED(hr) ? tavlog::log_Failure(doc_Logger(), log_Context("CMainFrame::Think"), hr) : hr;
}

HRESULT CMainFrame::Play(const char16_t*, bool) {
    HRESULT hr = load_Agent();
    return FAILED(hr) ? tavlog::log_Failure(doc_Logger(), log_Context("CMainFrame::Play"), hr) : hr;
}

HRESULT CMainFrame::enable_Agent(BYTE on) {
    agentOn_ = on != 0;
    registry::WriteProfileIntW(u"Main", u"Agent", agentOn_ ? 1 : 0);
    return agentOn_ ? load_Agent() : release_Agent();
}

HRESULT CMainFrame::toggle_DlgBar(int index) {
    return show_DlgBar(index, !is_BarShown(index));
}

HRESULT CMainFrame::show_DlgBar(int index, bool show) {
    CPanelnubBar* shown = bar(index);
    if (!shown || !shown->pane()) return E_INVALIDARG;
    wxAuiPaneInfo& pane = aui_.GetPane(shown->pane());
    if (pane.IsShown() == show) return S_OK;
    // The toolkit measures a dialog fully only once it shows: the bar is fitted again when idle.
    if (show) {
        fit_Bar(index);
        unfitted_ |= 1u << index;
    }
    pane.Show(show);
    aui_.update_Layout();
    return S_OK;
}

HRESULT CMainFrame::begin_Busy() {
    ++busy_;
    return S_OK;
}

HRESULT CMainFrame::end_Busy() {
    --busy_;
    return S_OK;
}

HRESULT CMainFrame::show_Busy(bool on) {
    if (busyTimer_) KillTimer(kBusyTimer);
    busyTimer_ = 0;
    if (on) {
        busyTimer_ = SetTimer(kBusyTimer, 500);
    } else {
        ui::PostMessage(hwnd(), registered().showBar, kBusyBar, 0);
        // What the work held the main thread over (a closed file dialog, the busy bar) is drawn again.
        Refresh();
    }
    if (SUCCEEDED(load_Agent())) Play(on ? u"Processing" : u"Acknowledge", true);
    return S_OK;
}

HRESULT CMainFrame::check_Display() {
    wxRect screen = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
    const int width = screenWidth_ ? screenWidth_ : screen.width;
    const int height = screenHeight_ ? screenHeight_ : screen.height;
    const int bits = screenBits_ ? screenBits_ : wxDisplayDepth();
    std::u16string message;
    if (width <= 800) show_DlgBar(3, false);
    if (width <= 640) {
        show_DlgBar(1, false);
        show_DlgBar(0, false);
        const char16_t* text = format_String(4196, width, height);
        if (text) message += text;
    }
    if (bits <= 8) {
        const char16_t* text = format_String(4197, 1 << bits);
        if (text) message += text;
    }
    show_DlgBar(kBusyBar, false);
    if (!message.empty()) {
        const char16_t* shown = format_String(4195, message.c_str());
        ui::MessageBoxW(hwnd(), shown ? shown : message.c_str(), load_String(kTextProductName), 0x30);
    }
    return S_OK;
}

HRESULT CMainFrame::get_Tree(IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* document = dynamic_cast<CQuivetDoc*>(m_docManager->GetCurrentDocument());
    if (!document) {
        tavlog::log_Failed(doc_Logger(), log_Context("CMainFrame::get_Tree"));
        return E_NOINTERFACE;
    }
    return document->get_Tree(out);
}

HRESULT CMainFrame::announce_Message(LONG, const char16_t*, LONG_PTR, LONG_PTR) {
    // Without the assistant there is nobody to announce to.
    return S_OK;
}

HRESULT CMainFrame::translate_Menu(HMENU menu) {
    return inner_ ? inner_->translate_Menu(menu) : E_FAIL;
}

HRESULT CMainFrame::FireOnMenu(IUnknown* menu) {
    ComPtr<IUnknown> tasks;
    HRESULT hr = get_DlgBar(6, &tasks);
    if (FAILED(hr)) return tavlog::log_Failure(doc_Logger(), log_Context("CMainFrame::FireOnMenu"), hr);
    ComPtr<IMenuSink> sink;
    if (FAILED(tasks.As(&sink))) {
        tavlog::log_Failed(doc_Logger(), log_Context("CMainFrame::FireOnMenu"));
        return E_NOINTERFACE;
    }
    return sink->on_Menu(menu);
}

HRESULT CMainFrame::set_MenuFont(const wxFont& font) {
    if (!font.IsOk()) return E_INVALIDARG;
    menuFont_ = font;
    if (wxStatusBar* status = GetStatusBar()) status->SetFont(font);
    if (navigation_) {
        std::function<void(wxWindow*)> buttons = [&](wxWindow* window) {
            for (wxWindow* child : window->GetChildren()) {
                if (dynamic_cast<wxButton*>(child)) child->SetFont(font);
                buttons(child);
            }
        };
        buttons(navigation_);
    }
    if (captionText_) {
        wxFont caption = font;
        caption.SetFractionalPointSize(font.GetFractionalPointSize() * 3 / 2);
        captionText_->SetFont(caption);
    }
    if (fitted_) fit_Panes();
    return S_OK;
}

HRESULT CMainFrame::enable_FileDrop(bool on) {
    if (on == dropsOn_) return S_OK;
    SetDropTarget(on ? new FrameFileDrop(this) : nullptr);
    dropsOn_ = on;
    return S_OK;
}

HRESULT CMainFrame::open_DroppedFiles(const std::vector<std::u16string>& paths) {
    // A modal window has the frame disabled: no drops then.
    if (!IsEnabled()) return E_FAIL;
    for (const std::u16string& path : paths)
        m_docManager->CreateDocument(wxString::FromUTF8(text::to_Utf8(path)), wxDOC_SILENT);
    return S_OK;
}

}  // namespace quivet
