/*
 * Runs a modal dialog that edits chart options on the configuration of a preview chart. Opening
 * copies the edited configuration into the preview; from then on the controls work on the
 * preview's configuration, reached through get_Config, until OK copies it back through
 * DataExchange. update_Config carries control values into that configuration, while Display and
 * update_Status carry them the other way. Both hosted pages must exist before the first Display,
 * because that call makes the sample tree and does the opening copy. Font page events arrive
 * through CFontListener, file commands go through CFileFace.
 */
#include "TavDlgX/chartopts/CGraphOptDlg.h"

#include <algorithm>
#include <string>

#include <wx/sizer.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/chartopts/CColourButton.h"
#include "TavDlgX/chartopts/DistanceScale.h"
#include "TavDlgX/chartopts/HostDialogs.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/ChoiceData.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/windows/WorkArea.h"
#include "model/DialogKind.h"
#include "model/IText.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kFontKind = 29;
constexpr int kGraphOptIcon = 8999, kGraphOptIconAway = 9000;
// Value ids of the configuration.
constexpr int kLineStyle = 1, kLineCount = 2, kFrameStyle = 3, kFrameCount = 4, kBorderColour = 5,
              kBorderCount = 6, kBackColour = 7, kBackCount = 8, kDistance = 30;
// Text ids.
constexpr int kFontText = 0, kLineNames = 2, kFrameNames = 3, kBorderNames = 4, kBackNames = 5;
// Texts: "all" elements, the two categories, further colours, the colour line and mixed colours.
constexpr UINT kAllText = 4176, kBordersText = 4497, kBackgroundsText = 4503, kMoreColoursText = 4159,
               kColourFormat = 4181, kMixedText = 4642;

constexpr IID kBoxLayoutIid = com::make_guid("FF9C838C-A72C-4694-8A76-A9ACAAF79426");
constexpr IID kSymbolMapIid = com::make_guid("855B9476-8EB6-4D81-8076-7810EF390637");

// Null when the window is not a T, for example when the template made another control class.
// Callers that use the pointer directly test it first.
template <class T>
T* control(CGraphOptDlg& dialog, int id) {
    return dynamic_cast<T*>(ui::window_Of(dialog.GetDlgItem(id)));
}

// The category texts, looked up once per process.
const std::u16string& category_Text(int category) {
    static const std::u16string texts[2] = {std::u16string(text::view(load_String(kBordersText))),
                                            std::u16string(text::view(load_String(kBackgroundsText)))};
    return texts[category ? 1 : 0];
}

// Each entry carries its index as client data, and that number, not the text, is what
// update_Config later writes as the setting. If the count cannot be read it stays 0 and the list
// ends up empty. A missing name still gets an entry with an empty text, so the numbering has no
// gaps.
void fill_Names(wxChoice* list, IGraphConfig* config, int countId, int textId) {
    if (!list) return;
    list->Clear();
    int count = 0;
    config->get_Value(countId, &count, 0);
    for (int i = 0; i < count; ++i) {
        const char16_t* name = nullptr;
        config->get_Text(textId, &name, i);
        list->Append(ui::to_Wx(name ? name : u""), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
}

}  // namespace

// The file commands of the dialog reach the preview chart.
class CGraphOptDlg::CFileFace final : public com::MemberFace<IDocumentFile> {
public:
    explicit CFileFace(CGraphOptDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
    // The file is opened into the preview's chart; edited_ is not passed on, so it changes only
    // with OK. The preview is redrawn only after a successful open.
    HRESULT FileOpen(const char16_t* path, HWND window) override {
        ComPtr<IEditDialog> preview;
        ComPtr<IGraphTree> chart;
        HRESULT hr = owner_->preview(&preview);
        if (FAILED(hr) || FAILED(hr = preview_Chart(preview.Get(), &chart))) return hr;
        if (FAILED(hr = open_Document(path, chart.Get(), window))) return hr;
        owner_->refresh_Preview();
        return hr;
    }
    HRESULT FileSave(HWND window) override { return FileSaveAs(nullptr, window); }
    HRESULT FileSaveAs(const char16_t* path, HWND window) override {
        ComPtr<IEditDialog> preview;
        ComPtr<IGraphTree> chart;
        HRESULT hr = owner_->preview(&preview);
        if (FAILED(hr) || FAILED(hr = preview_Chart(preview.Get(), &chart))) return hr;
        return save_Document(path, chart.Get(), window);
    }

private:
    // A plain back pointer: the dialog owns this object through file_, so the owner is there for
    // as long as the object is.
    CGraphOptDlg* owner_;
};

// The pages' busy events: a face picked on the font page goes into the preview, then every event goes on to
// the dialog's own listeners.
class CGraphOptDlg::CFontListener final : public com::MemberFace<IBusyEvents> {
public:
    explicit CFontListener(CGraphOptDlg* owner)
        : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
    HRESULT begin_Busy(const char16_t* text) override {
        ComPtr<IBusyEvents> relay = base();
        return relay ? relay->begin_Busy(text) : S_OK;
    }
    HRESULT end_Busy() override {
        ComPtr<IBusyEvents> relay = base();
        return relay ? relay->end_Busy() : S_OK;
    }
    // The font page may be named in two ways, by its pointer in context or by an object whose
    // IEditDialog is the page, and either one counts. update_Config runs before the relay, so the
    // dialog's listeners hear of the change when the preview's configuration already has the new
    // face. Events from other senders are only passed on, and without a relay the answer is S_OK.
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
        ComPtr<IEditDialog> page;
        if (SUCCEEDED(owner_->font_Page(com::iid_of<IEditDialog>, com::void_pp(&page))) && page) {
            ComPtr<IEditDialog> sender;
            const bool fromPage =
                reinterpret_cast<IUnknown*>(context) == page.Get() ||
                (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&sender))) && sender == page);
            if (fromPage) owner_->update_Config();
        }
        ComPtr<IBusyEvents> relay = base();
        return relay ? relay->set_Progress(object, context) : S_OK;
    }

private:
    // The base's relay of busy events to the dialog's own listeners.
    ComPtr<IBusyEvents> base() { return owner_->busy_Events(); }
    CGraphOptDlg* owner_;
};

CGraphOptDlg::CGraphOptDlg(IGraphConfig* edited, IUnknown* other, IUnknown* context, HWND parent)
    : CEditDlg(kGraphOptTemplate, context, parent, true),
      edited_(edited),
      other_(other),
      context_(context),
      file_(std::make_unique<CFileFace>(this)),
      fontListener_(std::make_unique<CFontListener>(this)) {
    // Asked once, of the edited configuration. The answer enables the Open and Save commands,
    // although the commands themselves work on the preview's chart.
    ComPtr<IDocumentFile> document;
    fileCapable_ = edited && SUCCEEDED(edited->QueryInterface(IID_PPV_ARGS(&document)));
}

// The body runs while fontListener_ still exists. Members are destroyed before the base destructor
// starts, so leaving the connections to the base would drop them after the listener is gone.
CGraphOptDlg::~CGraphOptDlg() {
    drop_Connections();  // the font page's connection holds the font listener
}

// These two interfaces are answered by member objects and must be tested before the base is asked:
// a busy listener taken from the base would bypass CFontListener, and a picked font would not
// reach the preview. The pointers stay valid only as long as the dialog, which owns both objects.
void* CGraphOptDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IDocumentFile>) return static_cast<IDocumentFile*>(file_.get());
    if (iid == com::iid_of<IBusyEvents>) return static_cast<IBusyEvents*>(fontListener_.get());
    return CEditDlg::query_Face(iid);
}

HRESULT CGraphOptDlg::get_MenuId(int* out) {
    return copy_Out(static_cast<int>(kGraphOptMenu), out);
}

// Asks the dialog hosted in the preview control for its IEditDialog. The result is cleared first,
// so a caller finds null after any early failure, including a call made while the window does not
// exist.
HRESULT CGraphOptDlg::preview(IEditDialog** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    return query_Control(GetDlgItem(kPreview), com::iid_of<IEditDialog>, com::void_pp(out));
}

HRESULT CGraphOptDlg::font_Page(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    return query_Control(GetDlgItem(kFontPage), iid, out);
}

// Goes from the hosted preview to its chart and from there to the chart's configuration. edited_
// plays no part, so whatever callers write through the result is lost unless the dialog ends with
// OK. A preview that has no chart to give yields E_POINTER, whether the query failed or returned
// null.
HRESULT CGraphOptDlg::get_Config(IGraphConfig** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IEditDialog> page;
    HRESULT hr = preview(&page);
    if (FAILED(hr)) return log_EditFailure("CGraphOptDlg::get_Config", hr);
    ComPtr<IGraphTree> chart;
    if (FAILED(page->get_Object(com::iid_of<IGraphTree>, com::void_pp(&chart))) || !chart) {
        tavlog::log_Failure(dlgx_EditLogger(),
                            CLogContext("CGraphOptDlg::get_Config", "GraphOptDlg", __LINE__), E_POINTER,
                            "pGraph is null");
        return E_POINTER;
    }
    if (FAILED(hr = chart->get_Config(out))) return log_EditFailure("CGraphOptDlg::get_Config", hr);
    return hr;
}

HRESULT CGraphOptDlg::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!sample_.tree()) return log_EditFailure("CGraphOptDlg::get_Tree", E_POINTER);
    return sample_.tree()->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CGraphOptDlg::refresh_Preview() {
    ComPtr<IEditDialog> page;
    const HRESULT hr = preview(&page);
    // The leading :: is needed: inside the class the plain name finds the member function without
    // arguments and hides the free one.
    return FAILED(hr) ? hr : ::refresh_Preview(page.Get(), hwnd());
}

// Makes the sample tree on the first successful call and then loads the edited settings into the
// preview. Later calls return S_FALSE, which still counts as success, and copy nothing. Display
// calls this after every change, so a repeated copy would overwrite the user's choices with the
// old settings.
HRESULT CGraphOptDlg::AssertTree() {
    CLogMethod method(dlgx_EditLogger(), "CGraphOptDlg::AssertTree", "GraphOptDlg", __LINE__);
    if (sample_.tree()) return S_FALSE;
    ComPtr<IUnknown> model;
    ComPtr<IEditDialog> page;
    // The base version is named on purpose. The override in this class answers with the sample
    // tree, which does not exist yet at this point.
    HRESULT hr = CEditDlgBase::get_Tree(&model);
    if (FAILED(hr) || FAILED(hr = preview(&page))) return method.log_Failure(hr);
    method.log_Info("making the sample tree");
    if (FAILED(hr = sample_.assert_Tree(model.Get(), hwnd(), 1, page.Get()))) return method.log_Failure(hr);
    method.log_Info("sample tree shown");
    // Comes last because DataExchange needs the preview's chart and its configuration.
    if (FAILED(hr = DataExchange(true))) return method.log_Failure(hr);
    return hr;
}

HRESULT CGraphOptDlg::DataExchange(bool toPreview) {
    ComPtr<IEditDialog> page;
    ComPtr<IGraphTree> chart;
    HRESULT hr = preview(&page);
    if (FAILED(hr) || FAILED(hr = preview_Chart(page.Get(), &chart)))
        return log_EditFailure("CGraphOptDlg::DataExchange", hr);
    ComPtr<IGraphConfig> shown;
    if (FAILED(hr = chart->get_Config(&shown))) return log_EditFailure("CGraphOptDlg::DataExchange", hr);
    // The target is the first argument: true fills the preview from edited_, false writes the
    // preview's settings back to edited_.
    hr = toPreview ? copy_Object(shown.Get(), edited_.Get()) : copy_Object(edited_.Get(), shown.Get());
    if (FAILED(hr)) return log_EditFailure("CGraphOptDlg::DataExchange", hr);
    return hr;
}

HRESULT CGraphOptDlg::update_Status() {
    ComPtr<IGraphConfig> config;
    const HRESULT hr = get_Config(&config);
    return FAILED(hr) ? hr : update_Status(config.Get());
}

// Loads the controls from the given configuration and redraws the preview. It stops at the first
// setting that cannot be read, leaving the controls after it as they were. The lists must already
// be filled, because values are selected by entry data.
HRESULT CGraphOptDlg::update_Status(IGraphConfig* config) {
    if (!config) return log_EditFailure("CGraphOptDlg::update_Status", E_INVALIDARG);
    if (!IsWindow()) return E_FAIL;
    struct ListValue {
        int list, id, index;
    };
    // A setting is named by value id and index together: the partner line is line style 2, the
    // child line is line style 3, and the frames are frame styles 1 and 2. update_Config holds the
    // same table, and the two must stay in step or a control would be read from one setting and
    // written to another.
    for (const ListValue& entry :
         {ListValue{kPartnerLine, kLineStyle, 2}, ListValue{kChildLine, kLineStyle, 3},
          ListValue{kMaleFrame, kFrameStyle, 1}, ListValue{kFemaleFrame, kFrameStyle, 2}}) {
        int value = 0;
        const HRESULT hr = config->get_Value(entry.id, &value, entry.index);
        if (FAILED(hr)) return log_EditFailure("CGraphOptDlg::update_Status", hr);
        select_Data(control<wxChoice>(*this, entry.list), value);
    }
    for (const auto& [id, flag] : {std::pair{kShadow, 0}, std::pair{kPhotos, 1}}) {
        bool set = false;
        const HRESULT hr = config->get_Flag(flag, &set);
        if (FAILED(hr)) return log_EditFailure("CGraphOptDlg::update_Status", hr);
        // SetValue sends no checkbox event, so loading the box does not start update_Config, which
        // itself ends in this method.
        if (auto* check = control<wxCheckBox>(*this, id)) check->SetValue(set);
    }
    const char16_t* face = nullptr;
    HRESULT hr = config->get_Text(kFontText, &face, 0);
    if (FAILED(hr)) return log_EditFailure("CGraphOptDlg::update_Status", hr);
    ComPtr<IText> fontText;
    // A font page left on another face would write that one back on OK.
    if (SUCCEEDED(font_Page(com::iid_of<IText>, com::void_pp(&fontText))) && fontText &&
        FAILED(hr = fontText->put_Text(face)))
        return log_EditFailure("CGraphOptDlg::update_Status", hr);
    // The sliders hold a step of the distance scale, not the distance itself. position_Of converts
    // here and value_At converts back in apply_Distance, with the same indexes 2 and 3 as the
    // lines.
    for (const auto& [id, index] : {std::pair{kPartnerDistance, 2}, std::pair{kChildDistance, 3}}) {
        int value = 0;
        if (FAILED(hr = config->get_Value(kDistance, &value, index)))
            return log_EditFailure("CGraphOptDlg::update_Status", hr);
        if (auto* slider = control<wxSlider>(*this, id)) slider->SetValue(distancescale::position_Of(value));
    }
    return refresh_Preview();
}

// Writes the lists, the check boxes and the font into the preview's configuration, then has
// Display reload everything from it. The reload also returns the category list to 0 and the
// element list to 1. Distances and colours are not written here; apply_Distance and apply_Colour
// do that.
HRESULT CGraphOptDlg::update_Config() {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    struct ListValue {
        int list, id, index;
    };
    for (const ListValue& entry :
         {ListValue{kPartnerLine, kLineStyle, 2}, ListValue{kChildLine, kLineStyle, 3},
          ListValue{kMaleFrame, kFrameStyle, 1}, ListValue{kFemaleFrame, kFrameStyle, 2}}) {
        const auto value = selected_Data(control<wxChoice>(*this, entry.list));
        // The first test asks whether anything is selected, not whether the number is nonzero, so
        // entry 0 is written like the others. A list without a selection leaves its setting as it
        // is.
        if (value && FAILED(hr = config->put_Value(entry.id, static_cast<int>(*value), entry.index)))
            return log_EditFailure("CGraphOptDlg::update_Config", hr);
    }
    for (const auto& [id, flag] : {std::pair{kShadow, 0}, std::pair{kPhotos, 1}}) {
        auto* check = control<wxCheckBox>(*this, id);
        if (check && FAILED(hr = config->put_Flag(flag, check->GetValue())))
            return log_EditFailure("CGraphOptDlg::update_Config", hr);
    }
    ComPtr<IStringable> face;
    const char16_t* name = nullptr;
    // A page that is not available, or a name that is null or empty, keeps the font already in the
    // configuration and is not an error. Only a failing put_Text is reported.
    if (SUCCEEDED(font_Page(com::iid_of<IStringable>, com::void_pp(&face))) && face &&
        SUCCEEDED(face->get_String(&name)) && name && *name && FAILED(hr = config->put_Text(kFontText, name)))
        return log_EditFailure("CGraphOptDlg::update_Config", hr);
    return Display(config.Get());
}

// Only stores the distance. The slider's handler redraws the preview afterwards.
HRESULT CGraphOptDlg::apply_Distance(int index, int sliderId) {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    auto* slider = control<wxSlider>(*this, sliderId);
    if (!slider) return E_FAIL;
    return config->put_Value(kDistance, distancescale::value_At(slider->GetValue()), index);
}

// The order matters: the lists are filled first, because update_Status can only select entries
// that exist. The configuration passed in serves both the names and the values, which lets
// OnInitDialog use edited_ before the preview has settings of its own.
HRESULT CGraphOptDlg::Display(IGraphConfig* config) {
    CLogMethod method(dlgx_EditLogger(), "CGraphOptDlg::Display", "GraphOptDlg", __LINE__);
    if (!config) return E_FAIL;
    if (!IsWindow()) return E_FAIL;
    fill_Names(control<wxChoice>(*this, kPartnerLine), config, kLineCount, kLineNames);
    fill_Names(control<wxChoice>(*this, kChildLine), config, kLineCount, kLineNames);
    fill_Names(control<wxChoice>(*this, kMaleFrame), config, kFrameCount, kFrameNames);
    fill_Names(control<wxChoice>(*this, kFemaleFrame), config, kFrameCount, kFrameNames);
    if (auto* categories = control<wxChoice>(*this, kCategory)) {
        categories->Clear();
        for (int category : {0, 1})
            categories->Append(ui::to_Wx(category_Text(category)),
                               reinterpret_cast<void*>(static_cast<intptr_t>(category)));
    }
    // Does its work on the first Display only. Its result is dropped, so the controls are filled
    // even if the sample could not be made.
    AssertTree();
    fill_Elements(0, config);
    return update_Status(config);
}

HRESULT CGraphOptDlg::fill_Elements(int category, IGraphConfig* config) {
    if (!config) return E_INVALIDARG;
    // Must come before the last call: show_ElementColour takes no category but reads it back from
    // this list to choose between border and background colours.
    select_Data(control<wxChoice>(*this, kCategory), category);
    auto* elements = control<wxChoice>(*this, kElement);
    if (!elements) return E_FAIL;
    elements->Clear();
    int count = 0;
    config->get_Value(category == 1 ? kBackCount : kBorderCount, &count, 0);
    for (int i = 0; i < count; ++i) {
        const char16_t* name = nullptr;
        config->get_Text(category == 1 ? kBackNames : kBorderNames, &name, i);
        elements->Append(ui::to_Wx(name ? name : u""), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    // The "all" entry gets the count as its number, one past the last element. With 5 elements the
    // names carry 0 to 4 and "all" carries 5, which apply_Colour recognises because 5 is not below
    // the count.
    elements->Append(ui::to_Wx(std::u16string(text::view(load_String(kAllText)))),
                     reinterpret_cast<void*>(static_cast<intptr_t>(count)));
    return show_ElementColour(1, config);
}

HRESULT CGraphOptDlg::show_ElementColour(int element, IGraphConfig* config) {
    if (!config) return E_INVALIDARG;
    auto* button = control<CColourButton>(*this, kColour);
    if (!button) return E_FAIL;
    // An earlier "all" entry with mixed colours may have left the highlight face on the button, so
    // each call starts from the normal one.
    button->set_FaceIndex(COLOR_BTNFACE);
    select_Data(control<wxChoice>(*this, kElement), element);
    const auto category = selected_Data(control<wxChoice>(*this, kCategory));
    const bool backgrounds = category && *category != 0;
    const int id = backgrounds ? kBackColour : kBorderColour;
    int colour = 0;
    // A successful read means a single element. A failed one is taken as the "all" entry, whose
    // number lies past the last index.
    if (SUCCEEDED(config->get_Value(id, &colour, element))) {
        button->set_Colour(static_cast<COLORREF>(colour));
        return show_ColourText(static_cast<COLORREF>(colour));
    }
    // The "all" entry: one colour when every element has it, else the first on the highlight face.
    int count = 0, first = 0;
    config->get_Value(backgrounds ? kBackCount : kBorderCount, &count, 0);
    config->get_Value(id, &first, 0);
    bool differ = false;
    // Compares each colour with the first and stops at the first difference. For 255, 255, 0 the
    // pass at 1 finds no difference and the pass at 2 sets differ. A colour that cannot be read
    // counts as equal, and with fewer than two elements the loop does not run.
    for (int i = 1; i < count && !differ; ++i) {
        int other = 0;
        differ = SUCCEEDED(config->get_Value(id, &other, i)) && other != first;
    }
    button->set_Colour(static_cast<COLORREF>(first));
    if (!differ) return show_ColourText(static_cast<COLORREF>(first));
    button->set_FaceIndex(COLOR_HIGHLIGHT);
    ui::SetWindowText(GetDlgItem(kColourText), std::u16string(text::view(load_String(kMixedText))));
    return S_OK;
}

// Red is in the lowest byte, so 0x0080FF gives 255, then 128, then 0, and the line ends in
// "(255,128,0)".
HRESULT CGraphOptDlg::show_ColourText(COLORREF colour) {
    const std::u16string name = std::u16string(text::view(load_String(kColourFormat)));
    const std::u16string line = name + u" (" + text::widen(std::to_string(colour & 0xFF)) + u"," +
                                text::widen(std::to_string((colour >> 8) & 0xFF)) + u"," +
                                text::widen(std::to_string((colour >> 16) & 0xFF)) + u")";
    ui::SetWindowText(GetDlgItem(kColourText), line);
    return S_OK;
}

// Writes the colour to the chosen element or, for "all", to each element of the current category.
// Without a chosen element nothing is written and the result is E_FAIL.
HRESULT CGraphOptDlg::apply_Colour(COLORREF colour) {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    const auto category = selected_Data(control<wxChoice>(*this, kCategory));
    const bool backgrounds = category && *category != 0;
    const int id = backgrounds ? kBackColour : kBorderColour;
    int count = 0;
    config->get_Value(backgrounds ? kBackCount : kBorderCount, &count, 0);
    const auto element = selected_Data(control<wxChoice>(*this, kElement));
    if (!element) return E_FAIL;
    if (*element < count) {
        hr = config->put_Value(id, static_cast<int>(colour), static_cast<int>(*element));
    } else {
        // hr is a success code from get_Config when the loop starts. The first failing write ends
        // the loop; elements before it keep the new colour, and the failure is returned after the
        // text and preview have been updated.
        for (int i = 0; i < count && SUCCEEDED(hr); ++i)
            hr = config->put_Value(id, static_cast<int>(colour), i);
    }
    show_ColourText(colour);
    refresh_Preview();
    return hr;
}

HRESULT CGraphOptDlg::reset() {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = config->SetToDefault())) return hr;
    return refresh_Preview();
}

HRESULT CGraphOptDlg::apply() {
    const HRESULT hr = CEditDlg::apply();
    // Any other answer from the base, even a success code such as S_FALSE, stops here, so edited_
    // stays untouched until the base has fully agreed.
    if (hr != S_OK) return hr;
    return SUCCEEDED(DataExchange(false)) ? S_OK : E_FAIL;
}

// The opened dialog works directly on the preview's configuration. Its result is not looked at:
// Display reloads the controls either way, so they match whatever the configuration now holds. The
// method name serves only the log entry when there is no configuration.
HRESULT CGraphOptDlg::open_Further(const char* method, const std::function<HRESULT(IGraphConfig*)>& open) {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return log_EditFailure(method, hr);
    open(config.Get());
    return Display(config.Get());
}

HRESULT CGraphOptDlg::OnPersonData(bool families) {
    return open_Further("CGraphOptDlg::OnPersonData", [this, families](IGraphConfig* config) {
        IUnknown* tree = sample_.tree();
        return families ? show_PersonDataDialog2(config, tree, context_.Get(), hwnd())
                        : show_PersonDataDialog(config, tree, context_.Get(), hwnd());
    });
}

HRESULT CGraphOptDlg::OnNodeConfig() {
    return open_Further("CGraphOptDlg::OnNodeConfig", [this](IGraphConfig* config) {
        // The context travels as a plain number, which carries no reference; context_ keeps the
        // object alive during the call.
        return ConfigureObjectW(kBoxLayoutIid, config, sample_.tree(),
                                reinterpret_cast<LONG_PTR>(context_.Get()), hwnd());
    });
}

HRESULT CGraphOptDlg::OnSymbols() {
    return open_Further("CGraphOptDlg::OnSymbols", [this](IGraphConfig* config) {
        return ConfigureObjectW(kSymbolMapIid, config, sample_.tree(),
                                reinterpret_cast<LONG_PTR>(context_.Get()), hwnd());
    });
}

void CGraphOptDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // Has the builder make a CHoverButton for this id. With any other class the lookup in
    // OnInitDialog would give null, and the button would get neither icon nor menu.
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
}

bool CGraphOptDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = control<CHoverButton>(*this, kMenuButton)) {
        button->set_IconResource(win::this_Module(), kGraphOptIcon, kGraphOptIconAway);
        button->set_Menu(win::this_Module(), kGraphOptMenu, hwnd());
    }
    // Both pages are hosted before Display runs, since AssertTree needs the preview and
    // update_Status writes the face into the font page.
    host_Dialog(*this, kPreview, dialogkind::kChart, context_.Get());
    host_Dialog(*this, kFontPage, kFontKind, context_.Get());
    OnInit_Ids({kPreview, kFontPage, 0});
    translate_Dialog(static_cast<int>(kGraphOptTemplate));
    // Set before Display moves the sliders; the scale's positions run from 0 to kSteps - 1.
    for (int id : {kPartnerDistance, kChildDistance})
        if (auto* slider = control<wxSlider>(*this, id)) slider->SetRange(0, distancescale::kSteps - 1);
    emphasize_Labels(hwnd(), {kLinesHeading, kFramesHeading, kFontHeading, kColoursHeading});
    // The edited configuration and the second object are the base's objects; the preview gets its own.
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CEditDlg::set_Objects(edited_.Get(), other_.Get());
    // The edited configuration is passed because the preview has not received its copy yet;
    // AssertTree makes that copy inside this call. With a null edited_ Display returns at once and
    // no sample tree is made.
    Display(edited_.Get());
    ui::apply_Panes(
        wx(),
        ui::hpane(7) << (ui::vpane(5) << ui::item(kPreview, ui::grow) << ui::item(kColoursHeading)
                                      << (ui::hpane(5) << ui::item(kCategoryLabel) << ui::item(kCategory)
                                                       << ui::item(kColour) << ui::item(0, ui::grow_h))
                                      << (ui::hpane(5) << ui::item(kElementLabel) << ui::item(kElement)
                                                       << ui::item(kColourText, ui::grow_h)))
                     << (ui::vpane(4)
                         << (ui::hpane(4) << ui::item(kLinesHeading, ui::grow_h) << ui::item(kMenuButton))
                         << ui::item(kPartnerLabel) << ui::item(kPartnerLine, ui::grow_h)
                         << ui::item(kPartnerDistance, ui::grow_h) << ui::item(kChildLabel)
                         << ui::item(kChildLine, ui::grow_h) << ui::item(kChildDistance, ui::grow_h)
                         << ui::item(kFramesHeading) << ui::item(kMaleLabel)
                         << ui::item(kMaleFrame, ui::grow_h) << ui::item(kFemaleLabel)
                         << ui::item(kFemaleFrame, ui::grow_h) << ui::item(kShadow) << ui::item(kPhotos)
                         << ui::item(kFontHeading) << ui::item(kFontPage, ui::grow)
                         << ui::item(IDOK, ui::right)));
    if (auto* button = control<CColourButton>(*this, kColour))
        button->set_MoreColours(std::u16string(text::view(load_String(kMoreColoursText))));
    if (OnSizeInit() != S_OK) size_ToWorkArea(hwnd(), 60, 60);
    // Never below what the layout needs.
    if (wxSizer* sizer = wx()->GetSizer()) {
        const wxSize least = sizer->GetMinSize(), now = wx()->GetClientSize();
        // Each direction is raised on its own: a client area of 650 by 600 with a minimum of 700
        // by 500 becomes 700 by 600.
        if (now.x < least.x || now.y < least.y)
            wx()->SetClientSize(std::max(now.x, least.x), std::max(now.y, least.y));
    }
    // Handlers are bound after the controls have been filled, so events from the filling do not
    // write back into the configuration. The closing update_Status reads from the preview, not
    // from edited_.
    add_Commands();
    bind_Controls();
    update_Status();
    return true;
}

void CGraphOptDlg::bind_Controls() {
    for (int id : {kPartnerLine, kChildLine, kMaleFrame, kFemaleFrame})
        Bind(
            wxEVT_CHOICE, [this](wxCommandEvent&) { update_Config(); }, id);
    for (int id : {kShadow, kPhotos})
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { update_Config(); }, id);
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            ComPtr<IGraphConfig> config;
            const auto category = selected_Data(control<wxChoice>(*this, kCategory));
            if (category && SUCCEEDED(get_Config(&config)))
                fill_Elements(static_cast<int>(*category), config.Get());
        },
        kCategory);
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            ComPtr<IGraphConfig> config;
            const auto element = selected_Data(control<wxChoice>(*this, kElement));
            if (element && SUCCEEDED(get_Config(&config)))
                show_ElementColour(static_cast<int>(*element), config.Get());
        },
        kElement);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The button stores a chosen colour before it sends this event, so colour() is already
            // the new one.
            if (auto* button = control<CColourButton>(*this, kColour)) apply_Colour(button->colour());
        },
        kColour);
    // The captures copy id and index by name because structured bindings cannot be captured
    // directly in C++17, and the handler runs long after the loop has ended.
    for (const auto& [id, index] : {std::pair{kPartnerDistance, 2}, std::pair{kChildDistance, 3}})
        Bind(
            wxEVT_SLIDER,
            [this, id = id, index = index](wxCommandEvent&) {
                apply_Distance(index, id);
                refresh_Preview();
            },
            id);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard has no position of its own; the menu then
        // appears at the mouse pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kGraphOptMenu, &point);
    });
}

void CGraphOptDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Wraps a condition so that it is evaluated at each update of the command's state, not once
    // when the map is built.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    const auto hasEdited = [this] { return edited_ != nullptr; };
    const auto capable = [this] { return fileCapable_; };
    for (UINT id : {kNew, kReset}) {
        map.on(id, [this] { reset(); });
        map.on_update(id, when(hasEdited));
    }
    // The null path means that no file has been chosen yet. The path goes on unchanged to
    // open_Document, and FileSave passes a null path to save_Document likewise.
    map.on(kOpen, [this] { file_->FileOpen(nullptr, hwnd()); });
    map.on(kSave, [this] { file_->FileSave(hwnd()); });
    for (UINT id : {kOpen, kSave})
        map.on_update(id, when(capable));
    map.on(kPersonData, [this] { OnPersonData(false); });
    map.on(kFamilyData, [this] { OnPersonData(true); });
    map.on(kNodeConfig, [this] { OnNodeConfig(); });
    for (UINT id : {kPersonData, kFamilyData, kNodeConfig})
        map.on_update(id, when([] { return true; }));
    map.on(kSymbols, [this] { OnSymbols(); });
    map.on_update(kSymbols, when(hasEdited));
}

void CGraphOptDlg::OnOK() {
    // Validation and apply; only a success closes the dialog.
    if (apply() != S_OK) return;
    if (FAILED(apply_Self())) return;
    // Reached only after both apply steps succeeded; a dialog closed without OK does not pass
    // here.
    OnSizeDone();
    EndDialog(IDOK);
}

void CGraphOptDlg::OnDestroy() {
    CEditDlg::OnDestroy();
}

HRESULT show_GraphOptions(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IGraphConfig> config;
    // Attach takes over the reference that the query returns, where an assignment would add a
    // second one. The cast from void* adjusts nothing, so the interface asked for must be exactly
    // the type cast to.
    config.Attach(static_cast<IGraphConfig*>(query_ObjectOrOther(com::iid_of<IGraphConfig>, object, other)));
    CGraphOptDlg dialog(config.Get(), other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}
