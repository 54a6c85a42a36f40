/*
 * Edits a chart configuration's picture layout on a live preview. set_Objects keeps the edited
 * configuration and fills the controls. Each change goes through apply_Changes, which makes sure
 * the sample tree exists, writes the control values into the preview's configuration and has the
 * chart redrawn. Settings cross between the two configurations only in DataExchange: towards the
 * preview when the sample tree is first made, and back in apply. The preview must therefore be
 * hosted before the controls can take effect, which fixes the order of steps in OnInitDialog.
 */
#include "TavDlgX/chartpages/CLayoutDlg.h"

#include <utility>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "TavDlgX/chartpages/PictureRatio.h"
#include "TavDlgX/dialogs/ChoiceData.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/DialogKind.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

// Value ids of the configuration, and the text id of the layouters' names.
constexpr int kLayouterValue = 20, kLayouterCount = 21, kRatioWidthValue = 22, kRatioHeightValue = 23,
              kPictureRightValue = 24, kPerSexValue = 25, kLayouterNames = 10;

// Null before the window exists or when the control is of another class, so callers test the
// result before using it.
template <class T>
T* control(CLayoutDlg& dialog, int id) {
    return dialog.IsWindow() ? dynamic_cast<T*>(ui::window_Of(dialog.GetDlgItem(id))) : nullptr;
}

// The fallback stands in only for a failed read; a stored 0 is returned as 0.
int value_Or(IGraphConfig* config, int id, int fallback) {
    int value = 0;
    return SUCCEEDED(config->get_Value(id, &value, 0)) ? value : fallback;
}

}  // namespace

CLayoutDlg::CLayoutDlg(IUnknown* context) : CEditDlg(kLayoutTemplate, context, nullptr), context_(context) {}

CLayoutDlg::~CLayoutDlg() = default;

HRESULT CLayoutDlg::preview(IEditDialog** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    return query_Control(GetDlgItem(kPreview), com::iid_of<IEditDialog>, com::void_pp(out));
}

// ---- the edit dialog

HRESULT CLayoutDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    // Cleared first, so that an object without a configuration leaves none behind from an earlier
    // call. It has to be set before update_Status, because that call can create the sample tree
    // and then copies from edited_.
    edited_ = nullptr;
    if (object) object->QueryInterface(IID_PPV_ARGS(&edited_));
    update_Status(edited_.Get());
    return show();
}

HRESULT CLayoutDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IGraphConfig> config;
    const HRESULT hr = get_PreviewConfig(&config);
    return FAILED(hr) ? hr : config->QueryInterface(iid, out);
}

HRESULT CLayoutDlg::apply() {
    const HRESULT hr = CEditDlg::apply();
    // Any answer other than S_OK, S_FALSE included, ends here and leaves the edited configuration
    // as it was.
    if (hr != S_OK) return hr;
    return SUCCEEDED(DataExchange(false)) ? S_OK : E_FAIL;
}

// ---- the page's own operations

HRESULT CLayoutDlg::enable_Controls(bool enable) {
    return CEditDlgBase::enable_Controls(
        enable, {kTypeHeading, kLayouter, kPictureRight, kPerSex, kSizeHeading, kRatioWidth, kRatioHeight,
                 kRatioColon, kSlider});
}

HRESULT CLayoutDlg::show() {
    // Without an edited configuration Display returns early and the controls are then disabled.
    Display(edited_.Get());
    return enable_Controls(edited_ != nullptr);
}

// Resets the controls only; neither configuration is written, as setting these values from code
// raises no change event.
HRESULT CLayoutDlg::clear() {
    if (auto* list = control<wxChoice>(*this, kLayouter)) list->Clear();
    set_Check(kPictureRight, true);
    set_Check(kPerSex, false);
    set_Number(kRatioWidth, 1);
    set_Number(kRatioHeight, 1);
    return S_OK;
}

HRESULT CLayoutDlg::show_Percentage(int width, int height) {
    if (!IsWindow()) return E_FAIL;
    ui::SetWindowText(GetDlgItem(kPercent), pictureratio::percent_Text(width, height));
    return S_OK;
}

// The direction from the edits to the slider. Setting a wxSlider from code sends no slider event,
// so slider_ToRatio does not run in turn and rewrite what the user is typing.
HRESULT CLayoutDlg::ratio_ToSlider() {
    int w = 1, h = 1;
    read_Ratio(&w, &h);
    if (auto* slider = control<wxSlider>(*this, kSlider)) slider->SetValue(pictureratio::position_Of(w, h));
    show_Percentage(w, h);
    return apply_Changes();
}

// The direction from the slider to the edits. Both numbers are filled without a text event, so the
// handler of the edits stays quiet and the preview is updated once, with both new values, instead
// of once with a half-changed ratio.
HRESULT CLayoutDlg::slider_ToRatio(int position) {
    const pictureratio::Ratio ratio = pictureratio::ratio_At(position);
    set_Number(kRatioWidth, ratio.width);
    set_Number(kRatioHeight, ratio.height);
    show_Percentage(ratio.width, ratio.height);
    return apply_Changes();
}

HRESULT CLayoutDlg::read_Ratio(int* width, int* height) {
    if (!width || !height) return E_POINTER;
    const auto number = [this](int id) {
        const std::u16string text = IsWindow() ? ui::get_WindowText(GetDlgItem(id)) : std::u16string();
        const int value = static_cast<int>(text::parse_Long(text));
        // Keeps zero out of the ratio, also while an edit is empty during typing: "12" and an
        // empty edit give 12 to 1. A negative number passes through unchanged.
        return value == 0 ? 1 : value;
    };
    *width = number(kRatioWidth);
    *height = number(kRatioHeight);
    return S_OK;
}

// Stops at the first value that is refused; those written before it stay, and the preview is not
// redrawn.
HRESULT CLayoutDlg::update_Config(IGraphConfig* config) {
    if (!config) return E_INVALIDARG;
    int w = 1, h = 1;
    read_Ratio(&w, &h);
    for (const auto& [id, value] : {std::pair{kPictureRightValue, is_Checked(kPictureRight) ? 1 : 0},
                                    std::pair{kPerSexValue, is_Checked(kPerSex) ? 1 : 0},
                                    std::pair{kRatioWidthValue, w}, std::pair{kRatioHeightValue, h}})
        if (const HRESULT hr = config->put_Value(id, value, 0); FAILED(hr)) return hr;
    // With no selection, as before the list is filled, the configuration keeps the layouter it
    // has.
    if (const auto layouter = selected_Data(control<wxChoice>(*this, kLayouter))) {
        const HRESULT hr = config->put_Value(kLayouterValue, static_cast<int>(*layouter), 0);
        if (FAILED(hr)) return hr;
    }
    return refresh_Preview();
}

HRESULT CLayoutDlg::apply_Changes() {
    // Has to come before the controls are written: the first call copies the edited configuration
    // over the preview's and would undo values written earlier. S_FALSE, the answer for an
    // existing tree, counts as success here.
    HRESULT hr = AssertTree();
    if (FAILED(hr)) return hr;
    ComPtr<IGraphConfig> config;
    if (FAILED(hr = get_PreviewConfig(&config))) return hr;
    return update_Config(config.Get());
}

// Only the call that creates the sample tree copies the edited settings into the preview. Later
// calls leave at the first line, so changes already made in the preview are not overwritten.
HRESULT CLayoutDlg::AssertTree() {
    if (sample_.tree()) return S_FALSE;
    ComPtr<IUnknown> model;
    ComPtr<IEditDialog> page;
    HRESULT hr = CEditDlgBase::get_Tree(&model);
    if (FAILED(hr) || FAILED(hr = preview(&page))) return hr;
    if (FAILED(hr = sample_.assert_Tree(model.Get(), hwnd(), 1, page.Get()))) return hr;
    return DataExchange(true);
}

HRESULT CLayoutDlg::DataExchange(bool toPreview) {
    // Without an edited configuration there is nothing to exchange.
    if (!edited_) return S_OK;
    ComPtr<IGraphConfig> shown;
    const HRESULT hr = get_PreviewConfig(&shown);
    if (FAILED(hr)) return hr;
    // The target comes first and the source second: true fills the preview from the edited
    // configuration, false does the reverse.
    return toPreview ? copy_ThroughFile(shown.Get(), edited_.Get())
                     : copy_ThroughFile(edited_.Get(), shown.Get());
}

// Sets the check boxes and the ratio but not the layouter list, which Display fills. The closing
// call moves the slider and applies all the values together.
HRESULT CLayoutDlg::update_Status(IGraphConfig* config) {
    if (!config) return clear();
    set_Check(kPictureRight, value_Or(config, kPictureRightValue, 0) != 0);
    set_Check(kPerSex, value_Or(config, kPerSexValue, 0) != 0);
    set_Number(kRatioWidth, value_Or(config, kRatioWidthValue, 1));
    set_Number(kRatioHeight, value_Or(config, kRatioHeightValue, 1));
    return ratio_ToSlider();
}

HRESULT CLayoutDlg::get_PreviewConfig(IGraphConfig** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IEditDialog> page;
    const HRESULT hr = preview(&page);
    return FAILED(hr) ? hr : preview_Config(page.Get(), out);
}

HRESULT CLayoutDlg::refresh_Preview() {
    ComPtr<IEditDialog> page;
    const HRESULT hr = preview(&page);
    return FAILED(hr) ? hr : ::refresh_Preview(page.Get(), hwnd());
}

HRESULT CLayoutDlg::Display(IGraphConfig* config) {
    if (!config) return E_INVALIDARG;
    if (auto* list = control<wxChoice>(*this, kLayouter)) {
        const int current = value_Or(config, kLayouterValue, 0);
        list->Clear();
        const int count = value_Or(config, kLayouterCount, 0);
        for (int i = 0; i < count; ++i) {
            const char16_t* name = nullptr;
            config->get_Text(kLayouterNames, &name, i);
            // The layouter's number travels as the row's client data, so selection and reading go
            // by number and not by row. With a count of 3 the rows carry 0, 1 and 2. A missing
            // name still gets a row, with empty text, so no layouter is left out.
            list->Append(ui::to_Wx(name ? name : u""), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
        select_Data(list, current);
    }
    set_Check(kPictureRight, value_Or(config, kPictureRightValue, 1) != 0);
    set_Check(kPerSex, value_Or(config, kPerSexValue, 0) != 0);
    set_Number(kRatioWidth, value_Or(config, kRatioWidthValue, 1));
    set_Number(kRatioHeight, value_Or(config, kRatioHeightValue, 1));
    ratio_ToSlider();
    return S_OK;
}

// ---- controls

void CLayoutDlg::set_Check(int id, bool checked) {
    if (auto* check = control<wxCheckBox>(*this, id)) check->SetValue(checked);
}

bool CLayoutDlg::is_Checked(int id) {
    auto* check = control<wxCheckBox>(*this, id);
    return check && check->GetValue();
}

// Does nothing before the window exists.
void CLayoutDlg::set_Number(int id, int value) {
    // Filled without a change notification: the caller applies once.
    if (IsWindow()) ui::fill_Text(GetDlgItem(id), text::widen(std::to_string(value)));
}

bool CLayoutDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* slider = control<wxSlider>(*this, kSlider)) {
        // The range is symmetric, so position 0 is the middle of the slider.
        slider->SetRange(-pictureratio::kRange, pictureratio::kRange);
        slider->SetValue(0);
    }
    // Hosted before show, whose path through ratio_ToSlider needs the preview dialog to create the
    // sample tree and reach its configuration.
    host_Dialog(*this, kPreview, dialogkind::kChart, context_.Get());
    OnInit_Ids({kPreview, 0});
    emphasize_Labels(hwnd(), {kPreviewHeading, kTypeHeading, kSizeHeading});
    ui::apply_Panes(
        wx(), ui::hpane(7) << (ui::vpane(4) << ui::item(kPreviewHeading) << ui::item(kPreview, ui::grow))
                           << (ui::vpane(4)
                               << ui::item(kTypeHeading) << ui::item(kLayouter, ui::grow_h)
                               << ui::item(kPictureRight) << ui::item(kPerSex) << ui::item(kSizeHeading)
                               << (ui::hpane(3) << ui::item(kRatioWidth) << ui::item(kRatioColon)
                                                << ui::item(kRatioHeight) << ui::item(kPercent, ui::grow_h))
                               << ui::item(kSlider, ui::grow_h) << ui::item_growing()));
    show();
    ratio_ToSlider();
    // The handlers are bound after the first fill, so they react to later changes only. Typing in
    // either edit also moves the slider and the percentage.
    for (int id : {kRatioWidth, kRatioHeight})
        Bind(
            wxEVT_TEXT, [this](wxCommandEvent&) { ratio_ToSlider(); }, id);
    // Check boxes and the layouter list have no dependent control, so they go straight to
    // apply_Changes.
    for (int id : {kPictureRight, kPerSex})
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { apply_Changes(); }, id);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { apply_Changes(); }, kLayouter);
    Bind(
        wxEVT_SLIDER, [this](wxCommandEvent& event) { slider_ToRatio(event.GetInt()); }, kSlider);
    return true;
}

void CLayoutDlg::OnDestroy() {
    CEditDlg::OnDestroy();
}
