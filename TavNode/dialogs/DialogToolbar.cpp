/*
 * Builds a toolbar from a resource table whose command ids set the order of the buttons. For each
 * command the image comes from the library's own toolbar images or else from the toolkit's art,
 * and the tip from the command's text. The finished bar is realized, registered under its control
 * id and then moved to the placeholder's position.
 */
#include "TavNode/dialogs/DialogToolbar.h"

#include <wx/artprov.h>
#include <wx/toolbar.h>

#include <map>

#include "TavNode/dialogs/DialogHelpers.h"
#include "platform/resources/toolbars.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/Toolbars.h"
#include "platform/win/module.h"

namespace node {

namespace {

// The toolkit's image of a command the library has no image for.
wxBitmapBundle stock_Image(int command) {
    static const std::map<int, wxArtID> kStock = {
        {int(ui::commands::kFileOpen), wxART_FILE_OPEN},
        {int(ui::commands::kFileSave), wxART_FILE_SAVE},
        {8657, wxART_EXECUTABLE_FILE},
        {16806, wxART_LIST_VIEW},
        {16695, wxART_GO_UP},
        {16696, wxART_GO_DOWN},
        {16698, wxART_GO_FORWARD},
        {16697, wxART_GO_BACK},
        {16441, wxART_PLUS},
        {16725, wxART_NEW},
        {16722, wxART_EDIT},
        {16440, wxART_DELETE},
    };
    // A command in neither source gets the missing-image picture, so its button still appears and
    // can be clicked.
    const auto found = kStock.find(command);
    return wxArtProvider::GetBitmapBundle(found != kStock.end() ? found->second : wxART_MISSING_IMAGE,
                                          wxART_TOOLBAR, wxSize(16, 16));
}

// The first line of the command's text, for the button's tip.
wxString tip_Text(int command) {
    // The part after the line break is dropped: "Open\nOpens a file" gives "Open". A text without
    // a break is used whole.
    wxString text = ui::to_Wx(dialog_Text(static_cast<UINT>(command)));
    return text.BeforeFirst('\n');
}

}  // namespace

wxToolBar* create_DialogToolbar(HWND dialog, int toolbarId, int controlId, int placeholderId, bool vertical) {
    wxWindow* parent = ui::window_Of(dialog);
    const res::Toolbar* table = res::find_Toolbar(win::this_Module(), toolbarId);
    // Both lookups are tested before the toolbar is created, so a null return leaves no half-built
    // window in the dialog.
    if (!parent || !table) return nullptr;
    std::map<int, wxBitmapBundle> images;
    // Unusable images are left out of the map, so that the lookup below misses them and falls back
    // to stock_Image.
    for (auto& [command, image] : ui::load_ToolbarImages(win::this_Module(), toolbarId))
        if (image.IsOk()) images.emplace(command, image);
    auto* toolbar = new wxToolBar(parent, ui::WxIds::to_Wx(controlId), wxDefaultPosition, wxDefaultSize,
                                  wxTB_FLAT | wxTB_NODIVIDER | (vertical ? wxTB_VERTICAL : wxTB_HORIZONTAL));
    for (int command : table->ids) {
        // Id 0 in the table stands for a separator, not a command.
        if (command == 0) {
            toolbar->AddSeparator();
            continue;
        }
        const auto own = images.find(command);
        toolbar->AddTool(ui::WxIds::to_Wx(command), wxEmptyString,
                         own != images.end() ? own->second : stock_Image(command), tip_Text(command));
    }
    // wxToolBar needs Realize after its tools are added; without it they may not show.
    toolbar->Realize();
    ui::register_Window(toolbar, {controlId, u"ToolbarWindow32"});
    // Only the position is taken over, not the size. Without a placeholder the toolbar stays at
    // the default position.
    if (wxWindow* placeholder = ui::window_Of(ui::GetDlgItem(dialog, placeholderId))) {
        placeholder->Hide();
        toolbar->SetPosition(placeholder->GetPosition());
    }
    return toolbar;
}

}  // namespace node
