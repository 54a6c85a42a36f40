// Builds a dialog template into a wx window the caller made (a wxDialog for the modal path, a wxPanel for a
// child dialog). Controls are made in template order, which is their tab order, as direct children of that
// window (group boxes too: their contents are siblings framed by the box's sizer); each gets its HWND slot
// with the item's control id, class name and style word. An edit followed by an auto-buddy up-down becomes
// one wxSpinCtrl that answers both ids. RT_DLGINIT strings fill combo and list boxes on the modal path only.
// The controls are laid out by ui::RowLayout; a dialog that names its panes replaces that layout later.
//
// A control that cannot be made (an unknown class name or CLSID, a creator that fails) fails the build: the
// controls made so far are destroyed and error() says why.
#pragma once

#include <wx/font.h>

#include <map>
#include <string>
#include <vector>

#include "platform/resources/dialogs.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/dialogs/DialogUnits.h"

class wxWindow;

namespace ui {

// A template item with the window made for it and its rectangle in pixels.
struct BuiltItem {
    const Item* item;
    wxWindow* window;
    wxRect rect;
};

class DialogBuilder {
public:
    // An invalid font means the default GUI font.
    DialogBuilder(const DialogTemplate& dialog, const wxFont& dialogFont, bool modal);

    // Makes the control of that id with `creator` instead of by its kind (a subclassed control).
    void custom(int id, ControlCreator creator);

    bool build(wxWindow* into);
    const std::string& error() const { return error_; }

    const BaseUnits& units() const { return units_; }
    // The items in template order with their windows (an edit and its up-down share one).
    const std::vector<BuiltItem>& items() const { return built_; }

private:
    wxWindow* make(wxWindow* into, const Item& item, const wxRect& rect, const Item* buddy);
    void fill_Init(wxWindow* into);
    bool fail(wxWindow* into, std::string why);

    const DialogTemplate& dialog_;
    wxFont font_;
    bool modal_;
    BaseUnits units_;
    std::map<int, ControlCreator> custom_;
    std::vector<BuiltItem> built_;
    std::string error_;
};

// The control id of a template item (-1 is 65535, "no id").
int control_Id(const Item& item);

}  // namespace ui
