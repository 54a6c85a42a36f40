// The picture formats of an HTML export (template 8832): one for the family-tree charts, one for all other
// pictures, each a format with its flag, and the generations shown around a person.
#pragma once

#include "TavOpt/dialogs/CLayoutDialog.h"
#include "model/IHtmlExportConfig.h"
#include "platform/com/ComPtr.h"

namespace opt {

inline constexpr UINT kGraphicsFormatTemplate = 8832;

// A choice of the two lists: a format number, its text and its flag.
struct PictureFormatChoice {
    LONG format;
    UINT text;
    bool flag;
};
inline constexpr PictureFormatChoice kPictureFormats[] = {
    {0, 4411, true}, {1, 4412, false}, {1, 4413, true}, {2, 4414, false}, {2, 4415, true}};
// The choice with the format and flag; -1 when none has them.
int find_PictureFormat(LONG format, bool flag);

class CGraphicsFormatDlg : public CLayoutDialog {
public:
    static constexpr int kChartFormat = 8428, kOtherFormat = 8429, kGenerations = 8325, kDefaults = 4508;
    static constexpr LONG kChartKind = 1, kOtherKind = 0;

    explicit CGraphicsFormatDlg(IHtmlExportConfig* config);

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    // The configuration's values into the fields.
    void show_Config();

    ComPtr<IHtmlExportConfig> config_;
    int generations_ = -1;
};

// The dialog on the configuration: S_OK when closed with OK (the values stored), else E_FAIL.
HRESULT edit_GraphicsFormats(HWND parent, IHtmlExportConfig* config);

}  // namespace opt
