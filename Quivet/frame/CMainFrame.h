// The program's main window: a document frame whose documents are pages of a notebook in the middle, with
// the menu and status bars, six toolbars, a caption bar, a navigation bar and seven dialog bars docked
// around it. It answers the commands about the window as a whole, shows the busy state of long operations,
// builds the menus that change at run time, takes dropped files, and offers the frame operations that the
// views, the documents and its inner component call.
#pragma once

#include <wx/aui/aui.h>
#include <wx/docview.h>
#include <wx/font.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Quivet/document/MainFrameLink.h"
#include "Quivet/frame/FrameAuiManager.h"
#include "Quivet/frame/PageHost.h"
#include "Quivet/services/FrameServices.h"
#include "Quivet/views/ViewHost.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Window.h"
#include "platform/ui/widgets/ThawedUpdate.h"
#include "platform/ui/widgets/ThemeAttributes.h"

class wxAuiToolBar;
class wxButton;
class wxStaticBitmap;
class wxStaticText;
struct IProgressEvents;
struct IUpdateSearch;
struct IFamilyTree;
namespace common {
struct IAdviseList;
}
namespace ui {
class Dialog;
}

namespace quivet {

struct AppCommandState;
class CCommandRelayDlg;
class CPanelnubBar;
class CPluginBar;
class CUserToolbars;
class XInnerFrame;

class CMainFrame : public ui::ThemeAttributes<ui::ThawedUpdate<wxDocParentFrameAny<wxFrame>>>,
                   public ui::Window,
                   public MainFrameLink,
                   public FrameServices,
                   public PageHost,
                   public ViewHost {
public:
    static constexpr int kBarCount = 7;
    static constexpr int kBusyBar = 2;
    static constexpr int kToolbarCount = 6;
    static constexpr UINT_PTR kBusyTimer = 0x707267;

    CMainFrame(wxDocManager* manager, const wxString& title);
    ~CMainFrame() override;

    // The window's creation: menus, bars, inner component. False when a step failed; the frame then goes.
    bool create_Frame();

    // The application's commands, the last stop of the frame's route, and its state (the look in use).
    void set_Application(const ui::CommandMap* commands, const AppCommandState* state);

    // Frame operations.
    HRESULT connect_Events(IUnknown* object, REFIID iid) override;
    HRESULT disconnect_Events(IUnknown* object) override;
    HRESULT show_ToolBars(DWORD mask) override;
    HRESULT clear_Person() override;
    HRESULT get_Services(IUnknown** out);
    HRESULT query_Inner(REFIID iid, void** out) override;
    HRESULT show_ContextMenu(HMENU menu, POINT at, IUnknown* target);
    HRESULT get_InnerFrame(IUnknown** out) override;
    HRESULT get_DlgBar(int index, IUnknown** out) override;
    HRESULT done_DlgBars() override;
    HRESULT show_Options();
    HRESULT show_Person(IUnknown* object);
    HRESULT set_StatusText(const char16_t* text);
    HRESULT show_Image(IUnknown* image, IUnknown* context);
    HRESULT reset_Image();
    HRESULT load_Agent();
    HRESULT release_Agent();
    HRESULT Speak(const char16_t* text);
    HRESULT Think(const char16_t* text);
    HRESULT say_Text(const char16_t* text) { return Speak(text); }
    HRESULT Play(const char16_t* animation, bool stopPrevious);
    HRESULT enable_Agent(BYTE on);
    // The assistant's server or character interface; E_FAIL with a null out value when there is none.
    HRESULT get_AgentObject(REFIID iid, void** out);
    HRESULT toggle_DlgBar(int index);
    HRESULT show_DlgBar(int index, bool show);
    HRESULT begin_Busy() override;
    HRESULT end_Busy() override;
    HRESULT show_Busy(bool on);
    HRESULT check_Display();
    HRESULT get_Tree(IFamilyTree** out);
    HRESULT announce_Message(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) override;
    HRESULT translate_Menu(HMENU menu);
    HRESULT FireOnMenu(IUnknown* menu);
    // The menu resource wrapped into a menu object titled with the program's name, then handed on as above.
    HRESULT FireOnMenu(UINT menuId);
    // A menu made elsewhere, wrapped and handed on as above; the menu object takes it.
    HRESULT FireOnMenu(HMENU menu);
    // The frame's own menu (8942) handed on as above.
    HRESULT fire_MainMenu();
    // Runs the update search over the frame: "no updates" (4582) or "check failed" (4900) in a message box.
    HRESULT run_UpdateCheck(IUpdateSearch* search);
    // The caption bar's update button and icon; the same state twice changes nothing.
    void show_UpdateNotice(bool on);
    // The toolbar list (menu 9071) as a popup at the screen point, its commands to the frame.
    void show_ToolbarContextMenu(const wxPoint& screen);
    // The user toolbars and the dialog that customises them (16662); the window list (16791).
    CUserToolbars* user_Toolbars() const { return userBars_.get(); }
    void show_Customize();
    void show_WindowList();
    // Closes the window of the notebook's page, with its document when it is the last; false when it stays.
    bool close_Page(wxWindow* page);
    bool is_UpdateNoticeShown() const { return updateShown_; }
    // The menu font: the frame's copy, which the status bar and the navigation bar's buttons take, and the
    // caption bar's font at one and a half times its height. The menus themselves keep the system's font.
    HRESULT set_MenuFont(const wxFont& font);
    const wxFont& menu_Font() const { return menuFont_; }
    HRESULT enable_FileDrop(bool on);
    bool is_Busy() const override { return busy_ != 0; }

    // Opens dropped files as documents; E_FAIL while a modal window disables the frame.
    HRESULT open_DroppedFiles(const std::vector<std::u16string>& paths);
    // Sets the look of command 16775-16780; other values give the default look.
    void apply_Skin(int id);
    int get_AppliedSkin() const { return skin_; }
    // The busy bar's progress sink (null while the bar has no dialog).
    IProgressEvents* busy_Sink() const { return busySink_.Get(); }
    // Drops the stored bar layout and keeps this run's layout from being stored.
    void forget_Layout();
    // The bars' docking layout and whether the frame is maximised, stored when the frame closes; the layout
    // is restored when the frame is made again.
    void save_Layout();
    bool restore_Layout();
    // Maximises the frame when it was maximised as it closed last; before it is shown.
    void restore_WindowState();
    // The window's size and place within the free area of its screen.
    void keep_OnDisplay();
    // The continue flag the busy bar's Cancel clears.
    bool is_Continuing() const { return continue_; }
    void set_Continuing(bool on) { continue_ = on; }
    // The screen size and colour depth check_Display reads; tests put other values in (0: the real ones).
    void set_ScreenForTest(int width, int height, int bits);

    // PageHost
    wxBookCtrlBase* page_Book() const override;
    void show_DocumentTitle(const wxString& title) override;  // of the page and view hosts

    // Parts, for the frame's commands and its tests.
    wxAuiManager& aui() { return aui_; }
    wxAuiNotebook* tabs() const { return tabs_; }
    // The document views' pages.
    wxAuiNotebook* view_Pages() override { return tabs_; }
    CPanelnubBar* bar(int index) const;
    bool is_BarShown(int index);
    wxAuiToolBar* toolbar(int index) const { return toolbars_[static_cast<size_t>(index)]; }
    wxWindow* caption_Bar() const { return caption_; }
    wxWindow* navigation_Bar() const { return navigation_; }
    HWND inner_Window() const;
    // The menu on show: 8943 while a document is open, else 8942.
    HMENU current_Menu() const { return menus_[hasDocuments_ ? 1 : 0]; }
    // The command's state on the frame's route, as its menus and toolbars show it.
    ui::CmdUI command_State(UINT id) { return query_Command(id, true); }
    bool run_Command(UINT id) { return execute_Command(id); }
    // The menus of the document and frame after a document opened or closed.
    void update_Menu();
    // The navigation page dialog (index 8 of get_DlgBar).
    IUnknown* page_Dialog() const;

    std::vector<ui::ICommandRoute*> command_Route() override;
    // ViewHost: a view that goes is no longer the relay's target.
    void release_View(ICommandTarget* view) override;
    bool chosen_Person(LONG* id, const void** identity) const override;
    // The menu's items take their states from the route through the menu handle, so an item that gets
    // checked becomes a check item.
    void DoMenuUpdates(wxMenu* menu = nullptr) override;

protected:
    void OnTimer(UINT_PTR id) override;
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;
    void OnDestroy() override;

private:
    void add_Commands();
    void add_UpdateCommands(ui::CommandMap& map);
    // Help > Hilfethemen and the help key where no dialog around the focus answers it.
    void add_HelpCommands(ui::CommandMap& map);
    // The program's help book in the program's language, and the topic of what has the focus.
    std::u16string help_Book() const;
    LONG focus_HelpId() const;
    void add_ToolbarContextMenus();
    void set_CaptionIcon(UINT id);
    // "CMainFrame::msgUpdate": the notice with the application's state, then the application is told.
    LRESULT on_UpdateMessage();
    // What the window's end releases, once.
    void tear_Down();
    // The toolbar list in place of its placeholder in both menus.
    void prepare_Menus();
    bool create_Toolbars();
    // The user toolbars from the profile, with their commands; before the layout is restored.
    void create_UserToolbars();
    // The menus' toolbar lists name the user toolbars and end with the customisation; the window menu
    // ends with the window list.
    void prepare_UserMenus();
    // The same for the toolbar list shown as a toolbar's context menu.
    void prepare_ToolbarMenu(HMENU popup);
    bool create_DlgBars();
    void create_CaptionBar();
    void create_NavigationBar();
    void fit_Panes();
    // Fits the bar's pane to its dialog; true when its least size changed.
    bool fit_Bar(int index);
    void dock_Pane(wxWindow* window, int index);
    void on_Close(wxCloseEvent& event);
    void on_PageChanged(wxAuiNotebookEvent& event);
    void on_PageClose(wxAuiNotebookEvent& event);
    // The notebook's pages in more than one tab row (57651 split it).
    bool is_Split() const;
    void unsplit_Pages();
    void new_Window();
    void on_Idle(wxIdleEvent& event);
    void show_ToolbarMenu(wxAuiToolBar* bar, int id);
    void reset_Keys(bool document);
    wxString translated(UINT id) const;

    CFrameAuiManager aui_;
    wxAuiNotebook* tabs_ = nullptr;
    std::array<std::unique_ptr<CPanelnubBar>, kBarCount> bars_;
    std::array<wxAuiToolBar*, kToolbarCount> toolbars_{};
    std::unique_ptr<CUserToolbars> userBars_;
    wxWindow* caption_ = nullptr;
    wxStaticText* captionText_ = nullptr;
    wxStaticBitmap* captionIcon_ = nullptr;
    wxButton* updateButton_ = nullptr;
    wxWindow* navigation_ = nullptr;
    std::unique_ptr<CPluginBar> page_;
    // The inner component's hidden dialog, which relays the commands nobody else answers to the active view.
    std::unique_ptr<CCommandRelayDlg> relay_;
    ComPtr<XInnerFrame> inner_;
    ComPtr<IProgressEvents> busySink_;
    ComPtr<IUnknown> contextTarget_;
    ComPtr<common::IAdviseList> barConnections_;
    ComPtr<common::IAdviseList> pageConnections_;
    std::array<HMENU, 2> menus_{};
    wxString programName_;
    wxFont menuFont_;
    const ui::CommandMap* appCommands_ = nullptr;
    const AppCommandState* appState_ = nullptr;
    // The person last shown as chosen (show_Person): its id and address, only compared.
    LONG chosenId_ = 0;
    const void* chosen_ = nullptr;
    int busy_ = 0;
    UINT_PTR busyTimer_ = 0;
    int skin_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0, screenBits_ = 0;
    bool continue_ = true;
    bool agentOn_ = true;
    bool hasDocuments_ = false;
    bool dropsOn_ = false;
    bool tornDown_ = false;
    bool fitted_ = false;       // the panes were fitted once the frame showed
    bool keepLayout_ = true;    // the layout is stored when the frame closes
    bool updateShown_ = false;  // the update notice is in the caption bar
    unsigned unfitted_ = 0;     // bars shown since their dialogs were last measured
};

// The main frame of the running program, or null.
CMainFrame* main_Frame();

}  // namespace quivet
