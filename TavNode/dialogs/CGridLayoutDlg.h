// The grid layout's dialog (template 8834): the two cell counts and the margins between the cells in
// percent. The edit under "Seitenzahl" holds the grid's columns, the one under "Spaltenzahl" its rows.
#pragma once

#include "TavNode/dialogs/CDlgBase.h"

namespace node {

class CGridLayoutDlg : public CDlgBase {
public:
    static constexpr UINT kTemplate = 8834;
    static constexpr int kFirstLabel = 8285, kFirstCount = 8284, kSecondLabel = 8642, kSecondCount = 8641;
    static constexpr int kBanner = 9109, kHorzLabel = 8448, kHorzMargin = 8447, kHorzPercent = 8568;
    static constexpr int kVertLabel = 8450, kVertMargin = 8449, kVertPercent = 8569;

    CGridLayoutDlg(IUnknown* context, HWND parent);

    // Set before the run, read back after IDOK.
    int firstCount = 1;
    int secondCount = 1;
    int marginX = 0;
    int marginY = 0;

    bool OnInitDialog() override;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
};

}  // namespace node
