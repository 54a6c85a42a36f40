/*
 * Builds a form from a print job and the application's printer, and hands the answers back when
 * the caller asks for them. The constructor collects the printers into a vector in the same order
 * as the entries of the choice control, so one index serves for both. A change of the selection
 * leads to update_File, which opens the file field for the file device and closes it for a queue.
 * The job and the chosen printer are written in apply alone, so a caller that skips it after a
 * cancel keeps both as they were.
 */
#include "platform/ui/print/PrintDialog.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "platform/gdi/printers.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

// Needs low <= high, as std::clamp demands. A start value outside the range is pulled to its edge:
// 9 in a range of 1 to 5 starts as 5. The parent window owns the control and deletes it.
wxSpinCtrl* make_Spin(wxWindow* parent, const char* name, int low, int high, int value) {
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, low, high, std::clamp(value, low, high));
    spin->SetName(name);
    return spin;
}

}  // namespace

PrintDialog::PrintDialog(wxWindow* owner, const PrintInfo& info) : wxDialog(owner, wxID_ANY, _("Print")) {
    const PrinterSettings& current = app_Printer();
    for (const std::u16string& queue : gdi::enum_Printers()) {
        PrinterSettings printer;
        // A queue whose settings cannot be read is left out of the list.
        if (gdi::get_PrinterSettings(queue, printer.names, printer.mode)) printers_.push_back(printer);
    }
    PrinterSettings file;
    gdi::get_FileDeviceSettings(file.names, file.mode);
    // Added after the queues, because file_Device takes the last index. An insertion at the front
    // below does not disturb that.
    printers_.push_back(file);
    // A printer that is none of these (handed in by the job) is offered as it is, first.
    auto found = std::find_if(printers_.begin(), printers_.end(),
                              [&](const PrinterSettings& p) { return p.names == current.names; });
    int selected = 0;
    // Printers are matched by names alone. On a match the stored entry gives way to the current
    // one, so the mode already set for it is kept instead of the freshly read one.
    if (found == printers_.end())
        printers_.insert(printers_.begin(), current);
    else {
        *found = current;
        selected = static_cast<int>(found - printers_.begin());
    }

    printer_ = new wxChoice(this, wxID_ANY);
    printer_->SetName("printer");
    for (const PrinterSettings& printer : printers_)
        printer_->Append(printer.names.driver == PRINT_DRIVER_FILE ? _("PDF file")
                                                                   : to_Wx(printer.names.device));
    printer_->SetSelection(selected);
    // The disabled control is also the record of the lock: is_PrinterLocked and choose_Printer ask
    // it.
    printer_->Enable(!info.lockPrinter);
    printer_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { update_File(); });

    file_ = new wxTextCtrl(this, wxID_ANY, to_Wx(info.outputFile));
    file_->SetName("file");
    const int low = static_cast<int>(info.minPage);
    // Keeps the upper bound from falling below the lower one, which make_Spin relies on.
    const int high = static_cast<int>(std::max(info.maxPage, info.minPage));
    from_ = make_Spin(this, "from", low, high, static_cast<int>(info.fromPage));
    // An open range ends at the last page: toPage 65535 with maxPage 3 shows 3.
    to_ = make_Spin(this, "to", low, high, static_cast<int>(std::min(info.toPage, info.maxPage)));
    copies_ = make_Spin(this, "copies", 1, 999, info.copies);

    auto* fields = new wxFlexGridSizer(2, 8, 12);
    fields->AddGrowableCol(1);
    auto row = [&](const wxString& label, wxWindow* field) {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(field, 1, wxEXPAND);
    };
    row(_("Printer:"), printer_);
    row(_("File:"), file_);
    row(_("From page:"), from_);
    row(_("To page:"), to_);
    row(_("Copies:"), copies_);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fields, 1, wxEXPAND | wxALL, 12);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(layout);
    update_File();
}

void PrintDialog::update_File() {
    const int index = printer_->GetSelection();
    file_->Enable(index >= 0 && printers_[static_cast<size_t>(index)].names.driver == PRINT_DRIVER_FILE);
}

void PrintDialog::choose_Printer(int index) {
    // A locked printer or an index outside the list leaves the selection alone.
    if (!printer_->IsEnabled() || index < 0 || index >= static_cast<int>(printers_.size())) return;
    printer_->SetSelection(index);
    // SetSelection sends no choice event, so the file field must be updated by hand.
    update_File();
}

void PrintDialog::set_Pages(UINT from, UINT to) {
    from_->SetValue(static_cast<int>(from));
    to_->SetValue(static_cast<int>(to));
}

void PrintDialog::set_Copies(int copies) {
    copies_->SetValue(copies);
}

void PrintDialog::set_OutputFile(const std::u16string& path) {
    file_->ChangeValue(to_Wx(path));
}

bool PrintDialog::is_PrinterLocked() const {
    return !printer_->IsEnabled();
}

int PrintDialog::chosen_Printer() const {
    return printer_->GetSelection();
}

void PrintDialog::apply(PrintInfo& info) const {
    const int index = printer_->GetSelection();
    if (index >= 0) app_Printer() = printers_[static_cast<size_t>(index)];
    // Pages entered in reverse are put in order: from 5 to 2 becomes 2 to 5.
    info.fromPage = static_cast<UINT>(std::min(from_->GetValue(), to_->GetValue()));
    info.toPage = static_cast<UINT>(std::max(from_->GetValue(), to_->GetValue()));
    info.copies = copies_->GetValue();
    info.outputFile = from_Wx(file_->GetValue());
}

}  // namespace ui
