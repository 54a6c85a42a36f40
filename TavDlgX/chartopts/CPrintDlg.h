// The print output dialog "Mehrseitiger Ausdruck" (template 8878): the chart's current tile settings and
// where the output goes (printer, PostScript file, PostScript through Ghostscript to the printer, PDF file
// through Ghostscript). "&Konfigurieren" opens the tile settings of the tile object.
#pragma once

#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/ITilePrint.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kPrintOutputTemplate = 8878;

class CPrintDlg : public CEditDlg {
public:
    static constexpr int kHeading = 8296, kConfigText = 8594, kChoices = 8549, kPrinter = 8596,
                         kPostScript = 8588, kGhostscript = 8599, kPdf = 8566, kConfigure = 16786,
                         kHelp = ui::commands::kHelpIndex;

    CPrintDlg(ITilePrint* tiles, IUnknown* context, HWND parent);
    ~CPrintDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"PrintDlg"; }

    // 0 printer, 1 PostScript file, 2 PostScript to the printer, 3 PDF file; set by "&Start".
    int output_Choice() const { return choice_; }
    // The tile settings as the dialog shows them.
    std::u16string config_Text() const;
    void show_Config();
    // "&Konfigurieren": the tile object's settings dialog, then the text again.
    void on_Configure();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    ComPtr<ITilePrint> tiles_;
    ComPtr<IUnknown> context_;
    int choice_ = 0;
};
