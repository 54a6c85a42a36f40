// The dialogs of the sequence layout (template 8932: spacing, direction, alignment) and of the stacked
// layout (template 8923: horizontal and vertical alignment). A radio group the caller leaves at -1 shows no
// choice and gives -1 back.
#pragma once

#include <wx/font.h>

#include <initializer_list>

#include "TavNode/dialogs/CDlgBase.h"

namespace node {

// Their common part: the headings in a bold copy of the dialog font.
class CAlignmentDlgBase : public CDlgBase {
public:
    using CDlgBase::CDlgBase;

protected:
    // Caption, translation and the bold headings.
    void init_Headings(std::initializer_list<int> headings);

private:
    wxFont bold_;
};

class CSeqLayoutDlg : public CAlignmentDlgBase {
public:
    static constexpr UINT kTemplate = 8932;
    static constexpr int kSpacingLabel = 9109, kSpacing = 8447, kPercent = 8568;
    static constexpr int kDirectionHeading = 8332, kHorizontal = 8486, kVertical = 8487;
    static constexpr int kAlignmentHeading = 8333, kLeftTop = 8488, kCentred = 8490, kRightBottom = 8628;

    CSeqLayoutDlg(IUnknown* context, HWND parent);

    // Set before the run, read back after IDOK.
    int spacing = 0;
    int direction = -1;  // 0 horizontal, 1 vertical
    int alignment = -1;  // 0 left/top, 1 centred, 2 right/bottom

    bool OnInitDialog() override;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
};

class CStackesLayoutDlg : public CAlignmentDlgBase {
public:
    static constexpr UINT kTemplate = 8923;
    static constexpr int kHorzHeading = 8448, kLeft = 8488, kHorzCentred = 8491, kRight = 8628;
    static constexpr int kVertHeading = 8450, kTop = 8708, kVertCentred = 8492, kBottom = 8247;

    CStackesLayoutDlg(IUnknown* context, HWND parent);

    // Set before the run, read back after IDOK: 0 left/top, 1 centred, 2 right/bottom.
    int horizontal = -1;
    int vertical = -1;

    bool OnInitDialog() override;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
};

}  // namespace node
