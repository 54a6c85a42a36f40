// The commands the main frame answers itself: the busy bar's Cancel, the bar toggles, the resets, the
// language choice, the options and update commands, the window commands, and the file commands' states
// while the frame is busy; and the menus the frame builds when they open.
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <functional>

#include "Quivet/app/CQuivetApp.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/HistoryMenuSource.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/frame/CPanelnubBar.h"
#include "Quivet/frame/FrameTables.h"
#include "Quivet/frame/XInnerFrame.h"
#include "Quivet/res/MainResources.h"
#include "Quivet/services/CServiceObject.h"
#include "Quivet/views/CObjectView.h"
#include "appcontext/CAppContext.h"
#include "platform/com/ComPtr.h"
#include "platform/registry/registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/menus/MenuModel.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/ui/menus/WxMenus.h"

namespace quivet {

namespace {

constexpr UINT kCancel = 2;
constexpr UINT kCaptionBar = 16661;
constexpr UINT kNavigationBar = 16667;
constexpr UINT kOptions = 16764;
constexpr UINT kHintReset = 16673;
constexpr UINT kMessageBoxReset = 16674;
constexpr UINT kLayoutReset = 16675;
constexpr UINT kToolbarList = 16649;
constexpr UINT kStandardToolbar = 59392;
constexpr UINT kStatusBar = 59393;
constexpr UINT kNewWindow = ui::commands::kWindowNew;
constexpr UINT kArrangeIcons = ui::commands::kWindowArrange;
// The standard ids of the cascade and tile commands are used for the notebook: cascade joins its
// tab rows, tile opens another one.
constexpr UINT kUnsplitPages = ui::commands::kWindowCascade;
constexpr UINT kSplitPages = ui::commands::kWindowTile;
constexpr UINT kLayoutChangedText = 4570;
// The languages' commands in the order of their indexes.
constexpr UINT kLanguageCommands[] = {16813, 16814, 16816, 16815, 16817};
// File commands that wait while the frame is busy.
constexpr UINT kFileCommands[] = {ui::commands::kFileNew,         ui::commands::kFileOpen,
                                  ui::commands::kFileSave,        ui::commands::kFileSaveAs,
                                  ui::commands::kFilePrintSetup,  ui::commands::kFilePrint,
                                  ui::commands::kFilePrintPreview};

// A missing text still brings up the box, with an empty message.
void show_Warning(HWND owner, UINT textId) {
    const char16_t* text = load_String(textId);
    ui::MessageBoxW(owner, text ? text : u"", load_String(4096), MB_ICONWARNING);
}

// The position of the first popup of the menu (depth first) that holds the command, with that popup.
bool find_Holder(HMENU menu, UINT command, HMENU* holder, int* position) {
    // The position counts within the popup that holds the command, not within the menu the search
    // began with. Both outputs are written only on success, so callers must look at the result
    // before using them.
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        if (ui::GetMenuItemID(menu, pos) == command) {
            *holder = menu;
            *position = pos;
            return true;
        }
        if (HMENU sub = ui::GetSubMenu(menu, pos); sub && find_Holder(sub, command, holder, position))
            return true;
    }
    return false;
}

// The toolbar list (menu 9071) in place of the placeholder item 16649.
void expand_ToolbarList(HMENU menu) {
    // The placeholder is deleted first, then the entries go in from its position on: with the
    // placeholder at position 3 and three entries, they land at 3, 4 and 5. A menu without the
    // placeholder stays as it is.
    HMENU list = ui::LoadMenu(nullptr, kToolbarListMenu);
    HMENU items = list ? ui::GetSubMenu(list, 0) : nullptr;
    HMENU holder = nullptr;
    int position = 0;
    if (items && find_Holder(menu, kToolbarList, &holder, &position)) {
        ui::DeleteMenu(holder, static_cast<UINT>(position), MF_BYPOSITION);
        for (int pos = 0; pos < ui::GetMenuItemCount(items); ++pos) {
            auto text = ui::get_MenuString(items, static_cast<UINT>(pos), MF_BYPOSITION);
            ui::InsertMenuW(holder, static_cast<UINT>(position + pos), MF_BYPOSITION | MF_STRING,
                            ui::GetMenuItemID(items, pos), text ? text->c_str() : u"");
        }
    }
    // The entries were copied by id and text, so the loaded menu can go; it is also freed when no
    // placeholder was found.
    if (list) ui::DestroyMenu(list);
}

}  // namespace

// Registers pairs of handlers: one that carries a command out and one that sets its enabled or
// checked state. The handlers capture the frame and read its members when they run, so states such
// as busy_ are current, and the map must not be used after the frame is gone.
void CMainFrame::add_Commands() {
    ui::CommandMap& map = commands();
    map.on(kCancel, [this] {
        // Cancel just clears the flag and plays a sound; the running work stops when the code
        // doing it looks at the flag. The check mark set below shows that a cancel is already
        // under way.
        continue_ = false;
        Play(u"Decline", true);
    });
    map.on_update(kCancel, [this](ui::CmdUI& item) {
        item.Enable(busy_ != 0);
        item.SetCheck(continue_ ? 0 : 1);
    });
    for (size_t index = 0; index < kDlgBars.size(); ++index) {
        const UINT command = static_cast<UINT>(kDlgBars[index].command);
        // A bar with command 0 has no toggle. The index is captured by value because it is the
        // bar's number for toggle_DlgBar and is_BarShown.
        if (command == 0) continue;
        const int bar = static_cast<int>(index);
        map.on(command, [this, bar] { toggle_DlgBar(bar); });
        map.on_update(command, [this, bar](ui::CmdUI& item) { item.SetCheck(is_BarShown(bar) ? 1 : 0); });
    }
    // Takes a function instead of a window pointer, so each run asks for the window the frame has
    // at that moment, not the one it had when the commands were registered.
    auto toggle_Pane = [this](UINT command, std::function<wxWindow*()> window) {
        commands().on(command, [this, window] {
            wxAuiPaneInfo& pane = aui_.GetPane(window());
            // For a window the manager does not know, GetPane returns a shared null pane, which
            // must not be changed.
            if (!pane.IsOk()) return;
            pane.Show(!pane.IsShown());
            // Show() only marks the pane; the new layout is what makes it appear or vanish.
            aui_.update_Layout();
        });
        commands().on_update(command, [this, window](ui::CmdUI& item) {
            wxWindow* shown = window();
            item.SetCheck(shown && aui_.GetPane(shown).IsShown() ? 1 : 0);
        });
    };
    toggle_Pane(kCaptionBar, [this] { return caption_; });
    toggle_Pane(kNavigationBar, [this] { return navigation_; });
    toggle_Pane(kStandardToolbar, [this] { return static_cast<wxWindow*>(toolbars_[0]); });
    map.on(kStatusBar, [this] {
        if (wxStatusBar* status = GetStatusBar()) {
            status->Show(!status->IsShown());
            // The frame works out the room for the status bar when it handles a size event, so one
            // is sent although the frame's size is the same.
            SendSizeEvent();
        }
    });
    map.on_update(kStatusBar, [this](ui::CmdUI& item) {
        item.SetCheck(GetStatusBar() && GetStatusBar()->IsShown() ? 1 : 0);
    });

    map.on(kHintReset, [this] {
        // Removes the key with everything below it, for the current user alone. With nothing
        // stored yet the call just returns an error code, and the message appears all the same.
        RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Velmor Morav\\default\\TavHint");
        show_Warning(hwnd(), kLayoutChangedText);
    });
    map.on(kMessageBoxReset, [this] {
        RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Velmor Morav\\default\\TavMessageBox");
        show_Warning(hwnd(), kLayoutChangedText);
    });
    map.on(kLayoutReset, [this] {
        forget_Layout();
        show_Warning(hwnd(), kLayoutChangedText);
    });

    // The table's position is the language number, not the order of the ids: command 16816 sets
    // language 2 and 16815 sets language 3. The bound 5 must match the table's length.
    for (int index = 0; index < 5; ++index) {
        map.on(kLanguageCommands[index], [this, index] {
            inner_->set_Language(index);
            show_Warning(hwnd(), kLayoutChangedText);
        });
        map.on_update(kLanguageCommands[index], [this, index](ui::CmdUI& item) {
            item.SetCheck(inner_->get_Language() == index ? 1 : 0);
        });
    }

    map.on(kOptions, [this] { show_Options(); });
    map.on_update(kOptions, [](ui::CmdUI& item) { item.Enable(true); });
    add_UpdateCommands(map);
    add_HelpCommands(map);

    map.on(kSplitPages, [this] {
        // A split needs a page for each side: the selected page moves to a new row on the right,
        // the others stay.
        if (tabs_->GetPageCount() > 1) tabs_->Split(static_cast<size_t>(tabs_->GetSelection()), wxRIGHT);
    });
    map.on_update(kSplitPages, [this](ui::CmdUI& item) { item.Enable(tabs_ && tabs_->GetPageCount() > 1); });
    map.on(kUnsplitPages, [this] { unsplit_Pages(); });
    map.on_update(kUnsplitPages, [this](ui::CmdUI& item) { item.Enable(tabs_ && is_Split()); });
    map.on(kNewWindow, [this] { new_Window(); });
    map.on_update(kNewWindow, [this](ui::CmdUI& item) {
        item.Enable(busy_ == 0 && m_docManager->GetCurrentDocument() != nullptr);
    });
    // Pages have no icons to arrange.
    map.on_update(kArrangeIcons, [](ui::CmdUI& item) { item.Enable(false); });

    // The file commands wait while the frame is busy; otherwise they are there when someone answers them.
    for (UINT command : kFileCommands) {
        // Asks each stop on the command route, not just the frame. The print commands get no
        // handler in this function, so they depend on another registration or another stop
        // answering them.
        map.on_update(command, [this, command](ui::CmdUI& item) {
            bool handled = false;
            for (ui::ICommandRoute* stop : command_Route())
                if (stop->has_Handler(command)) handled = true;
            item.Enable(busy_ == 0 && handled);
        });
    }

    // The framework's file commands, where MFC's application and document answered them.
    map.on(ui::commands::kFileNew, [this] { m_docManager->CreateNewDocument(); });
    // An empty path without wxDOC_SILENT makes the document manager ask the user for the file.
    map.on(ui::commands::kFileOpen, [this] { m_docManager->CreateDocument(wxString(), 0); });
    map.on(ui::commands::kFileClose, [this] {
        // Closing is not forced, so a modified document can ask about saving and stay open.
        if (wxDocument* document = m_docManager->GetCurrentDocument()) m_docManager->CloseDocument(document);
    });
    map.on(ui::commands::kFileSave, [this] {
        if (wxDocument* document = m_docManager->GetCurrentDocument()) document->Save();
    });
    map.on(ui::commands::kFileSaveAs, [this] {
        if (wxDocument* document = m_docManager->GetCurrentDocument()) document->SaveAs();
    });
    for (UINT command : {ui::commands::kFileClose, ui::commands::kFileSave, ui::commands::kFileSaveAs})
        map.on_update(command, [this](ui::CmdUI& item) {
            item.Enable(busy_ == 0 && m_docManager->GetCurrentDocument() != nullptr);
        });
    map.on(ui::commands::kAppExit, [this] { Close(); });
    map.on_range(ui::commands::kFileRecentFirst, ui::commands::kFileRecentLast, [this](UINT id) {
        wxFileHistory* history = m_docManager->GetFileHistory();
        // The distance from the first id is the place in the history: the third recent-file
        // command gives index 2. The id range can be longer than the history, hence the check
        // against the count.
        const size_t index = id - ui::commands::kFileRecentFirst;
        if (history && index < history->GetCount())
            m_docManager->CreateDocument(history->GetHistoryFile(index), wxDOC_SILENT);
    });
    map.on_update(ui::commands::kFileRecentFirst, ui::commands::kFileRecentLast, [this](ui::CmdUI& item) {
        wxFileHistory* history = m_docManager->GetFileHistory();
        item.Enable(busy_ == 0 && history && item.id - ui::commands::kFileRecentFirst < history->GetCount());
    });
}

// Fills a fresh popup from one of two sources, the document's history for undo and redo or a menu
// resource for other buttons, and opens it below the button.
void CMainFrame::show_ToolbarMenu(wxAuiToolBar* bar, int id) {
    HMENU popup = ui::CreatePopupMenu();
    HMENU source = nullptr;
    if (id == static_cast<int>(ui::commands::kEditUndo) || id == static_cast<int>(ui::commands::kEditRedo)) {
        // Without a current document, or with one that keeps no history, the cast gives null, the
        // popup stays empty and nothing opens.
        if (auto* document = dynamic_cast<HistoryMenuSource*>(m_docManager->GetCurrentDocument()))
            document->fill_HistoryMenu(static_cast<UINT>(id), popup);
    } else {
        // The chart toolbar's buttons open the first popup of the menu of the same id.
        source = ui::LoadMenu(nullptr, static_cast<UINT>(id));
        if (HMENU first = source ? ui::GetSubMenu(source, 0) : nullptr) {
            // Translated before the copy, because the popup takes over the texts as they are at
            // that moment.
            translate_Menu(first);
            for (int pos = 0; pos < ui::GetMenuItemCount(first); ++pos) {
                auto text = ui::get_MenuString(first, static_cast<UINT>(pos), MF_BYPOSITION);
                UINT command = ui::GetMenuItemID(first, pos);
                // An entry with id 0 becomes a separator.
                ui::AppendMenuW(popup, command ? MF_STRING : MF_SEPARATOR, command,
                                text ? text->c_str() : u"");
            }
        }
    }
    const wxRect rect = bar->GetToolRect(ui::WxIds::to_Wx(id));
    // The tool's rectangle is in toolbar coordinates, while the popup needs a screen position.
    const wxPoint at = bar->ClientToScreen(rect.GetBottomLeft());
    if (ui::GetMenuItemCount(popup) > 0)
        ui::TrackPopupMenu(popup, TPM_LEFTALIGN, at.x, at.y, 0, hwnd(), nullptr);
    ui::DestroyMenu(popup);
    // The source menu was copied from, never attached to the popup, so destroying the popup does
    // not free it.
    if (source) ui::DestroyMenu(source);
}

bool CMainFrame::is_Split() const {
    // Counts the tab rows that hold pages; an emptied row does not count. Rows with 3 and 2 pages
    // make a split, rows with 5 and 0 do not. The notebook must exist, which the update handler
    // checks before calling.
    int rows = 0;
    for (wxWindow* child : tabs_->GetChildren())
        if (auto* row = dynamic_cast<wxAuiTabCtrl*>(child); row && row->GetPageCount() > 0) ++rows;
    return rows > 1;
}

void CMainFrame::unsplit_Pages() {
    // The notebook cannot join its rows: every page leaves it and comes back into one row, in its order.
    struct Page {
        wxWindow* window;
        wxString text, tip;
        wxBitmap bitmap;
    };
    const int selected = tabs_->GetSelection();
    // Remembers the front page by its window, as its number means nothing once the pages are taken
    // out.
    wxWindow* front = selected == wxNOT_FOUND ? nullptr : tabs_->GetPage(static_cast<size_t>(selected));
    std::vector<Page> pages;
    wxWindowUpdateLocker frozen(tabs_);
    while (tabs_->GetPageCount() > 0) {
        // Page 0 is taken each time because the rest move up. Its text, tip and picture are saved
        // first, since the notebook forgets them with the page; RemovePage leaves the window
        // itself alive, where DeletePage would destroy it.
        pages.push_back(
            {tabs_->GetPage(0), tabs_->GetPageText(0), tabs_->GetPageToolTip(0), tabs_->GetPageBitmap(0)});
        tabs_->RemovePage(0);
    }
    for (const Page& page : pages) {
        tabs_->AddPage(page.window, page.text, page.window == front, page.bitmap);
        // AddPage takes no tip, so it is set afterwards, at the place where the window now stands.
        tabs_->SetPageToolTip(tabs_->GetPageIndex(page.window), page.tip);
    }
}

void CMainFrame::new_Window() {
    // A second view of the active document, of its template's class, as the first.
    wxDocument* document = m_docManager->GetCurrentDocument();
    wxDocTemplate* type = document ? document->GetDocumentTemplate() : nullptr;
    wxView* view = type ? type->CreateView(document) : nullptr;
    // Null when there is no document, when it has no template or when the view could not be made.
    if (!view) return;
    // The new view has missed the document's earlier updates, so it gets its first one here, by
    // the way its class provides.
    if (auto* objectView = dynamic_cast<CObjectView*>(view))
        objectView->initial_Update();
    else
        view->OnUpdate(nullptr, nullptr);
}

// Changes the menus behind the handles in place. Menus whose placeholder has already been replaced
// are left alone.
void CMainFrame::prepare_Menus() {
    for (HMENU menu : menus_)
        expand_ToolbarList(menu);
}

}  // namespace quivet
