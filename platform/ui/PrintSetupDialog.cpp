// The print setup dialog: printer, paper, orientation and copies, in a small dialog of our own so that it
// works on the settings the caller keeps.
#include <algorithm>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "platform/text/text.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

// A choice of texts with one selected (the first when the index is out of range).
wxChoice* make_Choice(wxWindow* parent, const char* name, const std::vector<std::u16string>& items,
                      int selected) {
    auto* choice = new wxChoice(parent, wxID_ANY);
    choice->SetName(name);
    for (const auto& item : items)
        choice->Append(to_Wx(item));
    // An empty list keeps no selection, so GetSelection later gives wxNOT_FOUND (-1). With three
    // items, a selected index of 5 or -1 falls back to 0.
    if (!items.empty())
        choice->SetSelection(selected >= 0 && selected < static_cast<int>(items.size()) ? selected : 0);
    return choice;
}

}  // namespace

// Fills the controls from the request, runs the dialog modally and copies the values back only on
// OK; after Cancel the request is exactly as the caller passed it.
bool show_PrintSetupDialog(PrintSetupRequest& request) {
    wxDialog dialog(owner_Of(request.owner), wxID_ANY, _("Print Setup"));
    // The two-column grid fills row by row in the order of the Add calls, so each label must be
    // added just before its field.
    auto* fields = new wxFlexGridSizer(2, 8, 12);
    fields->AddGrowableCol(1);
    auto label = [&](const wxString& text) {
        fields->Add(new wxStaticText(&dialog, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(_("Printer:"));
    wxChoice* printers = make_Choice(&dialog, "printer", request.printers, request.printer);
    fields->Add(printers, 1, wxEXPAND);
    label(_("Paper size:"));
    wxChoice* papers = make_Choice(&dialog, "paper", request.papers, request.paper);
    fields->Add(papers, 1, wxEXPAND);
    label(_("Copies:"));
    // The starting value is clamped into the control's own range: 0 copies shows 1, and 5000 shows
    // 999.
    auto* copies = new wxSpinCtrl(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 1, 999, std::clamp(request.copies, 1, 999));
    copies->SetName("copies");
    fields->Add(copies, 0);

    // The order fixes the meaning of the index: 1 is Landscape both when the selection is set and
    // when it is read back.
    const wxString orientations[] = {_("Portrait"), _("Landscape")};
    auto* orientation = new wxRadioBox(&dialog, wxID_ANY, _("Orientation"), wxDefaultPosition, wxDefaultSize,
                                       2, orientations, 1, wxRA_SPECIFY_ROWS);
    orientation->SetName("orientation");
    orientation->SetSelection(request.landscape ? 1 : 0);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fields, 0, wxEXPAND | wxALL, 12);
    layout->Add(orientation, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    layout->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    // Fits the dialog to its contents, so it must come after everything has been added to the
    // layout.
    dialog.SetSizerAndFit(layout);

    if (dialog.ShowModal() != wxID_OK) return false;
    // With an empty printer or paper list, OK stores -1 here, so the caller must check the index
    // before using it.
    request.printer = printers->GetSelection();
    request.paper = papers->GetSelection();
    request.copies = copies->GetValue();
    request.landscape = orientation->GetSelection() == 1;
    return true;
}

}  // namespace ui
