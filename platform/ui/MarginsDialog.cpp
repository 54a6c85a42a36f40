// The page setup's margins: four fields in millimetres over values kept in 1/100 mm.
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/StandardDialogs.h"

namespace ui {

namespace {

constexpr double kMostMillimetres = 1000.0;

// Fills two cells of the grid, the label and then its field. The dialog owns both controls, so the
// returned pointer is good only while the dialog exists.
wxSpinCtrlDouble* add_Field(wxDialog& dialog, wxFlexGridSizer* fields, const wxString& label,
                            const char* name, LONG hundredths) {
    fields->Add(new wxStaticText(&dialog, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    // The start value is brought into the field's range: 2540 shows as 25.4, 150000 as 1000.0, a
    // negative margin as 0.0.
    auto* field = new wxSpinCtrlDouble(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 0.0, kMostMillimetres,
                                       std::clamp(hundredths / 100.0, 0.0, kMostMillimetres), 0.5);
    field->SetDigits(1);
    field->SetName(name);
    fields->Add(field, 1, wxEXPAND);
    return field;
}

LONG hundredths_Of(const wxSpinCtrlDouble* field) {
    // Rounded, not cut off: a product that lands just below a whole number would otherwise lose a
    // hundredth.
    return static_cast<LONG>(std::lround(field->GetValue() * 100.0));
}

}  // namespace

bool show_MarginsDialog(MarginsRequest& request) {
    wxDialog dialog(owner_Of(request.owner), wxID_ANY, _("Page Setup"));
    // Four columns make two label and field pairs per row, so the order of the add_Field calls
    // sets the layout: left and right above, top and bottom below.
    auto* fields = new wxFlexGridSizer(4, 8, 12);
    // Columns 1 and 3 hold the fields; they take the spare width, the labels do not.
    fields->AddGrowableCol(1);
    fields->AddGrowableCol(3);
    wxSpinCtrlDouble* left = add_Field(dialog, fields, _("Left (mm):"), "left", request.left);
    wxSpinCtrlDouble* right = add_Field(dialog, fields, _("Right (mm):"), "right", request.right);
    wxSpinCtrlDouble* top = add_Field(dialog, fields, _("Top (mm):"), "top", request.top);
    wxSpinCtrlDouble* bottom = add_Field(dialog, fields, _("Bottom (mm):"), "bottom", request.bottom);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fields, 0, wxEXPAND | wxALL, 12);
    layout->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    dialog.SetSizerAndFit(layout);

    // Any other answer leaves the request untouched.
    if (dialog.ShowModal() != wxID_OK) return false;
    request.left = hundredths_Of(left);
    request.top = hundredths_Of(top);
    request.right = hundredths_Of(right);
    request.bottom = hundredths_Of(bottom);
    return true;
}

}  // namespace ui
