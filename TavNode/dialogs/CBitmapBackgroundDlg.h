// The picture background's dialog (template 8925): the picture (on the dialog library's picture page) and
// whether it is tiled at a relative size or fills the whole area.
#pragma once

#include <string>

#include "TavNode/dialogs/CDlgBase.h"
#include "TavNode/dialogs/CPicturePage.h"

namespace node {

class CBitmapBackgroundDlg : public CDlgBase {
public:
    static constexpr UINT kTemplate = 8925, kIcon = 8975;
    static constexpr int kPage = 8461, kTile = 8229, kSizeLabel = 8675, kSize = 8671, kPercent = 8568;
    static constexpr int kFill = 8230;
    // The modes of the radio group.
    static constexpr int kTileMode = 0, kFillMode = 1;

    CBitmapBackgroundDlg(IUnknown* context, HWND parent);

    // Set before the run, read back after IDOK.
    std::u16string path;
    int percentage = 0;
    int mode = -1;

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
    void OnDestroy() override;

private:
    // The size label and edit belong to the tiled mode.
    void enable_Size(bool tiled);

    CPicturePage page_;
};

}  // namespace node
