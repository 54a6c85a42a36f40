// The dialogs that ask for the values of the picture operations: rotation, predefined filter, shear, affine
// matrix, new size, mirror axis and filter size. Each ask_ function runs its dialog modally with the
// defaults and gives the values after OK, nothing after Cancel or for values the operation cannot use.
#pragma once

#include <optional>

#include "platform/win/types.h"
#include "viewers/dialogs/CViewerDlg.h"

namespace viewers {

inline constexpr UINT kRotateTemplate = 8931, kFixedFilterTemplate = 8932, kShearTemplate = 8933;
inline constexpr UINT kAffineTemplate = 8934, kResizeTemplate = 8935, kMirrorTemplate = 8936;
inline constexpr UINT kFilterSizeTemplate = 8937;

class CRotateDlg : public CViewerDlg {
public:
    static constexpr int kAngle = 15013, kCounterClockwise = 15007, kClockwise = 15010;
    CRotateDlg() : CViewerDlg(kRotateTemplate) {}
    float angle_ = 0;
    int direction_ = -1;
    // The angle as entered for the first direction, negated for the second or none.
    double signed_Angle() const { return direction_ == 0 ? angle_ : -angle_; }

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
};

class CFixedFilterDlg : public CViewerDlg {
public:
    static constexpr int kFirst = 8403;
    CFixedFilterDlg() : CViewerDlg(kFixedFilterTemplate) {}
    int filter_ = 7;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
};

class CShearDlg : public CViewerDlg {
public:
    static constexpr int kXShear = 15008, kYShear = 15015, kXShift = 15006, kYShift = 15011;
    CShearDlg() : CViewerDlg(kShearTemplate) {}
    float xShear_ = 0.1f, yShear_ = 0.1f, xShift_ = 0, yShift_ = 0;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
};

class CAffineDlg : public CViewerDlg {
public:
    // The coefficients' controls, row by row: c00 c01 c02, c10 c11 c12.
    static constexpr int kFields[2][3] = {{14006, 14008, 14010}, {14007, 14009, 14011}};
    CAffineDlg() : CViewerDlg(kAffineTemplate) {}
    float c_[2][3] = {{1, 0, 0}, {0, 1, 0}};

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
};

// The width and height fields with "keep the proportions".
class CResizeDlg : public CViewerDlg {
public:
    static constexpr int kWidth = 15001, kHeight = 14004, kKeepRatio = 8416;
    CResizeDlg(int width, int height) : CViewerDlg(kResizeTemplate), width_(width), height_(height) {}
    bool OnInitDialog() override;
    int width_, height_;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    // The other field from this one when the proportions are kept.
    void follow(bool fromWidth);
    int w0_ = 0, h0_ = 0;
    bool adjusting_ = false;
};

class CMirrorDlg : public CViewerDlg {
public:
    static constexpr int kFirst = 8448;
    CMirrorDlg() : CViewerDlg(kMirrorTemplate) {}
    int axis_ = -1;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;
};

// Columns and rows, with "equal" keeping the rows at the columns.
class CFilterSizeDlg : public CViewerDlg {
public:
    static constexpr int kColumns = 15001, kRows = 14004, kEqual = 8338;
    CFilterSizeDlg() : CViewerDlg(kFilterSizeTemplate) {}
    bool OnInitDialog() override;
    int columns_ = 3, rows_ = 3;

protected:
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    void copy_Columns();
};

struct ShearValues {
    double xShear, yShear, xShift, yShift;
};
struct AffineValues {
    double c[2][3];
};

std::optional<double> ask_Rotation(HWND owner);
std::optional<int> ask_FixedFilter(HWND owner);
std::optional<ShearValues> ask_Shear(HWND owner);
std::optional<AffineValues> ask_Affine(HWND owner);
// Nothing for a size below 1.
std::optional<SIZE> ask_Resize(HWND owner, int width, int height);
// Nothing when no axis was chosen.
std::optional<int> ask_Mirror(HWND owner);
std::optional<SIZE> ask_FilterSize(HWND owner);

}  // namespace viewers
