/*
 * Ties the viewer's window to its document, view, commands and filter host. create() builds the
 * parts in a fixed order, and from then on control arrives through wx events, through the command
 * route or through the messages in WindowProc. The close box and the Exit command meet in exit(),
 * which may ask and then calls quit(); message 1025 goes straight to quit(). OnDestroy() reports
 * the end, and running_ lets that report happen once although several paths lead there. The
 * plug-in menus wait until their popup is first opened, since get_Host() has to load a library and
 * may have to search for plug-ins.
 */
#include "viewers/frame/CImgMainFrame.h"

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/menus/AccelTable.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/WxMenus.h"
#include "platform/win/module.h"
#include "viewers/dialogs/ViewerAboutDlg.h"
#include "viewers/frame/CommandIds.h"
#include "viewers/frame/CommandTexts.h"
#include "viewers/module/ViewerModule.h"
#include "viewers/view/CLumiskView.h"

namespace viewers {

namespace {

// The tool bar's buttons, 0 a separator.
constexpr UINT kToolbarButtons[] = {
    kExit, 0,      kNew,  kOpen, kSave, 0,       kScan,    kPrintPreview, kPrint, 0,     kCut,
    kCopy, kPaste, kUndo, kRedo, 0,     kZoomIn, kZoomOut, kActualSize,   0,      kCrop, kRotateClockwise,
    0,     kAbout};
// The plug-ins popup and the help popup in the menu bar.
constexpr int kPluginsPopup = 3, kHelpPopup = 5;

// Null without a frame or a menu bar, or when the bar has too few popups, so callers can compare
// the result directly.
wxMenu* menu_Of(wxFrame* frame, int position) {
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    return bar && position < int(bar->GetMenuCount()) ? bar->GetMenu(position) : nullptr;
}

}  // namespace

// Exit and About belong to the frame's own command target, page setup to the document's target,
// which command_Route() places ahead of the frame.
CImgMainFrame::CImgMainFrame() {
    commands().on(kExit, [this] { exit(); });
    commands().on(kAbout, [this] { show_ViewerAbout(hwnd()); });
    documentCommands_.commands().on(kPrintSetup, [this] {
        wxPageSetupDialog dialog(frame());
        dialog.ShowModal();
    });
}

// OnDestroy() runs before the wx window goes, so the ended call still comes if nobody has quit;
// after quit() it returns at once because running_ is false. The menu handle is owned here and is
// released last.
CImgMainFrame::~CImgMainFrame() {
    if (wxFrame* window = frame()) {
        OnDestroy();
        window->Destroy();
    }
    if (menu_) ui::DestroyMenu(menu_);
}

// The cast holds because create() attaches a wxFrame. Callers check for null where the window may
// be gone.
wxFrame* CImgMainFrame::frame() const {
    return static_cast<wxFrame*>(wx());
}

bool CImgMainFrame::create() {
    auto* window = new wxFrame(nullptr, wxID_ANY, "Lumisk", wxDefaultPosition, wxSize(800, 600));
    attach(window, {});
    enable_CommandUI();
    enable_KeyChain();
    running_ = true;
    create_Bars();
    // The texts are put into the menu before set_FrameMenu() hands it to the window. Without a
    // menu resource the window still opens, and fill_PluginMenus() then does nothing; without an
    // accelerator table a null pointer is passed.
    menu_ = ui::LoadMenu(win::this_Module(), kFrameResource);
    if (menu_) {
        prepare_Menu(menu_);
        auto keys = ui::AccelTable::load(win::this_Module(), kFrameResource);
        ui::set_FrameMenu(window, menu_, keys ? std::make_shared<const ui::AccelTable>(*keys) : nullptr);
    }
    view_ = std::make_unique<CLumiskView>(*this, document_);
    view_->create(window);
    // Registered before on_NewDocument(), so a path change made by that call already reaches the
    // title.
    document_.on_PathChanged([this](const std::u16string& path) { update_Title(path); });
    document_.on_NewDocument();
    window->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) { on_MenuOpen(e); });
    window->Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& e) { on_MenuHighlight(e); });
    window->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        // The close box asks like Exit; the window goes only through quit().
        if (e.CanVeto()) e.Veto();
        exit();
    });
    window->Show();
    return true;
}

// Needs the attached window. Ids go through WxIds::to_Wx() here, and on_MenuHighlight() turns them
// back with to_Control().
void CImgMainFrame::create_Bars() {
    wxFrame* window = frame();
    wxToolBar* tools = window->CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL, ui::WxIds::to_Wx(kToolBar));
    for (UINT id : kToolbarButtons) {
        if (id == 0) {
            tools->AddSeparator();
            continue;
        }
        wxBitmapBundle image = ui::CommandImages::instance().find(int(id));
        // A command without a picture gets wx's missing-image bitmap, so its button remains
        // visible.
        if (!image.IsOk()) image = wxArtProvider::GetBitmapBundle(wxART_MISSING_IMAGE, wxART_TOOLBAR);
        tools->AddTool(ui::WxIds::to_Wx(int(id)), wxEmptyString, image, ui::to_Wx(tool_Tip(load_String(id))));
    }
    tools->Realize();
    wxStatusBar* status = window->CreateStatusBar(4, wxSTB_DEFAULT_STYLE, ui::WxIds::to_Wx(kStatusBar));
    // A negative width takes the space left over: at 800 pixels the first field gets roughly 650,
    // the other three 50 each.
    const int widths[] = {-1, 50, 50, 50};
    status->SetStatusWidths(4, widths);
}

// The qualified name is needed: a plain prepare_Menu(menu) would find this method again and
// recurse without end.
void CImgMainFrame::prepare_Menu(HMENU menu) {
    viewers::prepare_Menu(menu);
}

void CImgMainFrame::update_Title(const std::u16string& path) {
    if (wxFrame* window = frame()) window->SetTitle(ui::to_Wx(path) + " - Lumisk");
}

// The order is the precedence: the view, then the document commands, then the frame. The view is
// left out until create() has made it.
std::vector<ui::ICommandRoute*> CImgMainFrame::command_Route() {
    std::vector<ICommandRoute*> route;
    if (view_) route.push_back(view_.get());
    route.push_back(&documentCommands_);
    route.push_back(this);
    return route;
}

// Ids of 0 or below stand for no command and clear the first status field.
void CImgMainFrame::on_MenuHighlight(wxMenuEvent& event) {
    if (wxFrame* window = frame(); window && window->GetStatusBar()) {
        const int id = ui::WxIds::to_Control(event.GetMenuId());
        window->SetStatusText(id > 0 ? ui::to_Wx(status_Prompt(load_String(UINT(id)))) : wxString());
    }
}

// Skip() lets other handlers see the event too. A host that is already held also stops the
// filling, so a search that found no plug-ins is not repeated each time the popup opens.
void CImgMainFrame::on_MenuOpen(wxMenuEvent& event) {
    event.Skip();
    wxMenu* opened = event.GetMenu();
    if (!opened || opened != menu_Of(frame(), kPluginsPopup) || pluginMenus_ || host_) return;
    fill_PluginMenus();
}

// Apply commands start at kFirstPlugin and the About commands follow them: with 3 plug-ins, 1124
// to 1126 apply and 1127 is the first About number.
void CImgMainFrame::fill_PluginMenus() {
    if (pluginMenus_ || host_ || !menu_) return;
    wxBusyCursor wait;
    ComPtr<IImageFilterHost> host;
    host.Attach(get_Host(ui::GetSubMenu(menu_, kPluginsPopup), kFirstPlugin));
    if (host) {
        const int count = host->get_PluginCount();
        // Gives up the local reference first; get_Host() then drops host_ and creates the second
        // host.
        host.Reset();
        // A fresh host fills the help popup with the same plug-ins' About commands.
        ComPtr<IImageFilterHost> about;
        about.Attach(get_Host(ui::GetSubMenu(menu_, kHelpPopup), kFirstPlugin + UINT(count)));
        pluginMenus_ = true;
    }
}

// With a menu the held host is always replaced; without one it is reused. The caller owns the
// returned reference and must release it or attach it to a ComPtr, as fill_PluginMenus() does.
IImageFilterHost* CImgMainFrame::get_Host(HMENU menu, UINT firstCommand) {
    // The temporary ComPtr adds a reference and Detach() passes that one to the caller, while
    // host_ keeps its own.
    if (host_ && !menu) return ComPtr<IImageFilterHost>(host_).Detach();
    if (hostFailed_) return nullptr;
    host_.Reset();
    if (!hostLibrary_)
        hostLibrary_ =
            std::make_unique<core::CFunctionLoader>(u"Addinyard.dll", "CreateHost", win::this_Module());
    auto create = hostLibrary_->get<CreateHostFunction>();
    // A failed creation is remembered in hostFailed_, so later calls return null without trying
    // the library again.
    if (!create || FAILED(create(host_.ReleaseAndGetAddressOf())) || !host_) {
        host_.Reset();
        hostFailed_ = true;
        return nullptr;
    }
    // The search runs only when the host reports no plug-ins yet. If it finds none the caller gets
    // null, but host_ stays set.
    if (host_->get_PluginCount() <= 0 && !host_->search_Plugins()) return nullptr;
    if (menu) {
        HMENU plugins = host_->fill_Menu(firstCommand);
        if (!plugins) return nullptr;
        ui::InsertMenuW(menu, 1, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(plugins),
                        string_Or(kPluginMenuCaption, u"Plugins").c_str());
    }
    return ComPtr<IImageFilterHost>(host_).Detach();
}

void CImgMainFrame::enable_Window(bool enable) {
    if (wxFrame* window = frame()) window->Enable(enable);
}

// Returns with the viewer still running on Cancel, and on Yes when there is no view or saving
// fails, so the changed picture is not lost. The view's resources are released while its window
// still exists.
void CImgMainFrame::exit() {
    if (document_.IsModified()) {
        const int answer =
            ui::MessageBoxW(hwnd(), string_Or(kSaveQuestion, u"Soll das geänderte Bild gespeichert werden?"),
                            u"Lumisk", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        if (answer == IDYES && !(view_ && view_->save_File(document_.effective_Path().c_str()))) return;
    }
    if (view_) view_->release_Resources();
    quit();
}

// Asks nothing, so unsaved changes are dropped. The final OnDestroy() covers a missing window and
// does nothing if DestroyWindow() already led there.
void CImgMainFrame::quit() {
    if (wxFrame* window = frame()) {
        window->Hide();
        DestroyWindow();
    }
    OnDestroy();
}

void CImgMainFrame::OnDestroy() {
    if (!running_) return;
    // Cleared before the callback runs, so a nested quit() cannot report the end twice. Moving the
    // callback into a local lets it set ended_ anew without replacing the function being run.
    running_ = false;
    host_.Reset();
    if (auto ended = std::move(ended_)) ended();
}

bool CImgMainFrame::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    switch (message) {
        case kMsgQuit:
            quit();
            result = 1;
            return true;
        // With w equal to 0 the message is merely answered with 1 and the window stays where it
        // is.
        case kMsgToFront:
            if (w) {
                frame()->Raise();
                frame()->SetFocus();
            }
            result = 1;
            return true;
        // w holds a ViewerCode and l a UTF-16 path for open and save. Open ignores a null path,
        // save passes it on to the view. The answer is 1 whatever the outcome, so the sender
        // learns nothing about success.
        case kMsgCommand:
            result = 1;
            if (view_ && view_->IsWindow()) {
                const auto* path = reinterpret_cast<const char16_t*>(l);
                switch (w) {
                    case kCodeOpen:
                        if (path) view_->open_File(path);
                        break;
                    case kCodeSave:
                        view_->save_File(path);
                        break;
                    case kCodeNew:
                        view_->commands().execute(kNew);
                        break;
                    case kCodeClose:
                        exit();
                        break;
                }
            } else if (w == kCodeClose) {
                // Without a view window there is nothing to save, so closing skips the question in
                // exit().
                quit();
            }
            return true;
    }
    return Window::WindowProc(message, w, l, result);
}

}  // namespace viewers
