// The picture object's dialog (template 8926): the picture (on the dialog library's picture page), its
// relative size in percent and whether it casts a shadow in which colour.
#pragma once

#include <string>

#include "TavNode/dialogs/CDlgBase.h"
#include "TavNode/dialogs/CPicturePage.h"

namespace node {

class CPictureObjectDlg : public CDlgBase {
public:
    static constexpr UINT kTemplate = 8926, kIcon = 8975;
    static constexpr int kPage = 8461, kSizeLabel = 8675, kSize = 8671, kPercent = 8568;
    static constexpr int kShadow = 8664, kShadowColour = 8663;

    CPictureObjectDlg(IUnknown* context, HWND parent);

    // Set before the run, read back after IDOK.
    std::u16string path;
    int percentage = 0;
    int shadow = 0;
    COLORREF shadowColour = 0;

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    void DoDataExchange(ui::Exchange& exchange) override;
    void OnDestroy() override;

private:
    void enable_Colour();

    CPicturePage page_;
};

}  // namespace node
