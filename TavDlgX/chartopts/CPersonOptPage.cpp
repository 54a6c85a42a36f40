/*
 * Sorts the features of a chart box into a shown and a hidden tree and edits the font style,
 * colour and size of the selected one. Two configurations are in play: config_, which is being
 * edited, and the one held by the hosted example dialog. show_Config runs once both the window and
 * config_ exist; it fills the trees and copies config_ into the example. From then on select_Item
 * moves style values between the controls and the example, and a finished drag stores both trees
 * there. apply_All brings the result back, taking the lists from the trees and the styles from the
 * example.
 */
#include "TavDlgX/chartopts/CPersonOptPage.h"

#include <algorithm>
#include <cmath>

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/chartopts/CColourButton.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/treedrag/CTreeCtrlDragDrop.h"
#include "model/DialogKind.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/ui/treeview.h"

namespace {

// kFeatureImage is an index into images_, which OnInitDialog fills from this strip in strip order.
constexpr int kImagesBitmap = 8214, kFeatureImage = 3;
constexpr COLORREF kImageMask = 0xFF00FF;
// Ids of the box view.
constexpr int kShownItem = 9, kShownCount = 10, kHiddenItem = 11, kHiddenCount = 12, kFeatureCount = 13,
              kFontStyle = 14, kColourValue = 15, kSizeValue = 16, kFeatureNames = 8, kSuppressLines = 4;
constexpr int kBoldBit = 1, kItalicBit = 2, kUnderlineBit = 4;
constexpr int kPersonExample = 15, kFamilyExample = 23;
// Texts: further colours, the style of a feature, no feature chosen.
constexpr UINT kPageMoreColoursText = 4542, kStyleOfText = 4684, kNoStyleText = 4685;

// Gives null when the id has no window or the window is of another class, so callers test the
// result and leave out that control.
template <class T>
T* control(const CPersonOptPage& page, int id) {
    return dynamic_cast<T*>(ui::window_Of(page.GetDlgItem(id)));
}

// Ties a check box to its bit in the kFontStyle value. show_Style and write_Style both loop over
// kStyleBits, so reading and writing can't disagree; a further style also needs its id in
// enable_Style and bind_Controls.
struct StyleBit {
    int id, bit;
};
constexpr StyleBit kStyleBits[] = {{CPersonOptPage::kBold, kBoldBit},
                                   {CPersonOptPage::kItalic, kItalicBit},
                                   {CPersonOptPage::kUnderline, kUnderlineBit}};

// kLogRange is computed from kLogSmallest at start-up, and such constants are initialised in the
// order they are defined, so this one has to stay first.
const double kLogSmallest = std::log(static_cast<double>(CPersonOptPage::kSmallest));
const double kLogRange = std::log(static_cast<double>(CPersonOptPage::kLargest)) - kLogSmallest;

}  // namespace

CPersonOptPage::CPersonOptPage(IUnknown* context, bool families)
    : CEditDlg(kPersonOptTemplate, context, nullptr), families_(families) {}

CPersonOptPage::~CPersonOptPage() = default;

CTreeCtrlDragDrop* CPersonOptPage::shown_Tree() const {
    return control<CTreeCtrlDragDrop>(*this, kShown);
}

CTreeCtrlDragDrop* CPersonOptPage::hidden_Tree() const {
    return control<CTreeCtrlDragDrop>(*this, kHidden);
}

// The slider is logarithmic: each step multiplies the size by about 1.15, and the ten steps
// together by about 4. Adding 0.5 before the cast rounds to the nearest step. The default 32767 is
// about twice the smallest size, half the logarithmic range, and so lands on position 5.
int CPersonOptPage::position_OfSize(int size) {
    // The logarithm needs a positive number, so zero and negative sizes count as the default size.
    if (size <= 0) size = kDefaultSize;
    const int position = static_cast<int>(
        (std::log(static_cast<double>(size)) - kLogSmallest) * (kSteps - 1) / kLogRange + 0.5);
    return std::clamp(position, 0, kSteps - 1);
}

// Inverse of position_OfSize, but the result is cut down to a whole number. Position 5 gives
// 32766, not 32767, and 32766 maps back to position 5, so repeated conversions settle.
int CPersonOptPage::size_AtPosition(int position) {
    position = std::clamp(position, 0, kSteps - 1);
    return static_cast<int>(std::exp(kLogSmallest + kLogRange * position / (kSteps - 1)));
}

// The example lives in a hosted child dialog, so this fails until the window exists. Everything
// that reads or redraws the example comes through here.
HRESULT CPersonOptPage::example(IEditDialog** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    return query_Control(GetDlgItem(kExample), com::iid_of<IEditDialog>, com::void_pp(out));
}

// The interface id tells the configuration whose box is meant. families_ matters here and in
// get_ExampleId; the rest of the page works on whichever view comes back.
HRESULT CPersonOptPage::get_BoxView(IGraphConfig* config, IGraphConfig** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!config) return E_INVALIDARG;
    return config->get_BoxConfig(families_ ? com::iid_of<IFamily> : com::iid_of<IPerson>, com::void_pp(out));
}

HRESULT CPersonOptPage::get_ExampleId(int* out) {
    return copy_Out(families_ ? kFamilyExample : kPersonExample, out);
}

// ---- objects and apply

HRESULT CPersonOptPage::set_Objects(IUnknown* object, IUnknown* other) {
    // The base result is returned even if neither object offers a configuration; config_ is then
    // null and apply_All stores nothing of this page. Attach takes over the reference that the
    // query returned.
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    config_.Attach(static_cast<IGraphConfig*>(query_ObjectOrOther(com::iid_of<IGraphConfig>, object, other)));
    // Without a window there are no trees to fill yet; OnInitDialog makes up for this call.
    if (config_ && IsWindow()) show_Config();
    return hr;
}

// The order matters. load_Page fills the trees and creates the sample, set_Config then copies the
// whole configuration into the example, and update_Example stores the trees there and redraws.
// Only the result of the last step is returned.
HRESULT CPersonOptPage::show_Config() {
    load_Page(config_.Get());
    set_Config(config_.Get());
    return update_Example();
}

HRESULT CPersonOptPage::apply_All(IUnknown* report) {
    HRESULT hr = CEditDlg::apply_All(report);
    if (FAILED(hr) || !config_) return hr;
    // Writes the style still standing in the controls into the example, from where copy_Styles
    // fetches it below. It also leaves no feature selected and the style controls disabled.
    select_Item(-1);
    if (FAILED(hr = store_Lists(config_.Get()))) return hr;
    ComPtr<IGraphConfig> shown;
    if (FAILED(hr = get_ExampleConfig(&shown))) return hr;
    // Takes over style values alone, so anything else that differs in the example's configuration
    // stays out of config_.
    return copy_Styles(config_.Get(), shown.Get());
}

// The page takes its text from the box view when that view can name itself, and from the base
// class otherwise.
HRESULT CPersonOptPage::get_String(const char16_t** text) {
    ComPtr<IGraphConfig> view;
    ComPtr<IStringable> named;
    if (config_ && SUCCEEDED(get_BoxView(config_.Get(), &view)) && view && SUCCEEDED(view.As(&named)))
        return named->get_String(text);
    return CEditDlg::get_String(text);
}

// ---- the lists

HRESULT CPersonOptPage::fill_Tree(IGraphConfig* view, int itemId, int countId, CTreeCtrlDragDrop* tree) {
    if (!view || !tree) return E_INVALIDARG;
    // Keeps the selection handler quiet while items go and come; otherwise it would call
    // select_Item for features the user never chose. Nothing between here and the reset may return
    // early, or the trees would stay deaf to clicks.
    filling_ = true;
    tree->delete_Items();
    int count = 0;
    HRESULT hr = view->get_Value(countId, &count, 0);
    for (int i = 0; SUCCEEDED(hr) && i < count; ++i) {
        // i is the place in the list and feature the number found there. The name is looked up by
        // feature number, and a place that can't be read or named is skipped without ending the
        // loop.
        int feature = -1;
        const char16_t* name = nullptr;
        if (FAILED(view->get_Value(itemId, &feature, i)) ||
            FAILED(view->get_Text(kFeatureNames, &name, feature)) || !name)
            continue;
        // The feature number travels as item data. Selection and store_Tree read it back from
        // there, so the shown text plays no part in either.
        tree->append_Item({}, ui::to_Wx(name), kFeatureImage, feature);
    }
    filling_ = false;
    return hr;
}

HRESULT CPersonOptPage::load_Page(IGraphConfig* config) {
    ComPtr<IGraphConfig> view;
    HRESULT hr = get_BoxView(config, &view);
    if (FAILED(hr)) return log_EditFailure("CPersonOptPage::load_Page", hr);
    fill_Tree(view.Get(), kShownItem, kShownCount, shown_Tree());
    fill_Tree(view.Get(), kHiddenItem, kHiddenCount, hidden_Tree());
    // Stays false, and the box unchecked, if the flag can't be read.
    bool suppress = false;
    view->get_Flag(kSuppressLines, &suppress);
    if (auto* check = control<wxCheckBox>(*this, kEmptyLines)) check->SetValue(suppress);
    return make_Example();
}

// Each call passes index 0, so it is the sequence of calls that carries the order of the tree.
// With 4 and 2 in the hidden tree, both go through the shown list and are then hidden as 4, 2. A
// failure midway returns at once and leaves the view partly stored.
HRESULT CPersonOptPage::store_Tree(IGraphConfig* view, int itemId, CTreeCtrlDragDrop* tree) {
    if (!view || !tree) return E_INVALIDARG;
    const std::vector<wxTreeItemId> items = tree->children_Of({});
    HRESULT hr = S_OK;
    // Taking a feature out of the shown list appends it to the hidden one, but one already hidden keeps its
    // place: each goes through the shown list first so that the hidden list follows the tree too.
    if (itemId == kHiddenItem)
        for (const wxTreeItemId& item : items)
            if (FAILED(hr = view->put_Value(kShownItem, static_cast<int>(tree->item_Data(item)), 0)))
                return hr;
    for (const wxTreeItemId& item : items)
        if (FAILED(hr = view->put_Value(itemId, static_cast<int>(tree->item_Data(item)), 0))) return hr;
    return hr;
}

// Serves both configurations: update_Example passes the example's and apply_All the edited one, so
// both receive the lists by the same steps.
HRESULT CPersonOptPage::store_Lists(IGraphConfig* config) {
    ComPtr<IGraphConfig> view;
    HRESULT hr = get_BoxView(config, &view);
    if (FAILED(hr)) return hr;
    // The hidden list first: its trick passes through the shown list, which is stored after it.
    if (FAILED(hr = store_Tree(view.Get(), kHiddenItem, hidden_Tree())) ||
        FAILED(hr = store_Tree(view.Get(), kShownItem, shown_Tree())))
        return hr;
    auto* check = control<wxCheckBox>(*this, kEmptyLines);
    return view->put_Flag(kSuppressLines, check && check->GetValue());
}

// ---- the example

HRESULT CPersonOptPage::make_Example() {
    // load_Page asks for the example on each load; once the sample tree exists there is nothing
    // left to do.
    if (sample_.tree()) return S_FALSE;
    ComPtr<IUnknown> model;
    ComPtr<IEditDialog> page;
    int id = 0;
    HRESULT hr = CEditDlgBase::get_Tree(&model);
    if (FAILED(hr) || FAILED(hr = example(&page)) || FAILED(hr = get_ExampleId(&id)))
        return log_EditFailure("CPersonOptPage::make_Example", hr);
    if (FAILED(hr = sample_.assert_Tree(model.Get(), hwnd(), id, page.Get())))
        return log_EditFailure("CPersonOptPage::make_Example", hr);
    return hr;
}

HRESULT CPersonOptPage::get_ExampleConfig(IGraphConfig** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IEditDialog> page;
    const HRESULT hr = example(&page);
    return FAILED(hr) ? hr : preview_Config(page.Get(), out);
}

// copy_Object takes the destination first: the example receives, config gives.
HRESULT CPersonOptPage::set_Config(IGraphConfig* config) {
    ComPtr<IGraphConfig> shown;
    HRESULT hr = get_ExampleConfig(&shown);
    if (SUCCEEDED(hr)) hr = copy_Object(shown.Get(), config);
    return FAILED(hr) ? log_EditFailure("CPersonOptPage::set_Config", hr) : hr;
}

// For changes made in the trees: stores them in the example before redrawing. Style and check box
// changes have already been written there and go straight to refresh_Example.
HRESULT CPersonOptPage::update_Example() {
    ComPtr<IGraphConfig> shown;
    HRESULT hr = get_ExampleConfig(&shown);
    if (FAILED(hr) || FAILED(hr = store_Lists(shown.Get()))) return hr;
    return refresh_Example();
}

HRESULT CPersonOptPage::refresh_Example() {
    ComPtr<IEditDialog> page;
    const HRESULT hr = example(&page);
    return FAILED(hr) ? hr : refresh_Preview(page.Get(), hwnd());
}

// ---- the style of the selected feature

HRESULT CPersonOptPage::read_Style(int feature) {
    ComPtr<IGraphConfig> shown;
    const HRESULT hr = get_ExampleConfig(&shown);
    return FAILED(hr) ? hr : show_Style(feature, shown.Get());
}

// Fills the controls first and sets selected_ afterwards. From then on select_Item may write the
// controls back under that number; set any earlier, it could label the previous feature's values
// with the new one.
HRESULT CPersonOptPage::show_Style(int feature, IGraphConfig* view) {
    if (!view) return E_INVALIDARG;
    // Starting values that stand if a read fails: no style bits, colour 0 and the default size.
    int bits = 0, colour = 0, size = kDefaultSize;
    view->get_Value(kFontStyle, &bits, feature);
    view->get_Value(kColourValue, &colour, feature);
    if (FAILED(view->get_Value(kSizeValue, &size, feature))) size = kDefaultSize;
    for (const auto& [id, bit] : kStyleBits)
        if (auto* check = control<wxCheckBox>(*this, id)) check->SetValue((bits & bit) != 0);
    if (auto* button = control<CColourButton>(*this, kColour))
        button->set_Colour(static_cast<COLORREF>(colour));
    if (auto* slider = control<wxSlider>(*this, kSize)) slider->SetValue(position_OfSize(size));
    const char16_t* name = nullptr;
    view->get_Text(kFeatureNames, &name, feature);
    ui::SetWindowText(GetDlgItem(kStyleLabel), text::view(format_String(kStyleOfText, name ? name : u"")));
    selected_ = feature;
    return enable_Style(true);
}

HRESULT CPersonOptPage::save_Style(int feature) {
    ComPtr<IGraphConfig> shown;
    const HRESULT hr = get_ExampleConfig(&shown);
    return FAILED(hr) ? hr : write_Style(feature, shown.Get());
}

// Collects the controls into the view and stops at the first failure. Bold and underline checked
// give 1 | 4 = 5. Without a colour button or slider that value stays as it was. The size written
// is one of the 11 slider steps.
HRESULT CPersonOptPage::write_Style(int feature, IGraphConfig* view) {
    if (!view) return E_INVALIDARG;
    int bits = 0;
    for (const auto& [id, bit] : kStyleBits)
        if (auto* check = control<wxCheckBox>(*this, id); check && check->GetValue()) bits |= bit;
    HRESULT hr = view->put_Value(kFontStyle, bits, feature);
    if (auto* button = control<CColourButton>(*this, kColour); button && SUCCEEDED(hr))
        hr = view->put_Value(kColourValue, static_cast<int>(button->colour()), feature);
    if (auto* slider = control<wxSlider>(*this, kSize); slider && SUCCEEDED(hr))
        hr = view->put_Value(kSizeValue, size_AtPosition(slider->GetValue()), feature);
    return hr;
}

// When enabling, the label is left alone because show_Style has just put the feature's name there.
HRESULT CPersonOptPage::enable_Style(bool enable) {
    enable_Controls(enable, {kBold, kItalic, kUnderline, kSizeLabel, kSize, kStyleLabel, kColour});
    if (!enable) ui::SetWindowText(GetDlgItem(kStyleLabel), text::view(load_String(kNoStyleText)));
    return S_OK;
}

// -1 stands for no feature. Going from 3 to 5 writes the controls to 3, then loads 5 into them;
// the save has to come first, since show_Style overwrites the controls.
HRESULT CPersonOptPage::select_Item(int feature) {
    if (selected_ != -1) save_Style(selected_);
    // Choosing the same feature again ends after the save, which is what style_Changed counts on.
    if (feature == selected_) return S_OK;
    if (feature != -1) return read_Style(feature);
    selected_ = -1;
    return enable_Style(false);
}

HRESULT CPersonOptPage::style_Changed() {
    if (selected_ == -1) return S_FALSE;
    // Passing the current selection saves the controls without reloading them, so a slider being
    // dragged isn't moved under the user's hand.
    select_Item(selected_);
    return refresh_Example();
}

HRESULT CPersonOptPage::empty_Lines_Changed() {
    ComPtr<IGraphConfig> shown;
    ComPtr<IGraphConfig> view;
    HRESULT hr = get_ExampleConfig(&shown);
    // The flag belongs to the box view, not to the whole configuration, and is written to the
    // example alone here; store_Lists carries it to the edited configuration on apply.
    if (FAILED(hr) || FAILED(hr = get_BoxView(shown.Get(), &view))) return hr;
    auto* check = control<wxCheckBox>(*this, kEmptyLines);
    if (FAILED(hr = view->put_Flag(kSuppressLines, check && check->GetValue()))) return hr;
    return refresh_Example();
}

// Copies by feature number over the full count, so hidden features keep their styles too. Both
// arguments are whole configurations, not box views.
HRESULT CPersonOptPage::copy_Styles(IGraphConfig* destination, IGraphConfig* source) {
    if (!destination || !source) return E_INVALIDARG;
    int count = 0;
    HRESULT hr = source->get_Value(kFeatureCount, &count, 0);
    for (int i = 0; SUCCEEDED(hr) && i < count; ++i)
        for (int id : {kFontStyle, kColourValue, kSizeValue}) {
            int value = 0;
            // The break leaves just the inner loop; the outer one then ends because its condition
            // tests hr.
            if (FAILED(hr = source->get_Value(id, &value, i)) ||
                FAILED(hr = destination->put_Value(id, value, i)))
                break;
        }
    return hr;
}

// ---- the window

void CPersonOptPage::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // The trees must be created as this class, or the casts in shown_Tree and hidden_Tree would
    // give null and both lists would stay empty.
    for (int id : {kShown, kHidden})
        builder.custom(id, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
            return new CTreeCtrlDragDrop(parent, wxId);
        });
}

bool CPersonOptPage::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The example dialog has to be hosted before show_Config runs at the end, because example()
    // queries this control for it.
    host_Dialog(*this, kExample, dialogkind::kChart, context.Get());
    OnInit_Ids({kExample, 0});
    translate_Dialog(static_cast<int>(kPersonOptTemplate));
    for (const wxBitmap& image : ui::load_ImageStrip(template_Module(), kImagesBitmap, 16, kImageMask))
        images_.Add(image);
    // SetImageList leaves ownership with the caller, which is why the images are a member of the
    // page.
    for (CTreeCtrlDragDrop* tree : {shown_Tree(), hidden_Tree()})
        if (tree) tree->SetImageList(&images_);
    if (auto* button = control<CColourButton>(*this, kColour)) {
        button->set_MoreColours(std::u16string(text::view(load_String(kPageMoreColoursText))));
        button->set_FaceIndex(COLOR_BTNFACE);
    }
    // The range 0 to 10 must be in place before show_Style sets a position from position_OfSize.
    if (auto* slider = control<wxSlider>(*this, kSize)) slider->SetRange(0, kSteps - 1);
    ui::show_AsInfo(ui::window_Of(GetDlgItem(kIntro)));
    // The label's longest text is there when the layout measures it.
    enable_Style(false);
    // The example, under the style controls, grows with the page; the trees and the style controls keep
    // their places. Beside the trees rather than beside the style controls, it has the room the chart
    // dialog needs without making the page wider than a screen.
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << ui::item(kIntro, ui::grow_h)
                     << (ui::hpane(7)
                         << (ui::vpane(3) << ui::item(kShownLabel) << ui::item(kShown)
                                          << ui::item(kHiddenLabel) << ui::item(kHidden))
                         << (ui::vpane(4)
                             << ui::item(kStyleLabel)
                             << (ui::hpane(5) << (ui::vpane(2) << ui::item(kBold) << ui::item(kItalic)
                                                               << ui::item(kUnderline))
                                              << (ui::vpane(2) << ui::item(kColour) << ui::item(kSizeLabel)))
                             << ui::item(kSize) << ui::item(kEmptyLines) << ui::item(kExampleLabel)
                             << ui::item(kExample, ui::grow))));
    bind_Controls();
    // Catches up when set_Objects came before the window existed.
    if (config_) show_Config();
    return true;
}

void CPersonOptPage::bind_Controls() {
    for (int id : {kShown, kHidden})
        Bind(
            wxEVT_TREE_SEL_CHANGED,
            [this, id](wxTreeEvent& event) {
                auto* tree = control<CTreeCtrlDragDrop>(*this, id);
                // Skips changes caused by fill_Tree and events that carry no valid item, such as a
                // cleared selection.
                if (filling_ || !tree || !event.GetItem().IsOk()) return;
                select_Item(static_cast<int>(tree->item_Data(event.GetItem())));
            },
            id);
    for (int id : {kBold, kItalic, kUnderline})
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { style_Changed(); }, id);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { style_Changed(); }, kColour);
    Bind(
        wxEVT_SLIDER, [this](wxCommandEvent&) { style_Changed(); }, kSize);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { empty_Lines_Changed(); }, kEmptyLines);
}

// A finished drag arrives as a WM_NOTIFY from one of the trees. An item may have moved between
// them, so update_Example stores both lists whichever tree reports. Other messages, and
// notifications from other controls, go to the base class.
bool CPersonOptPage::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(l);
        if (header && header->code == CTreeCtrlDragDrop::kDragDone &&
            (header->idFrom == static_cast<UINT_PTR>(kShown) ||
             header->idFrom == static_cast<UINT_PTR>(kHidden))) {
            update_Example();
            result = 0;
            return true;
        }
    }
    return CEditDlg::WindowProc(message, w, l, result);
}
