/*
 * Ties the members of each dialog to its controls and wraps the dialog in a function that returns
 * what was entered. An ask_ function makes the dialog with its defaults, runs it through confirmed
 * and then reads the members, which the DoDataExchange overrides pair with control ids. The two
 * size dialogs also react while they are open: their handlers are bound in OnInitDialog, after the
 * base class has done its part, and adjust one field from the other.
 */
#include "viewers/dialogs/OperationDialogs.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "viewers/view/ViewGeometry.h"

namespace viewers {

namespace {

// The number a field shows, or nullopt.
std::optional<int> number_In(wxTextCtrl* field) {
    // Text that is not a whole number, such as an empty field or "12a", gives nullopt, so a
    // half-typed entry leaves the other field alone.
    long value = 0;
    if (!field || !field->GetValue().ToLong(&value)) return std::nullopt;
    return int(value);
}

// Runs the dialog; true after OK.
bool confirmed(ui::Dialog& dialog, HWND owner) {
    return dialog.DoModal(owner) == 1;
}

}  // namespace

void CRotateDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.number(kAngle, angle_);
    // A radio value is the position in the group that starts at the given id: 0 is
    // counter-clockwise, and the initial -1 means none chosen.
    exchange.radio(kCounterClockwise, direction_);
}

void CFixedFilterDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.radio(kFirst, filter_);
}

void CShearDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.number(kXShear, xShear_);
    exchange.number(kYShear, yShear_);
    exchange.number(kXShift, xShift_);
    exchange.number(kYShift, yShift_);
}

void CAffineDlg::DoDataExchange(ui::Exchange& exchange) {
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            exchange.number(kFields[row][column], c_[row][column]);
}

bool CResizeDlg::OnInitDialog() {
    CViewerDlg::OnInitDialog();
    // The starting size stays the reference for the proportions, so rounding does not add up over
    // many edits.
    w0_ = width_;
    h0_ = height_;
    if (auto* keep = control<wxCheckBox>(kKeepRatio)) keep->SetValue(true);
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { follow(true); }, kWidth);
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { follow(false); }, kHeight);
    // Ticking the box again computes the height anew from the width.
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { follow(true); }, kKeepRatio);
    return true;
}

// Starting from 400 x 300, a width of 200 sets the height to 150. Nothing happens while the box is
// unticked, the starting size is not positive or the source field holds no number.
void CResizeDlg::follow(bool fromWidth) {
    auto* keep = control<wxCheckBox>(kKeepRatio);
    if (adjusting_ || !keep || !keep->GetValue() || w0_ <= 0 || h0_ <= 0) return;
    auto* from = control<wxTextCtrl>(fromWidth ? kWidth : kHeight);
    auto* to = control<wxTextCtrl>(fromWidth ? kHeight : kWidth);
    const auto value = number_In(from);
    if (!value || !to) return;
    const int other = fromWidth ? mul_Div(*value, h0_, w0_) : mul_Div(*value, w0_, h0_);
    if (number_In(to) == other) return;
    // SetValue sends wxEVT_TEXT, which would call follow for the opposite direction and overwrite
    // what the user is typing. At 400 x 300 a width of 402 asks for a height of 301.5, and no
    // whole height leads back to exactly 402.
    adjusting_ = true;
    to->SetValue(wxString::Format("%d", other));
    adjusting_ = false;
}

void CResizeDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.number(kWidth, width_);
    exchange.number(kHeight, height_);
}

void CMirrorDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.radio(kFirst, axis_);
}

bool CFilterSizeDlg::OnInitDialog() {
    CViewerDlg::OnInitDialog();
    if (auto* equal = control<wxCheckBox>(kEqual)) equal->SetValue(false);
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent&) {
            auto* equal = control<wxCheckBox>(kEqual);
            const bool on = equal && equal->GetValue();
            // Copy first, then lock the rows field; unticking unlocks it and keeps its text.
            if (on) copy_Columns();
            if (auto* rows = control<wxTextCtrl>(kRows)) rows->Enable(!on);
        },
        kEqual);
    Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent&) {
            if (auto* equal = control<wxCheckBox>(kEqual); equal && equal->GetValue()) copy_Columns();
        },
        kColumns);
    return true;
}

void CFilterSizeDlg::copy_Columns() {
    auto* columns = control<wxTextCtrl>(kColumns);
    auto* rows = control<wxTextCtrl>(kRows);
    // ChangeValue, unlike SetValue, sends no text event. The text is copied as it stands, even
    // when it is empty or no number.
    if (columns && rows) rows->ChangeValue(columns->GetValue());
}

void CFilterSizeDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.number(kColumns, columns_);
    exchange.number(kRows, rows_);
}

std::optional<double> ask_Rotation(HWND owner) {
    CRotateDlg dialog;
    if (!confirmed(dialog, owner)) return std::nullopt;
    return dialog.signed_Angle();
}

std::optional<int> ask_FixedFilter(HWND owner) {
    CFixedFilterDlg dialog;
    if (!confirmed(dialog, owner) || dialog.filter_ < 0) return std::nullopt;
    return dialog.filter_;
}

std::optional<ShearValues> ask_Shear(HWND owner) {
    CShearDlg dialog;
    if (!confirmed(dialog, owner)) return std::nullopt;
    // The float members widen to double, so the default 0.1f arrives as about 0.1000000015.
    return ShearValues{dialog.xShear_, dialog.yShear_, dialog.xShift_, dialog.yShift_};
}

std::optional<AffineValues> ask_Affine(HWND owner) {
    CAffineDlg dialog;
    if (!confirmed(dialog, owner)) return std::nullopt;
    AffineValues values{};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            values.c[row][column] = dialog.c_[row][column];
    return values;
}

std::optional<SIZE> ask_Resize(HWND owner, int width, int height) {
    CResizeDlg dialog(width, height);
    if (!confirmed(dialog, owner) || dialog.width_ < 1 || dialog.height_ < 1) return std::nullopt;
    return SIZE{dialog.width_, dialog.height_};
}

std::optional<int> ask_Mirror(HWND owner) {
    // The choices in the dialog's order: left-right, top-bottom, both.
    constexpr int kAxes[] = {1, 0, -1};
    CMirrorDlg dialog;
    // The range check comes before the table lookup, because axis_ is still -1 when no button was
    // chosen.
    if (!confirmed(dialog, owner) || dialog.axis_ < 0 || dialog.axis_ > 2) return std::nullopt;
    return kAxes[dialog.axis_];
}

std::optional<SIZE> ask_FilterSize(HWND owner) {
    CFilterSizeDlg dialog;
    if (!confirmed(dialog, owner) || dialog.columns_ < 1 || dialog.rows_ < 1) return std::nullopt;
    return SIZE{dialog.columns_, dialog.rows_};
}

}  // namespace viewers
