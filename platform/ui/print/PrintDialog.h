// The print dialog: the printer (the print system's queues and always the device that writes PDF files, with
// the file it writes), the pages from and to, and the copies. A locked job shows its printer without letting
// the user change it.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "platform/ui/print/PrintLoop.h"

class wxChoice;
class wxSpinCtrl;
class wxTextCtrl;

namespace ui {

class PrintDialog : public wxDialog {
public:
    PrintDialog(wxWindow* owner, const PrintInfo& info);

    // The printers offered, in the order of the choice: the queues, then the file device.
    const std::vector<PrinterSettings>& printers() const { return printers_; }
    int file_Device() const { return static_cast<int>(printers_.size()) - 1; }
    // What a user does in the dialog.
    void choose_Printer(int index);
    void set_Pages(UINT from, UINT to);
    void set_Copies(int copies);
    void set_OutputFile(const std::u16string& path);
    bool is_PrinterLocked() const;
    int chosen_Printer() const;

    // Writes the choices into the job and the application's printer.
    void apply(PrintInfo& info) const;

private:
    void update_File();

    std::vector<PrinterSettings> printers_;
    wxChoice* printer_ = nullptr;
    wxTextCtrl* file_ = nullptr;
    wxSpinCtrl* from_ = nullptr;
    wxSpinCtrl* to_ = nullptr;
    wxSpinCtrl* copies_ = nullptr;
};

}  // namespace ui
