// The text field's dialog (template 8929): the text, its font name (on the dialog library's font name
// page), size in percent, colour and angle, a shadow and an outline.
#pragma once

#include <string>

#include "TavNode/dialogs/CDlgBase.h"

namespace node {

class CTextFieldDlg : public CDlgBase {
public:
    static constexpr UINT kTemplate = 8929, kIcon = 8967;
    static constexpr int kFontLabel = 8418, kFontPage = 8417, kSizeLabel = 8419, kSize = 8420,
                         kPercent = 8568;
    static constexpr int kFontColourLabel = 8425, kFontColour = 8421, kShadow = 8663, kShadowColour = 8664;
    static constexpr int kOutline = 8422, kInFront = 8398, kFrameColour = 8246, kAngleLabel = 8423,
                         kAngle = 8424;
    static constexpr int kTextLabel = 8703, kText = 8702;
    static constexpr int kFontNameKind = 29;

    CTextFieldDlg(IUnknown* context, HWND parent);

    // Set before the run, read back after IDOK.
    std::u16string text;
    std::u16string fontName;
    unsigned size = 0;
    int shadow = 0;
    int outline = 0;
    int outlineInFront = 0;
    int angle = 0;
    COLORREF fontColour = 0;
    COLORREF shadowColour = 0;
    COLORREF frameColour = 0;

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    // The shadow colour follows the shadow box; the frame colour and "vorne" the outline box.
    void enable_Controls();
};

}  // namespace node
