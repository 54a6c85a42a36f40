/*
 * Lays out a dialog around three lists (user toolbars, offered commands, the chosen toolbar's
 * buttons) and turns each click into an edit of the CUserToolbars it refers to. A button edit
 * copies the chosen toolbar's buttons, changes the copy and hands the whole vector back through
 * set_Buttons; then the button list is refilled, and last the controls are enabled or disabled.
 * That order matters, because the enabling uses the selected row as an index into the toolbar's
 * buttons. No edit waits for the dialog to close, so closing has nothing to save or undo.
 */
#include "Quivet/toolbars/CToolbarCustomizeDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include "Quivet/app/QuivetModule.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"

namespace quivet {

namespace {

constexpr UINT kCustomizeTitleText = 5461;
constexpr UINT kCustomizeToolbarsText = 5462;
constexpr UINT kCustomizeCommandsText = 5463;
constexpr UINT kCustomizeButtonsText = 5464;
constexpr UINT kCustomizeNewText = 5465;
constexpr UINT kCustomizeRenameText = 5466;
constexpr UINT kCustomizeDeleteText = 5467;
constexpr UINT kCustomizeAddText = 5468;
constexpr UINT kCustomizeRemoveText = 5469;
constexpr UINT kCustomizeSeparatorText = 5470;
constexpr UINT kCustomizeUpText = 5471;
constexpr UINT kCustomizeDownText = 5472;
constexpr UINT kCustomizeImageText = 5473;
constexpr UINT kCustomizeCommandImageText = 5474;
constexpr UINT kCustomizeNamePrompt = 5475;
constexpr UINT kCustomizeDefaultName = 5476;
constexpr UINT kCustomizeAllPlacesTaken = 5477;
constexpr UINT kCustomizeDeleteQuestion = 5478;
constexpr UINT kCustomizeCloseText = 5479;
constexpr UINT kCustomizeProductName = 4096;

// A text that load_String does not find becomes an empty string, so the conversion never gets a
// null pointer.
wxString customize_Text(UINT id) {
    const char16_t* found = load_String(id);
    return found ? wxString::FromUTF8(text::to_Utf8(found)) : wxString();
}

std::u16string customize_U16(const wxString& shown) {
    return text::from_Utf8(shown.utf8_string());
}

// Takes out each "&", which marks the shortcut letter on a button but would show as a plain
// character in a list row or a dialog title.
wxString customize_Plain(wxString shown) {
    shown.Replace("&", "");
    return shown;
}

}  // namespace

CToolbarCustomizeDlg::CToolbarCustomizeDlg(wxWindow* parent, CUserToolbars& toolbars,
                                           std::vector<OfferedCommand> commands)
    : wxDialog(parent, wxID_ANY, customize_Text(kCustomizeTitleText), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      toolbars_(toolbars),
      commands_(std::move(commands)) {
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, customize_Text(kCustomizeToolbarsText)), 0, wxBOTTOM, 4);
    toolbarList_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(180, 240));
    left->Add(toolbarList_, 1, wxEXPAND);
    auto* newButton = new wxButton(this, wxID_ANY, customize_Text(kCustomizeNewText));
    rename_ = new wxButton(this, wxID_ANY, customize_Text(kCustomizeRenameText));
    delete_ = new wxButton(this, wxID_ANY, customize_Text(kCustomizeDeleteText));
    for (wxButton* button : {newButton, rename_, delete_})
        left->Add(button, 0, wxEXPAND | wxTOP, 4);
    columns->Add(left, 1, wxEXPAND | wxALL, 8);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(new wxStaticText(this, wxID_ANY, customize_Text(kCustomizeCommandsText)), 0, wxBOTTOM, 4);
    commandList_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(240, 240));
    for (const OfferedCommand& command : commands_)
        commandList_->Append(command.text);
    middle->Add(commandList_, 1, wxEXPAND);
    columns->Add(middle, 1, wxEXPAND | wxTOP | wxBOTTOM, 8);

    auto* moves = new wxBoxSizer(wxVERTICAL);
    add_ = new wxButton(this, wxID_ANY, customize_Text(kCustomizeAddText));
    remove_ = new wxButton(this, wxID_ANY, customize_Text(kCustomizeRemoveText));
    separator_ = new wxButton(this, wxID_ANY, customize_Text(kCustomizeSeparatorText));
    // The stretch spacers above and below keep the three buttons at half height when the dialog
    // grows.
    moves->AddStretchSpacer();
    for (wxButton* button : {add_, remove_, separator_})
        moves->Add(button, 0, wxEXPAND | wxTOP, 4);
    moves->AddStretchSpacer();
    columns->Add(moves, 0, wxEXPAND | wxALL, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, customize_Text(kCustomizeButtonsText)), 0, wxBOTTOM, 4);
    buttonList_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(220, 240));
    right->Add(buttonList_, 1, wxEXPAND);
    up_ = new wxButton(this, wxID_ANY, customize_Text(kCustomizeUpText));
    down_ = new wxButton(this, wxID_ANY, customize_Text(kCustomizeDownText));
    for (wxButton* button : {up_, down_})
        right->Add(button, 0, wxEXPAND | wxTOP, 4);
    // The user images are offered when the program found them.
    if (toolbars_.images().count() > 0) {
        auto* imageRow = new wxBoxSizer(wxHORIZONTAL);
        imageRow->Add(new wxStaticText(this, wxID_ANY, customize_Text(kCustomizeImageText)), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        imageChoice_ = new wxChoice(this, wxID_ANY);
        imageChoice_->Append(customize_Text(kCustomizeCommandImageText));
        // Images count from 0 in the code and from 1 on the screen: image 0 is offered as "1", the
        // same number fill_Buttons shows in brackets behind a button's text.
        for (size_t index = 0; index < toolbars_.images().count(); ++index)
            imageChoice_->Append(wxString::Format("%d", static_cast<int>(index + 1)));
        imageRow->Add(imageChoice_, 1);
        right->Add(imageRow, 0, wxEXPAND | wxTOP, 4);
        // Row 0 stands for the command's own image, so the row less one is the user image: row 3
        // gives image 2, and row 0 gives -1, which set_Image turns into kCommandImage.
        imageChoice_->Bind(wxEVT_CHOICE,
                           [this](wxCommandEvent&) { set_Image(imageChoice_->GetSelection() - 1); });
    }
    columns->Add(right, 1, wxEXPAND | wxALL, 8);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(columns, 1, wxEXPAND);
    auto* close = new wxButton(this, wxID_CANCEL, customize_Text(kCustomizeCloseText));
    outer->Add(close, 0, wxALIGN_RIGHT | wxALL, 8);
    // The fitted size also becomes the smallest size the user can drag the dialog to.
    SetSizerAndFit(outer);
    SetEscapeId(wxID_CANCEL);

    newButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_New(); });
    rename_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_Rename(); });
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_Delete(); });
    add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { add_Chosen(); });
    separator_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { add_Separator(); });
    remove_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { remove_Chosen(); });
    up_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { move_Chosen(-1); });
    down_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { move_Chosen(1); });
    commandList_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { add_Chosen(); });
    toolbarList_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        // The refill comes first: the toolbar list already points at the new toolbar, and a row
        // still selected from the old one would index the wrong vector in update_Buttons, perhaps
        // past its end.
        fill_Buttons(-1);
        update_Buttons();
    });
    buttonList_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { update_Buttons(); });
    commandList_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { update_Buttons(); });

    // Chosen before update_Buttons runs, so that Add is enabled from the start when there is a
    // toolbar.
    if (!commands_.empty()) commandList_->SetSelection(0);
    fill_Toolbars(-1);
    update_Buttons();
}

// The list has no gaps but the places may have some, so places_ translates: with toolbars at
// places 0, 2 and 5, row 1 means place 2. The result is -1 when no row is selected, which
// CUserToolbars::toolbar answers with null.
int CToolbarCustomizeDlg::chosen_Toolbar() const {
    const int row = toolbarList_->GetSelection();
    return row == wxNOT_FOUND || static_cast<size_t>(row) >= places_.size()
               ? -1
               : places_[static_cast<size_t>(row)];
}

// Rebuilds the toolbar list and places_ together, row for row. A negative `chosen` keeps the
// present choice.
void CToolbarCustomizeDlg::fill_Toolbars(int chosen) {
    // Has to be read before the list and places_ are emptied, since both are needed to find the
    // present choice.
    if (chosen < 0) chosen = chosen_Toolbar();
    toolbarList_->Clear();
    places_.clear();
    for (int index = 0; index < kUserToolbarCount; ++index) {
        const UserToolbar* toolbar = toolbars_.toolbar(index);
        if (!toolbar) continue;
        places_.push_back(index);
        toolbarList_->Append(wxString::FromUTF8(text::to_Utf8(toolbar->name)));
    }
    for (size_t row = 0; row < places_.size(); ++row)
        if (places_[row] == chosen) toolbarList_->SetSelection(static_cast<int>(row));
    // The wanted toolbar may be gone. After place 2 of 0, 2 and 5 is deleted, the old choice is
    // still 2, no row matches it, and the first row is taken.
    if (toolbarList_->GetSelection() == wxNOT_FOUND && !places_.empty()) toolbarList_->SetSelection(0);
    // SetSelection sends no wxEVT_LISTBOX, so the handler that refills the button list does not
    // run by itself.
    fill_Buttons(-1);
}

// Appends one row for each button, separators included, so a row number is also the button's index
// in the vector; the edit methods rely on that. A `chosen` outside the rows, such as -1, leaves
// nothing selected.
void CToolbarCustomizeDlg::fill_Buttons(int chosen) {
    buttonList_->Clear();
    for (const UserButton& button : buttons_Of(chosen_Toolbar())) {
        wxString shown = customize_Plain(customize_Text(kCustomizeSeparatorText));
        if (button.command != 0) {
            // The id stays as the text when the command is not among the offered ones, so the
            // button can still be seen, moved and removed.
            shown = wxString::Format("%u", button.command);
            for (const OfferedCommand& command : commands_)
                if (command.id == button.command) shown = command.text;
        }
        if (button.image != kCommandImage) shown += wxString::Format(" [%d]", button.image + 1);
        buttonList_->Append(shown);
    }
    if (chosen >= 0 && static_cast<unsigned>(chosen) < buttonList_->GetCount())
        buttonList_->SetSelection(chosen);
}

// Derives the state of the controls from the list selections alone, so it has to run after each
// change of a list or a selection made in code.
void CToolbarCustomizeDlg::update_Buttons() {
    const bool toolbar = chosen_Toolbar() >= 0;
    const int button = buttonList_->GetSelection();
    const int count = static_cast<int>(buttonList_->GetCount());
    rename_->Enable(toolbar);
    delete_->Enable(toolbar);
    add_->Enable(toolbar && commandList_->GetSelection() != wxNOT_FOUND);
    separator_->Enable(toolbar);
    remove_->Enable(button != wxNOT_FOUND);
    up_->Enable(button != wxNOT_FOUND && button > 0);
    // With three buttons, row 2 is the last: 2 + 1 is not below 3, and Down is disabled.
    down_->Enable(button != wxNOT_FOUND && button + 1 < count);
    // The choice exists only when there are user images.
    if (imageChoice_) {
        const std::vector<UserButton> buttons = buttons_Of(chosen_Toolbar());
        // A separator has no image to choose. The index is valid only while the button list shows
        // the chosen toolbar's present buttons.
        const bool command = button != wxNOT_FOUND && buttons[static_cast<size_t>(button)].command != 0;
        imageChoice_->Enable(command);
        // The reverse of the choice's handler: image 2 selects row 3. A button with kCommandImage
        // lands on row 0 only as long as that constant is -1.
        imageChoice_->SetSelection(command ? buttons[static_cast<size_t>(button)].image + 1 : 0);
    }
}

// Returns a copy, so changing it has no effect on the toolbar until it goes through set_Buttons.
// Without a toolbar the copy is empty.
std::vector<UserButton> CToolbarCustomizeDlg::buttons_Of(int toolbar) const {
    const UserToolbar* shown = toolbars_.toolbar(toolbar);
    return shown ? shown->buttons : std::vector<UserButton>();
}

// Returns the new toolbar's place, or -1 with the lists untouched when CUserToolbars refuses the
// name or has no free place.
int CToolbarCustomizeDlg::new_Toolbar(const std::u16string& name) {
    const int index = toolbars_.add(name);
    if (index < 0) return -1;
    fill_Toolbars(index);
    update_Buttons();
    // What the user does next is choosing the commands.
    commandList_->SetFocus();
    return index;
}

void CToolbarCustomizeDlg::add_Chosen() {
    const int toolbar = chosen_Toolbar();
    const int row = commandList_->GetSelection();
    if (toolbar < 0 || row == wxNOT_FOUND) return;
    std::vector<UserButton> buttons = buttons_Of(toolbar);
    // After the chosen button, else at the end.
    const int after = buttonList_->GetSelection();
    // With three buttons and row 1 chosen the new one goes to index 2; with none chosen it goes to
    // index 3, the end.
    const size_t at = after == wxNOT_FOUND ? buttons.size() : static_cast<size_t>(after) + 1;
    buttons.insert(buttons.begin() + static_cast<std::ptrdiff_t>(at),
                   UserButton{commands_[static_cast<size_t>(row)].id, kCommandImage});
    toolbars_.set_Buttons(toolbar, buttons);
    // Selecting the new button makes the next one go in behind it, so repeated adding keeps the
    // order of the clicks.
    fill_Buttons(static_cast<int>(at));
    // The next command is the one the user most likely adds next.
    if (static_cast<unsigned>(row + 1) < commandList_->GetCount()) commandList_->SetSelection(row + 1);
    update_Buttons();
}

void CToolbarCustomizeDlg::add_Separator() {
    const int toolbar = chosen_Toolbar();
    if (toolbar < 0) return;
    std::vector<UserButton> buttons = buttons_Of(toolbar);
    const int after = buttonList_->GetSelection();
    const size_t at = after == wxNOT_FOUND ? buttons.size() : static_cast<size_t>(after) + 1;
    // A button with command 0 is what fill_Buttons and CUserToolbars::fill take for a separator.
    buttons.insert(buttons.begin() + static_cast<std::ptrdiff_t>(at), UserButton{});
    toolbars_.set_Buttons(toolbar, buttons);
    fill_Buttons(static_cast<int>(at));
    update_Buttons();
}

void CToolbarCustomizeDlg::remove_Chosen() {
    const int toolbar = chosen_Toolbar();
    const int row = buttonList_->GetSelection();
    std::vector<UserButton> buttons = buttons_Of(toolbar);
    if (row == wxNOT_FOUND || static_cast<size_t>(row) >= buttons.size()) return;
    buttons.erase(buttons.begin() + row);
    toolbars_.set_Buttons(toolbar, buttons);
    // The selection stays on the row, where the following button has moved up. Removing row 3 of
    // four leaves three buttons and selects row 2; removing the only button gives -1, so nothing
    // is selected.
    fill_Buttons(std::min(row, static_cast<int>(buttons.size()) - 1));
    update_Buttons();
}

// `step` is -1 for up and 1 for down; the moved button stays selected, so it can be moved on at
// once.
void CToolbarCustomizeDlg::move_Chosen(int step) {
    const int toolbar = chosen_Toolbar();
    const int row = buttonList_->GetSelection();
    std::vector<UserButton> buttons = buttons_Of(toolbar);
    const int target = row + step;
    // The test of `row` is needed beside the range test: wxNOT_FOUND is -1, and a step of 1 would
    // make that the valid target 0.
    if (row == wxNOT_FOUND || target < 0 || target >= static_cast<int>(buttons.size())) return;
    std::swap(buttons[static_cast<size_t>(row)], buttons[static_cast<size_t>(target)]);
    toolbars_.set_Buttons(toolbar, buttons);
    fill_Buttons(target);
    update_Buttons();
}

void CToolbarCustomizeDlg::set_Image(int image) {
    const int toolbar = chosen_Toolbar();
    const int row = buttonList_->GetSelection();
    std::vector<UserButton> buttons = buttons_Of(toolbar);
    if (row == wxNOT_FOUND || static_cast<size_t>(row) >= buttons.size() ||
        buttons[static_cast<size_t>(row)].command == 0)
        return;
    // A negative number or one beyond the loaded images means the command's own image.
    if (image < 0 || static_cast<size_t>(image) >= toolbars_.images().count()) image = kCommandImage;
    buttons[static_cast<size_t>(row)].image = image;
    toolbars_.set_Buttons(toolbar, buttons);
    // The refill renews the number in brackets and drops the selection, so the row is passed to
    // select it again.
    fill_Buttons(row);
    update_Buttons();
}

std::u16string CToolbarCustomizeDlg::ask_Name(const std::u16string& proposal) {
    wxTextEntryDialog ask(this, customize_Text(kCustomizeNamePrompt),
                          customize_Plain(customize_Text(kCustomizeTitleText)),
                          wxString::FromUTF8(text::to_Utf8(proposal)));
    if (ask.ShowModal() != wxID_OK) return std::u16string();
    wxString name = ask.GetValue();
    // A name of blanks alone becomes empty here, and both callers then treat it like a cancelled
    // dialog.
    name.Trim(true).Trim(false);
    return customize_U16(name);
}

void CToolbarCustomizeDlg::on_New() {
    // Looked up before the name is asked for, so the user does not type one that no place is left
    // for. The place also numbers the proposal: place 3 proposes the default name with 4.
    const int place = free_Place(toolbars_.toolbars());
    if (place < 0) {
        const char16_t* message = load_String(kCustomizeAllPlacesTaken);
        ui::MessageBoxW(ui::hwnd_Of(this), message ? message : u"", load_String(kCustomizeProductName),
                        MB_ICONWARNING);
        return;
    }
    const std::u16string proposal =
        customize_U16(customize_Text(kCustomizeDefaultName) + wxString::Format(" %d", place + 1));
    const std::u16string name = ask_Name(proposal);
    if (!name.empty()) new_Toolbar(name);
}

void CToolbarCustomizeDlg::on_Rename() {
    const int toolbar = chosen_Toolbar();
    const UserToolbar* shown = toolbars_.toolbar(toolbar);
    if (!shown) return;
    const std::u16string name = ask_Name(shown->name);
    if (name.empty() || !toolbars_.rename(toolbar, name)) return;
    fill_Toolbars(toolbar);
    update_Buttons();
}

void CToolbarCustomizeDlg::on_Delete() {
    const int toolbar = chosen_Toolbar();
    // Points into the toolbars' own storage, so it must not be used after remove() below has
    // emptied the place.
    const UserToolbar* shown = toolbars_.toolbar(toolbar);
    if (!shown) return;
    const char16_t* question = format_String(kCustomizeDeleteQuestion, shown->name.c_str());
    if (ui::MessageBoxW(ui::hwnd_Of(this), question ? question : u"", load_String(kCustomizeProductName),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    toolbars_.remove(toolbar);
    // Asks to keep the deleted toolbar chosen, which finds no row and so falls back to the first
    // one.
    fill_Toolbars(-1);
    update_Buttons();
}

}  // namespace quivet
