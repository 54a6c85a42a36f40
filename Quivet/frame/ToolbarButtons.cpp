#include "Quivet/frame/ToolbarButtons.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>

#include <span>

#include "Quivet/app/QuivetModule.h"
#include "platform/resources/toolbars.h"
#include "platform/text/text.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/images/Toolbars.h"

namespace quivet {

namespace {

struct StockImage {
    int command;
    wxArtID art;
};

// Images for the buttons the program has no strip image for.
const StockImage kStockImages[] = {
    {57600, wxART_NEW},    {57601, wxART_FILE_OPEN}, {57603, wxART_FILE_SAVE}, {57635, wxART_CUT},
    {57634, wxART_COPY},   {57637, wxART_PASTE},     {57643, wxART_UNDO},      {57644, wxART_REDO},
    {57607, wxART_PRINT},  {57664, wxART_HELP},      {57665, wxART_QUIT},      {16427, wxART_NEW},
    {16408, wxART_DELETE}, {16470, wxART_PLUS},      {16471, wxART_MINUS},     {57636, wxART_FIND},
};

// Commands whose button opens a menu.
bool has_DropDown(int resourceId, int command) {
    return command == 57643 || command == 57644 || resourceId == 9060;
}

wxBitmapBundle stock_Image(int command) {
    for (const StockImage& image : kStockImages)
        if (image.command == command)
            return wxArtProvider::GetBitmapBundle(image.art, wxART_TOOLBAR, wxSize(24, 24));
    return wxArtProvider::GetBitmapBundle(wxART_EXECUTABLE_FILE, wxART_TOOLBAR, wxSize(24, 24));
}

// The command's text with its line end as one line feed (the message tables write it "%n").
wxString text_Of(UINT command) {
    const char16_t* text = load_String(command);
    wxString result = text ? wxString::FromUTF8(text::to_Utf8(text)) : wxString();
    result.Replace("%n", "\n");
    result.Replace("\r\n", "\n");
    return result;
}

}  // namespace

wxString button_Text(UINT command) {
    if (command == 0 || command == static_cast<UINT>(-1)) return wxString();
    return text_Of(command).BeforeFirst('\n');
}

wxString button_Tip(UINT command) {
    const wxString text = text_Of(command);
    return text.Find('\n') == wxNOT_FOUND ? text : text.AfterFirst('\n');
}

wxAuiToolBar* make_Toolbar(wxWindow* parent, int resourceId) {
    const res::Toolbar* table = res::find_Toolbar(nullptr, resourceId);
    if (!table) return nullptr;
    auto* bar = new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT);
    bar->SetToolBitmapSize(wxSize(24, 24));
    auto images = ui::load_ToolbarImages(nullptr, resourceId);
    for (int command : table->ids) {
        if (command == 0) {
            bar->AddSeparator();
            continue;
        }
        wxBitmapBundle image;
        for (const auto& [id, bundle] : images)
            if (id == command && bundle.IsOk()) image = bundle;
        if (!image.IsOk()) image = stock_Image(command);
        const int wxId = ui::WxIds::to_Wx(command);
        bar->AddTool(wxId, button_Text(static_cast<UINT>(command)), image,
                     button_Tip(static_cast<UINT>(command)));
        if (has_DropDown(resourceId, command)) bar->SetToolDropDown(wxId, true);
    }
    bar->Realize();
    return bar;
}

}  // namespace quivet
