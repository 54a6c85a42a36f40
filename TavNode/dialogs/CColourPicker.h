// The colour picker button of the box designer's dialogs: a push button that shows its colour as a swatch;
// a click lets the user choose another colour in the toolkit's colour dialog.
#pragma once

#include <wx/button.h>

#include <functional>
#include <initializer_list>

#include "platform/win/types.h"

namespace ui {
class DialogBuilder;
}

namespace node {

class CColourPicker : public wxButton {
public:
    CColourPicker(wxWindow* parent, int id, const wxString& label);

    COLORREF get_Colour() const { return colour_; }
    void set_Colour(COLORREF colour);

private:
    void on_Click(wxCommandEvent& event);
    void update_Face();

    COLORREF colour_ = 0;
};

// The colour dialog of the box designer on the colour; true when the user chose one.
bool choose_Colour(wxWindow* parent, COLORREF& colour);
// What choose_Colour asks instead of the toolkit's dialog (tests: a script); an empty function restores the
// dialog. Returns the one in force before.
using ColourChooser = std::function<bool(wxWindow* parent, COLORREF& colour)>;
ColourChooser set_ColourChooser(ColourChooser chooser);

// Makes the template's buttons of these ids colour pickers (call from prepare()).
void use_ColourPickers(ui::DialogBuilder& builder, std::initializer_list<int> ids);
// The picker of the dialog's control, or null.
CColourPicker* colour_Picker(HWND dialog, int id);

}  // namespace node
