// The toolbar customisation: the user makes, renames and deletes user toolbars and puts the commands of the
// menus on them as buttons (with a separator, in an order, with a user image); every change shows at once
// and is kept.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "Quivet/toolbars/CUserToolbars.h"

class wxButton;
class wxChoice;
class wxListBox;

namespace quivet {

class CToolbarCustomizeDlg : public wxDialog {
public:
    CToolbarCustomizeDlg(wxWindow* parent, CUserToolbars& toolbars, std::vector<OfferedCommand> commands);

    // What the buttons do, for the dialog's tests as well.
    int new_Toolbar(const std::u16string& name);
    void add_Chosen();
    void add_Separator();
    void remove_Chosen();
    void move_Chosen(int step);
    void set_Image(int image);
    int chosen_Toolbar() const;

private:
    void fill_Toolbars(int chosen);
    void fill_Buttons(int chosen);
    void update_Buttons();
    std::vector<UserButton> buttons_Of(int toolbar) const;
    void on_New();
    void on_Rename();
    void on_Delete();
    // The name the user types; empty when the user cancels.
    std::u16string ask_Name(const std::u16string& proposal);

    CUserToolbars& toolbars_;
    std::vector<OfferedCommand> commands_;
    std::vector<int> places_;  // the toolbar list's rows: their toolbars' places
    wxListBox* toolbarList_ = nullptr;
    wxListBox* commandList_ = nullptr;
    wxListBox* buttonList_ = nullptr;
    wxChoice* imageChoice_ = nullptr;
    wxButton* rename_ = nullptr;
    wxButton* delete_ = nullptr;
    wxButton* add_ = nullptr;
    wxButton* separator_ = nullptr;
    wxButton* remove_ = nullptr;
    wxButton* up_ = nullptr;
    wxButton* down_ = nullptr;
};

}  // namespace quivet
