/*
 * Builds docking toolbars from resource tables and feeds the same images to the menus.
 * make_Toolbar walks the table's command ids, pairs each button with the next image of the cold
 * and hot strips, and takes label and tip from one message text split at its first line feed. Each
 * button's normal image is also registered under its command in the shared CommandImages, to which
 * add_MenuImages adds those of one more toolbar.
 */
#include "Quivet/frame/ToolbarButtons.h"

#include <wx/aui/auibar.h>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/frame/FrameToolBar.h"
#include "platform/resources/toolbars.h"
#include "platform/text/text.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/images/ImageStrip.h"

namespace quivet {

namespace {

constexpr int kStandardToolbarResource = 8942;
constexpr int kMenuImages = 9048;
// The toolbar strips carry their own transparency; this colour marks none of their pixels.
constexpr COLORREF kToolbarMask = RGB(255, 0, 255);

// Commands whose button opens a menu.
bool has_DropDown(int resourceId, int command) {
    // On toolbar 9060 every button gets a menu; elsewhere only undo and redo do.
    return command == static_cast<int>(ui::commands::kEditUndo) ||
           command == static_cast<int>(ui::commands::kEditRedo) || resourceId == 9060;
}

// The command's text with its line end as one line feed (the message tables write it "%n").
wxString text_Of(UINT command) {
    const char16_t* text = load_String(command);
    wxString result = text ? wxString::FromUTF8(text::to_Utf8(text)) : wxString();
    // "%n" goes first, so a carriage return before it is also removed by the next step.
    // "Open%nOpens a file" gives the label "Open" and the tip "Opens a file".
    result.Replace("%n", "\n");
    result.Replace("\r\n", "\n");
    return result;
}

// An empty image of the button size, for a button its strip is too short for (logged).
wxBitmap missing_Image(int resourceId, int command, int width, int height) {
    TAV_LOG_WARN(doc_Logger(), "Toolbar " << resourceId << " has no image for command " << command);
    wxImage blank(width, height);
    // The alpha channel must exist before GetAlpha returns a buffer to fill; zero makes each pixel
    // transparent.
    blank.InitAlpha();
    std::fill_n(blank.GetAlpha(), width * height, 0);
    return wxBitmap(blank);
}

}  // namespace

ToolbarStrips strips_Of(int resourceId) {
    if (resourceId == kStandardToolbarResource) return {8216, 8215};
    return {resourceId, resourceId};
}

std::vector<wxBitmap> toolbar_Images(int resourceId, int bitmapId) {
    const res::Toolbar* table = res::find_Toolbar(nullptr, resourceId);
    if (!table) return {};
    return ui::load_ImageStrip(nullptr, bitmapId, table->cx, kToolbarMask);
}

wxString button_Text(UINT command) {
    if (command == 0 || command == static_cast<UINT>(-1)) return wxString();
    return text_Of(command).BeforeFirst('\n');
}

wxString button_Tip(UINT command) {
    const wxString text = text_Of(command);
    // AfterFirst returns an empty string when there is no line feed, hence the test.
    return text.Find('\n') == wxNOT_FOUND ? text : text.AfterFirst('\n');
}

wxAuiToolBar* make_Toolbar(wxWindow* parent, int resourceId) {
    const res::Toolbar* table = res::find_Toolbar(nullptr, resourceId);
    if (!table) return nullptr;
    auto* bar = new CFrameToolBar(parent, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT);
    bar->SetToolBitmapSize(wxSize(table->cx, table->cy));
    const ToolbarStrips strips = strips_Of(resourceId);
    const std::vector<wxBitmap> cold = toolbar_Images(resourceId, strips.cold);
    const std::vector<wxBitmap> hot = toolbar_Images(resourceId, strips.hot);
    // Counts buttons, not table entries: for the ids 100, 0, 200 the buttons take images 0 and 1.
    size_t index = 0;
    for (int command : table->ids) {
        if (command == 0) {
            bar->AddSeparator();
            continue;
        }
        const wxBitmap image =
            index < cold.size() ? cold[index] : missing_Image(resourceId, command, table->cx, table->cy);
        const int wxId = ui::WxIds::to_Wx(command);
        wxAuiToolBarItem* tool = bar->AddTool(wxId, button_Text(static_cast<UINT>(command)), image,
                                              button_Tip(static_cast<UINT>(command)));
        if (index < hot.size()) tool->SetHoverBitmap(hot[index]);
        if (has_DropDown(resourceId, command)) bar->SetToolDropDown(wxId, true);
        ui::CommandImages::instance().add(command, wxBitmapBundle(image));
        ++index;
    }
    // Has to follow the last AddTool, since it computes the sizes and layout of the tools.
    bar->Realize();
    return bar;
}

void add_MenuImages() {
    ui::CommandImages::instance().add_Toolbar(nullptr, kMenuImages);
}

}  // namespace quivet
