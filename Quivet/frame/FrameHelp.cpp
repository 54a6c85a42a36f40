// The main frame's help: Help > Hilfethemen opens the contents page of the program's help book, and the help
// key opens the page of what has the focus where no dialog around the focus answers the key itself: the page
// of the innermost dialog around it that the book has a page for, else the page of the main window.
#include <wx/stdpaths.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Quivet/app/AppCommands.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/frame/XInnerFrame.h"
#include "model/IHelpTarget.h"
#include "platform/com/ChmStorage.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HelpAddress.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/Window.h"
#include "platform/ui/dialogs/Dialog.h"

namespace quivet {

namespace {

constexpr UINT kHelpContents = ui::commands::kHelpContents;
constexpr UINT kHelpKey = ui::commands::kHelp;
// The program's help book beside the program, and its contents page.
constexpr char16_t kHelpBook[] = u"Ostrelle.chm";
constexpr char16_t kContentsPage[] = u"help.html";
// The topic of the main window and its views (the person list's, the main window's own view).
constexpr LONG kMainWindowTopic = 8868;

// The templates of the dialogs around the window, the innermost first, up to its top-level window.
std::vector<UINT> dialogs_Around(wxWindow* window) {
    std::vector<UINT> ids;
    for (wxWindow* around = window; around; around = around->GetParent()) {
        if (auto* dialog = dynamic_cast<ui::Dialog*>(ui::object_Of(ui::hwnd_Of(around))))
            if (dialog->template_Id() != 0) ids.push_back(dialog->template_Id());
        if (around->IsTopLevel()) break;
    }
    return ids;
}

}  // namespace

std::u16string CMainFrame::help_Book() const {
    const std::filesystem::path folder =
        std::filesystem::path(wxStandardPaths::Get().GetExecutablePath().utf8_string()).parent_path();
    const std::u16string book = (folder / std::filesystem::path(kHelpBook)).u16string();
    return chm::language_HelpFile(book, inner_ ? inner_->get_Language() : 0);
}

LONG CMainFrame::focus_HelpId() const {
    const std::vector<UINT> around = dialogs_Around(wxWindow::FindFocus());
    ComPtr<IStorage> book;
    if (around.empty() ||
        FAILED(chm::open_Storage(help_Book().c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, &book)))
        return kMainWindowTopic;
    for (const UINT id : around)
        if (!chm::map_Topic(book.Get(), static_cast<std::uint32_t>(id)).empty()) return static_cast<LONG>(id);
    return kMainWindowTopic;
}

void CMainFrame::add_HelpCommands(ui::CommandMap& map) {
    map.on(kHelpKey, [this] {
        const HRESULT hr = get_AppHelpTarget()->show_Help(focus_HelpId(), hwnd());
        if (FAILED(hr)) tavlog::log_Failure(doc_Logger(), log_Context("CMainFrame::OnHelp"), hr);
    });
    map.on_update(kHelpKey, [](ui::CmdUI& item) { item.Enable(true); });
    map.on(kHelpContents, [this] {
        // The contents page of the book in the program's language.
        ComPtr<IHelpTarget> help;
        HRESULT hr = new_HelpTarget(&help);
        if (SUCCEEDED(hr)) hr = help->set_HelpFile(help_Book().c_str());
        if (SUCCEEDED(hr)) hr = help->show_Topic(kContentsPage, hwnd());
        if (FAILED(hr)) tavlog::log_Failure(doc_Logger(), log_Context("CMainFrame::OnHelpFinder"), hr);
    });
    map.on_update(kHelpContents, [](ui::CmdUI& item) { item.Enable(true); });
}

}  // namespace quivet
