// The user toolbars of the main window: made, renamed, filled and removed by the user, docked and floated
// as the other toolbars, shown and hidden by commands 16651-16660, and kept in the profile at each change.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Quivet/toolbars/UserImages.h"
#include "Quivet/toolbars/UserToolbarSettings.h"
#include "platform/ui/Commands.h"

class wxAuiManager;
class wxAuiToolBar;
class wxWindow;

namespace quivet {

// A command the user may put on a toolbar: its id and its menu text without "&" and key.
struct OfferedCommand {
    UINT id;
    wxString text;
};

// The commands of the menus, each once, in menu order; no placeholders, separators, lists the program
// fills itself (recent files, histories, the toolbar list) or popups.
std::vector<OfferedCommand> offered_Commands(const std::vector<HMENU>& menus);

class CUserToolbars {
public:
    // The toolbars dock in the frame's manager; a right click on one calls `contextMenu` with the screen
    // point.
    CUserToolbars(wxWindow* frame, wxAuiManager& aui, std::function<void(const wxPoint&)> contextMenu);

    // The menu texts of the commands, for buttons whose command has no text of its own.
    void set_MenuTexts(std::vector<OfferedCommand> texts) { menuTexts_ = std::move(texts); }
    // Reads the user images from the current folder and the toolbars from the profile, and makes their
    // panes; before the frame's layout is restored, which places them.
    void create();
    // The toggles 16651-16660: enabled only for a toolbar that exists, checked while it shows.
    void add_Commands(ui::CommandMap& map);
    // Called after a toolbar was made, renamed or removed.
    void on_Changed(std::function<void()> changed) { changed_ = std::move(changed); }
    // Items 16651-16660 of the menu and its popups name their toolbars; the others keep the placeholder.
    void name_Items(HMENU menu) const;

    // A new toolbar, floating; its place, or -1 when all ten exist or the name is empty.
    int add(const std::u16string& name);
    bool rename(int index, const std::u16string& name);
    bool remove(int index);
    bool set_Buttons(int index, std::vector<UserButton> buttons);

    // The user toolbars draw as the model toolbar does (the look in use), also the ones made later.
    void take_Art(wxAuiToolBar* model);

    const UserToolbarSet& toolbars() const { return set_; }
    const UserToolbar* toolbar(int index) const;
    wxAuiToolBar* bar(int index) const;
    bool is_Shown(int index) const;
    void show(int index, bool on);
    const UserImages& images() const { return images_; }
    // The image a button shows: its user image, else its command's image, else a plain button face.
    wxBitmap button_Image(const UserButton& button) const;

private:
    // The button's label and tool tip: its command's texts, else its menu text.
    wxString label_Of(UINT command) const;
    wxString tip_Of(UINT command) const;
    // The bar's buttons anew from its toolbar.
    void fill(int index);
    void make_Pane(int index, bool floating);
    void store(int index) const;
    void raise_Floating();

    wxWindow* frame_;
    wxAuiManager& aui_;
    std::function<void(const wxPoint&)> contextMenu_;
    std::function<void()> changed_;
    UserToolbarSet set_;
    std::array<wxAuiToolBar*, kUserToolbarCount> bars_{};
    UserImages images_;
    std::vector<OfferedCommand> menuTexts_;
    wxAuiToolBar* artModel_ = nullptr;
};

}  // namespace quivet
