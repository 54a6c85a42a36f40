// The standard container's dialog (template 8928): its background (chosen through the designer manager),
// the margins in percent, the shadow and its colour, and its layout from the list of registered layouts.
#pragma once

#include <vector>

#include "TavNode/dialogs/CDlgBase.h"
#include "model/IBoxDesign.h"
#include "model/IClassInfo.h"

namespace node {

class CStdPaneDlg : public CDlgBase {
public:
    static constexpr UINT kTemplate = 8928, kIcon = 8954, kMenu = 9028;
    static constexpr int kBackgroundHeading = 8243, kBackgroundName = 8242, kChoose = 8251;
    static constexpr int kMarginHeading = 9109, kHorzLabel = 8448, kHorzMargin = 8447, kHorzPercent = 8568;
    static constexpr int kVertLabel = 8450, kVertMargin = 8449, kVertPercent = 8569;
    static constexpr int kShadow = 8664, kShadowColour = 8663, kLayoutHeading = 8485, kLayouts = 8484;
    static constexpr UINT kInformation = 16759, kOptions = 8658;

    // The background and the layout may be null.
    CStdPaneDlg(IBackground* background, ILayout* layout, IUnknown* context, HWND parent);

    // Set before the run, read back after IDOK.
    int marginX = 0;
    int marginY = 0;
    int shadow = 0;
    COLORREF shadowColour = 0;

    // After IDOK: the background and the layout with a new reference each, null when there is none.
    IBackground* get_Background() const;
    ILayout* get_Layout() const;

    bool OnInitDialog() override;
    void OnOK() override;

    // The commands.
    void OnChoose();
    void OnInformation();
    void OnOptions();

protected:
    void prepare(ui::DialogBuilder& builder) override;
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    // The entry behind the selected layout item, or null.
    IClassInfo* selected() const;
    void show_BackgroundName();
    void fill_Layouts();

    ComPtr<IBackground> background_;
    ComPtr<ILayout> layout_;
    // The manager's registered layouts, held while the list shows them.
    std::vector<ComPtr<IClassInfo>> entries_;
    ComPtr<IClassInfo> currentInfo_;
};

}  // namespace node
