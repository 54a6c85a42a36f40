// The export size dialogs: the size of a bitmap export (template 8815) and the size, margins and resolution
// of a PostScript export (8816). Plain modal dialogs over a copy of the caller's record, which the caller
// takes back only after OK. One radio pair chooses the side that is given; only that side's field is
// enabled.
#pragma once

#include <wx/font.h>

#include "model/IOptions.h"
#include "platform/ui/dialogs/Dialog.h"

namespace opt {

inline constexpr UINT kBitmapSizeTemplate = 8815, kPostScriptSizeTemplate = 8816;

// What the two dialogs share: the side radios, the two size fields and the bold group headers.
class CSizeDlgBase : public ui::Dialog {
public:
    static constexpr int kWidthGiven = 8276, kHeightGiven = 8275, kWidth = 8739, kHeight = 8443;
    static constexpr int kDimensions = 8337;

protected:
    explicit CSizeDlgBase(UINT id);
    // Caption, translation, bold headers, the radios' handlers and the fields' enabling.
    void init_Common(std::initializer_list<int> headers);
    void enable_Sizes();

    int side_ = 0;

private:
    wxFont bold_;
};

class CBitmapSizeDlg : public CSizeDlgBase {
public:
    static constexpr int kAntiAlias = 8234;

    explicit CBitmapSizeDlg(const BitmapSize& size);
    const BitmapSize& get_Size() const { return size_; }

    bool OnInitDialog() override;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    BitmapSize size_;
    int antiAlias_ = 0;
};

class CPostScriptSizeDlg : public CSizeDlgBase {
public:
    static constexpr int kMargins = 8245, kTop = 8708, kLeft = 8488, kRight = 8628, kBottom = 8247;
    static constexpr int kResolution = 8339, kFlag = 8632, kHelp = 9;

    explicit CPostScriptSizeDlg(const PostScriptSize& size);
    const PostScriptSize& get_Size() const { return size_; }

    bool OnInitDialog() override;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    PostScriptSize size_;
    int flag_ = 0;
};

// The dialogs over the record: S_OK with the record written back after OK, else E_FAIL and the record as
// it was. The owner is the parent, else the thread's main window.
HRESULT edit_BitmapSize(HWND parent, BitmapSize& size);
HRESULT edit_PostScriptSize(HWND parent, PostScriptSize& size);

}  // namespace opt
