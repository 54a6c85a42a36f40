/*
 * Builds a print setup control: a splitter holding a settings pane and a tile preview, with the
 * printer name, a quality box and menu buttons around it. ShowPicture passes a picture through
 * fast_ into top_; the preview shows top_, while the settings pane zooms one page taken from
 * tiled_. Edits in the settings pane go through its owner pointer to tiled_ and nup_, and the edit
 * handlers do not rewrite the fields themselves: picture_Changed does that when top_ reports a
 * change. Create has to succeed first, since it makes the panes and the chain that the rest relies
 * on.
 */
#include "TavControls/PrintSetupCtrl.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <charconv>
#include <string>

#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/printing/PrintFactories.h"
#include "TavControls/CTavControlsFactory.h"
#include "TavControls/ControlMetrics.h"
#include "TavControls/ControlsLog.h"
#include "TavControls/IconMenu.h"
#include "TavControls/MeasureUnits.h"
#include "platform/com/variant.h"
#include "platform/resources/dialogs.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/menus/PopupMenu.h"

TAV_IMPLEMENT_DYNCREATE(CTavPrintSetupCtrl, CLayoutCtrl)

const CRuntimeClass CTavPrintSetupCtrl::CControlsPane::classCControlsPane = {
    "CTavPrintSetupCtrl::CControlsPane", TAV_RUNTIME_CLASS(CLayoutCtrl),
    &CTavPrintSetupCtrl::CControlsPane::CreateObject};
const CRuntimeClass CTavPrintSetupCtrl::CPreviewPane::classCPreviewPane = {
    "CTavPrintSetupCtrl::CPreviewPane", TAV_RUNTIME_CLASS(CLayoutCtrl),
    &CTavPrintSetupCtrl::CPreviewPane::CreateObject};

namespace controls {

namespace {
// A point is 1/72 inch and an inch is 2540 hundredths of a millimetre, so this is 72 / 2540 and
// the next constant is its reciprocal, 2540 / 72.
constexpr double kPointsPerHundredthMm = 0.028346457;
constexpr double kHundredthMmPerPoint = 35.27778;
}  // namespace

// A text height of 500 at vertical scale 0.8 gives 500 * 0.8 * 0.028346457, about 11.34 points.
double font_Points(LONG height, float verticalScale) {
    return height * static_cast<double>(verticalScale) * kPointsPerHundredthMm;
}

// The inverse of font_Points: 12 points at height 500 needs 12 * 35.27778 / 500, about 0.847. The
// height must not be zero; OnFontSizeCommit checks that before calling.
float font_Scale(double points, LONG height) {
    return static_cast<float>(points * kHundredthMmPerPoint / height);
}

// Reads the number at the front and ignores what follows it, so the field's own "11.3 pt" reads as
// 11.3. Empty, blank or out-of-range text answers false and leaves value as it was.
bool read_Float(std::u16string_view text, double& value) {
    std::string narrow = text::to_Utf8(text);
    // std::from_chars skips no white space and takes no leading plus, so both are stepped over
    // first. It also ignores the locale: the decimal sign is always a point, and "11,3" reads as
    // 11.
    size_t start = narrow.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return false;
    if (narrow[start] == '+') ++start;
    const char* first = narrow.data() + start;
    const char* last = narrow.data() + narrow.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end != first;
}

}  // namespace controls

namespace {

// Children the panes lay out but nobody else names: on Windows they would all share id -1; here each gets its
// own.
enum LayoutId : int {
    kPageCountLabel = 201,
    kFontSizeLabel,
    kSheetColumnsLabel,
    kSheetRowsLabel,
    kPosterWidthLabel,
    kPosterHeightLabel,
    kPageCount,
    kSheetColumns,
    kSheetRows,
    kPageHeading,
    kPageSlider,
    kPrinterName,
    kSizeLabel,
    kPreviewHeading,
    kControlsPaneId,
    kPreviewPaneId,
};

constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP;
constexpr DWORD kReadOnlyEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kSpinStyle = WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_HOTTRACK;

// Gives a made control the id its pane names it by.
void set_LayoutId(CTavWnd& control, int id) {
    wxWindow* window = control.wx();
    if (!window) return;
    // The rest of the registered info is kept and only the id changes. It is written both to the
    // wx window and to the registered info, so that the two agree.
    ui::WindowInfo info = ui::get_WindowInfo(control.hwnd());
    info.id = id;
    window->SetId(ui::WxIds::to_Wx(id));
    ui::register_Window(window, info);
}

void make_Label(CTavTextLine& label, UINT textId, wxWindow* parent, int id) {
    label.Create(textId, parent, kLabelStyle);
    set_LayoutId(label, id);
}

// A read-only number field with its spin at its right edge.
void make_SpinField(CTavEditCtrl& field, CTavSpinCtrl& spin, wxWindow* parent, int fieldId, int spinId) {
    field.Create(parent, -1, kReadOnlyEditStyle);
    set_LayoutId(field, fieldId);
    // The user cannot type here: the spin sends a step to the owner, and the number changes when
    // refresh_Fields writes it.
    if (field.control()) field.control()->SetEditable(false);
    spin.Create(parent, field.wx(), spinId, kSpinStyle);
}

// A labelled cell: the label above its field (and the field's spin at its right).
ui::Pane cell(int label, int field, int spin = 0) {
    // A spin id of 0 means the cell has no spin, as with the font size and the poster fields.
    ui::Pane row = ui::hpane(0) << ui::item(field, ui::grow_h);
    if (spin) row << ui::item(spin, ui::fixed);
    return ui::vpane(2) << ui::item(label, ui::grow_h) << std::move(row);
}

void set_Text(wxTextCtrl* field, const std::u16string& text) {
    // Writing only on a difference leaves the caret and selection alone when nothing changed, and
    // ChangeValue, unlike SetValue, sends no text event.
    if (field && ui::from_Wx(field->GetValue()) != text) field->ChangeValue(ui::to_Wx(text));
}

}  // namespace

// Runs a handler's step where no caller could take an HRESULT: a failed result, or an HRESULT
// thrown on the way, is logged under the handler's name and goes no further. Exceptions of other
// types pass through.
template <class F>
void CTavPrintSetupCtrl::guard(const char* handler, F&& step) {
    try {
        // A step with another return type, such as void, cannot be tested for failure and is
        // simply run.
        if constexpr (std::is_same_v<std::invoke_result_t<F>, HRESULT>) {
            if (HRESULT hr = step(); FAILED(hr)) controls::log_HandlerFailure(handler, hr);
        } else {
            step();
        }
    } catch (HRESULT hr) {
        controls::log_HandlerFailure(handler, hr);
    }
}

// ---- the controls pane ----

CObject* CTavPrintSetupCtrl::CControlsPane::CreateObject() {
    return new CControlsPane;
}

CTavPrintSetupCtrl::CControlsPane::CControlsPane() = default;
CTavPrintSetupCtrl::CControlsPane::~CControlsPane() = default;

bool CTavPrintSetupCtrl::CControlsPane::Create(wxWindow* parent, int id) {
    if (!CreateControl(parent, id, controls::get_ControlMetrics().base, WS_CHILD | WS_VISIBLE)) {
        tavlog::log_Failed(controls::controls_Logger(),
                           CLogContext("CTavPrintSetupCtrl::CControlsPane::Create", __FILE__, __LINE__));
        return false;
    }
    wxWindow* into = wx();
    auto& factory = CTavControlsFactory::GetFactory();
    // If the factory's control is not a CTavPictureZoomCtrl the cast leaves pageView_ null. That
    // does not fail the pane, so users of pageView() test it first.
    pageView_.reset(dynamic_cast<CTavPictureZoomCtrl*>(
        factory.CreatePictureZoomControl(into, TAV_RUNTIME_CLASS(CTavPrintPageCtrl), controls::kPageViewId,
                                         WS_CHILD | WS_VISIBLE | WS_TABSTOP)));
    make_Label(pageCountLabel, 8552, into, kPageCountLabel);
    make_SpinField(pageCount, pageCountSpin, into, kPageCount, controls::kPageCountSpinId);
    make_Label(fontSizeLabel, 8419, into, kFontSizeLabel);
    fontSize.Create(into, controls::kFontSizeId,
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL);
    make_Label(sheetColumnsLabel, 8291, into, kSheetColumnsLabel);
    make_SpinField(sheetColumns, sheetColumnsSpin, into, kSheetColumns, controls::kSheetColumnsSpinId);
    make_Label(sheetRowsLabel, 8644, into, kSheetRowsLabel);
    make_SpinField(sheetRows, sheetRowsSpin, into, kSheetRows, controls::kSheetRowsSpinId);
    make_Label(posterWidthLabel, 4179, into, kPosterWidthLabel);
    posterWidth.Create(into, controls::kPosterWidthId, kReadOnlyEditStyle);
    make_Label(posterHeightLabel, 4180, into, kPosterHeightLabel);
    posterHeight.Create(into, controls::kPosterHeightId, kReadOnlyEditStyle);
    // ShowPage later replaces this text with the same translated string followed by the page's
    // column and row.
    pageHeading.Create(4374, false, 0, into);
    set_LayoutId(pageHeading, kPageHeading);
    pageSlider.Create(into, -1, WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_TOOLTIPS);
    set_LayoutId(pageSlider, kPageSlider);

    // The settings go to the owner; a spin step answers nothing.
    pageCountSpin.on_Delta([this](int delta) {
        if (owner_) owner_->OnPageCountDelta(delta);
    });
    sheetColumnsSpin.on_Delta([this](int delta) {
        if (owner_) owner_->OnSheetDelta(true, delta);
    });
    sheetRowsSpin.on_Delta([this](int delta) {
        if (owner_) owner_->OnSheetDelta(false, delta);
    });
    // Typed fields are committed when they lose the focus, not at each key, so a half-typed number
    // never reaches the picture. The commit is a plain function pointer, so the lambdas passed
    // below cannot capture anything.
    const auto lost = [this](CTavWnd& field, void (*commit)(CTavPrintSetupCtrl&)) {
        if (!field.wx()) return;
        field.wx()->Bind(wxEVT_KILL_FOCUS, [this, commit](wxFocusEvent& event) {
            if (owner_) commit(*owner_);
            // wx needs focus events skipped so that the native control can do its own work on
            // losing the focus.
            event.Skip();
        });
    };
    lost(fontSize, [](CTavPrintSetupCtrl& owner) { owner.OnFontSizeCommit(); });
    lost(posterWidth, [](CTavPrintSetupCtrl& owner) { owner.OnPosterSizeCommit(); });
    lost(posterHeight, [](CTavPrintSetupCtrl& owner) { owner.OnPosterSizeCommit(); });
    if (pageSlider.wx()) {
        pageSlider.wx()->Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) {
            // The slider counts pages from 1 and OnPage from 0, so position 1 asks for page index
            // 0.
            if (owner_) owner_->OnPage(event.GetInt() - 1);
        });
    }

    // The layout names the children by id, so it has to come after each has been made and given
    // its id. Only the page view grows in both directions; the fields and the slider stretch in
    // width.
    const bool laidOut = set_Layout(
        ui::vpane(5) << (ui::hpane(5) << cell(kPageCountLabel, kPageCount, controls::kPageCountSpinId)
                                      << cell(kFontSizeLabel, controls::kFontSizeId))
                     << (ui::hpane(5)
                         << cell(kSheetColumnsLabel, kSheetColumns, controls::kSheetColumnsSpinId)
                         << cell(kSheetRowsLabel, kSheetRows, controls::kSheetRowsSpinId))
                     << (ui::hpane(5) << cell(kPosterWidthLabel, controls::kPosterWidthId)
                                      << cell(kPosterHeightLabel, controls::kPosterHeightId))
                     << ui::item(kPageHeading, ui::grow_h) << ui::item(controls::kPageViewId, ui::grow)
                     << ui::item(kPageSlider, ui::grow_h));
    if (!laidOut) {
        tavlog::log_Failed(controls::controls_Logger(),
                           CLogContext("CTavPrintSetupCtrl::CControlsPane::Create", __FILE__, __LINE__));
        return false;
    }
    return true;
}

// ---- the preview pane ----

CObject* CTavPrintSetupCtrl::CPreviewPane::CreateObject() {
    return new CPreviewPane;
}

CTavPrintSetupCtrl::CPreviewPane::CPreviewPane() = default;
CTavPrintSetupCtrl::CPreviewPane::~CPreviewPane() = default;

bool CTavPrintSetupCtrl::CPreviewPane::Create(IPrintDevice* printer, wxWindow* parent, int id) {
    // Each failing step logs the same context and answers false; the owner then destroys the whole
    // control.
    const auto fail = [] {
        tavlog::log_Failed(controls::controls_Logger(),
                           CLogContext("CTavPrintSetupCtrl::CPreviewPane::Create", __FILE__, __LINE__));
        return false;
    };
    if (!CreateControl(parent, id, controls::get_ControlMetrics().base, WS_CHILD | WS_VISIBLE)) return fail();
    if (!tileView.Create(printer, wx(), RECT{0, 0, 50, 50}, controls::kTileViewId, WS_CHILD | WS_VISIBLE)) {
        return fail();
    }
    heading.Create(4533, false, 0, wx());
    set_LayoutId(heading, kPreviewHeading);
    // The tile view's page click: the owner shows that page.
    on_message(WM_NOTIFY, [this](WPARAM, LPARAM l) -> LRESULT {
        const auto* header = reinterpret_cast<const NMHDR*>(l);
        // Other notifications, and clicks that come before the owner is set, are answered with 0
        // and change nothing.
        if (!header || header->code != controls::kPageClicked || !owner_) return 0;
        const auto* clicked = reinterpret_cast<const controls::PageClicked*>(l);
        // The click carries the page with its column and row, so it goes straight to ShowPage
        // without the lookup OnPage needs.
        owner_->guard("CTavPrintSetupCtrl::CPreviewPane::OnPageClicked",
                      [&] { return owner_->ShowPage(clicked->page, clicked->column, clicked->row); });
        return 0;
    });
    if (!set_Layout(ui::vpane(5) << ui::item(kPreviewHeading, ui::grow_h)
                                 << ui::item(controls::kTileViewId, ui::grow))) {
        return fail();
    }
    return true;
}

// ---- the control ----

CTavPrintSetupCtrl::CTavPrintSetupCtrl()
    : pictureSink_([this] { picture_Changed(); }),
      pageSink_([this] {
          // A change in the shown page only refreshes the zoom view, whereas pictureSink_ also
          // brings the fields, the tiles and the page slider up to date. Having no pane or view
          // counts as success.
          guard("CTavPrintSetupCtrl::OnPageChanged", [this] {
              auto* view = controls_ ? controls_->pageView() : nullptr;
              return view ? view->RefreshView(true) : S_OK;
          });
      }),
      printerSink_([this] { printer_Changed(); }) {}

CTavPrintSetupCtrl::~CTavPrintSetupCtrl() {
    // The advises name the sinks, which go with this object.
    controls::clear_Connections(connections_, "CTavPrintSetupCtrl::~CTavPrintSetupCtrl");
    // The panes' windows go with ours; their objects go here, after the references they show.
    controlsObject_.reset();
    previewObject_.reset();
}

bool CTavPrintSetupCtrl::Create(IPrintDevice* printer, IServiceProvider* services, DWORD style,
                                const RECT& rect, wxWindow* parent) {
    // A failed create leaves no window behind.
    const auto fail = [this](const char* what) {
        tavlog::log_Failed(controls::controls_Logger(), CLogContext(what, __FILE__, __LINE__));
        if (IsWindow()) DestroyWindow();
        return false;
    };
    if (!CreateControl(parent, -1, rect, style | WS_CHILD)) return fail("CTavPrintSetupCtrl::Create");
    // The printer may be null: nothing is advised then, and printer_Changed, OnPrintSetup and
    // OnPageSetup return at once.
    printer_ = printer;
    if (printer_) connections_.Advise(printer_.Get(), printerSink_.unknown(), IID_IPropertyNotifySink);

    // The splitter owns the two panes; a pane that cannot be made fails the control.
    if (!splitter_.Create(wx(), controls::kSplitterId, RECT{0, 0, 250, 100})) {
        return fail("CTavPrintSetupCtrl::Create");
    }
    // The objects are held by this control while their windows are children of the splitter, so
    // the splitter has to exist first.
    previewObject_ = std::make_unique<CPreviewPane>();
    controlsObject_ = std::make_unique<CControlsPane>();
    if (!previewObject_->Create(printer, splitter_.wx(), kPreviewPaneId) ||
        !controlsObject_->Create(splitter_.wx(), kControlsPaneId)) {
        return fail("CTavPrintSetupCtrl::Create");
    }
    preview_ = previewObject_.get();
    controls_ = controlsObject_.get();
    // The settings pane starts 150 wide, or as wide as its fields need where the toolkit's are wider.
    wxSize settings(150, 100);
    // IncTo raises each dimension separately: a sizer minimum of 210 x 80 turns 150 x 100 into 210
    // x 100, and the sash then starts at 210.
    if (wxSizer* sizer = controls_->wx()->GetSizer()) settings.IncTo(sizer->GetMinSize());
    controls_->wx()->SetMinSize(settings);
    preview_->wx()->SetMinSize(wxSize(100, 100));
    if (!splitter_.Split(controls_->wx(), preview_->wx(), true, settings.x)) {
        return fail("CTavPrintSetupCtrl::Create");
    }
    // From here on the panes' events reach this control. Until build_Chain has run, the edit
    // handlers find no tiled_ or nup_ and return.
    preview_->set_Owner(this);
    controls_->set_Owner(this);

    printerName_.Create(wx(), kLabelStyle);
    set_LayoutId(printerName_, kPrinterName);
    printSetupButton_.Create(controls::kPrintSetupCommand, 1, wx(),
                             static_cast<int>(controls::kPrintSetupCommand));
    quality_.Create(4391, wx(), controls::kQualityCheckId);
    printMenuButton_.Create(controls::kFilePrintIcon, 1, wx(), static_cast<int>(controls::kPrintMenuCommand));
    sizeLabel_.Create(true, 0, wx());
    set_LayoutId(sizeLabel_, kSizeLabel);
    const bool laidOut = set_Layout(
        ui::hpane(5) << (ui::vpane(5)
                         << ui::item(controls::kSplitterId, ui::grow)
                         << (ui::hpane(5)
                             << ui::item(static_cast<int>(controls::kPrintSetupCommand), ui::centre)
                             << ui::item(kPrinterName, ui::grow_h | ui::centre))
                         << ui::item(controls::kQualityCheckId, ui::grow_h))
                     << (ui::vpane(5) << ui::item(static_cast<int>(controls::kPrintMenuCommand), ui::centre)
                                      << ui::item(kSizeLabel, ui::grow_v | ui::centre)));
    if (!laidOut) return fail("CTavPrintSetupCtrl::Create");
    // The handlers are attached only now because on_Create binds to child windows, such as the
    // quality box, which must already exist.
    on_Create();

    // Without the chain there is nothing to show, so a failure here takes the window down again.
    // This path logs the HRESULT itself, which the fail helper does not record.
    HRESULT hr = build_Chain(services);
    if (FAILED(hr)) {
        controls::log_HandlerFailure("CTavPrintSetupCtrl::Create", hr);
        DestroyWindow();
        return false;
    }
    // The advise tells only of later changes, so the name is filled in once by hand.
    printer_Changed();
    enable_Fields();
    return true;
}

// Widens the settings pane to what its fields now need and never narrows it. With a minimum of 150
// and a need of 190, the minimum becomes 190 and a sash at 150 moves to 190, while one the user
// dragged to 260 stays there.
void CTavPrintSetupCtrl::fit_SettingsPane() {
    wxWindow* pane = controls_ ? controls_->wx() : nullptr;
    wxSplitterWindow* splitter = splitter_.control();
    if (!pane || !splitter || !pane->GetSizer()) return;
    // wx caches each window's best size; without dropping it the sizer would answer with the old
    // measure.
    for (wxWindow* child : pane->GetChildren())
        child->InvalidateBestSize();
    const wxSize needed = pane->GetSizer()->GetMinSize();
    // Once the pane is wide enough this ends the work, which matters because it runs at every size
    // event.
    if (needed.x <= pane->GetMinSize().x) return;
    pane->SetMinSize(wxSize(needed.x, pane->GetMinSize().y));
    if (splitter->GetSashPosition() < needed.x) splitter->SetSashPosition(needed.x);
}

void CTavPrintSetupCtrl::on_Create() {
    // The fields measure themselves anew once shown: the settings pane widens to them.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skipping lets the normal size handling go on, so the layout still follows the window.
        event.Skip();
        fit_SettingsPane();
    });
    // This message carries no text height, so 0 is passed and enable_Fields turns the font size
    // off. The message after it brings the height along.
    on_message(controls::kShowPicture, [this](WPARAM, LPARAM l) -> LRESULT {
        if (const auto* block = reinterpret_cast<const controls::ShowPictureBlock*>(l)) {
            guard("CTavPrintSetupCtrl::OnShowPicture",
                  [&] { return ShowPicture(block->picture, block->redraw != FALSE, 0); });
        }
        return 0;
    });
    on_message(controls::kShowPictureWithText, [this](WPARAM, LPARAM l) -> LRESULT {
        if (const auto* block = reinterpret_cast<const controls::ShowPictureWithTextBlock*>(l)) {
            guard("CTavPrintSetupCtrl::OnShowPicture",
                  [&] { return ShowPicture(block->picture, block->redraw != FALSE, block->textHeight); });
        }
        return 0;
    });
    on_message(controls::kGetTiledPicture, [this](WPARAM, LPARAM l) -> LRESULT {
        // The caller receives a counted reference and must release it. Before the chain exists the
        // answer is a null pointer.
        if (auto** out = reinterpret_cast<ITiledPicture**>(l)) {
            *out = tiled_.Get();
            if (*out) (*out)->AddRef();
        }
        return 0;
    });
    // The control keeps its own font.
    on_message(WM_SETFONT, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
        // The control itself has nothing to edit, so the focus moves on to the page count field.
        if (controls_ && controls_->pageCount.wx()) controls_->pageCount.wx()->SetFocus();
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { ShowPrintMenu(event.GetPosition()); });
    commands().on(controls::kPrintSetupCommand, [this] { OnPrintSetup(); });
    commands().on(controls::kPageSetupCommand, [this] { OnPageSetup(); });
    commands().on(controls::kPrintMenuCommand, [this] {
        wxWindow* button = printMenuButton_.wx();
        // The menu opens at the button's lower left corner, given in screen coordinates as
        // ShowPrintMenu expects.
        if (button) ShowPrintMenu(button->ClientToScreen(wxPoint(0, button->GetSize().y)));
    });
    if (quality_.wx()) quality_.wx()->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnQuality(); });
}

// fast_ is made here in either case. With a service provider the other three come from the host
// and can be shared with it; without one an N-up picture is made, a tiled picture is laid over it,
// and top_ is the tiled picture's other interface.
HRESULT CTavPrintSetupCtrl::build_Chain(IServiceProvider* services) {
    HRESULT hr = CreateFastPicture(&fast_, nullptr);
    if (FAILED(hr)) return hr;
    // The property bag belongs to the same object as fast_; OnQuality and is_FastEnabled use it to
    // reach the "Enabled" property.
    if (FAILED(hr = fast_->QueryInterface(IID_PPV_ARGS(&fastBag_)))) return hr;
    if (services) {
        if (FAILED(hr = services->QueryService(IID_IResettablePicture, IID_PPV_ARGS(&top_))) ||
            FAILED(hr = services->QueryService(IID_ITiledPicture, IID_PPV_ARGS(&tiled_))) ||
            FAILED(hr = services->QueryService(IID_INUpPicture, IID_PPV_ARGS(&nup_)))) {
            return hr;
        }
    } else {
        ComPtr<IResettablePicture> nupPicture;
        if (FAILED(hr = CreateNUpPicture(&nup_, nullptr)) || FAILED(hr = nup_->get_Picture(&nupPicture)) ||
            FAILED(hr = CreateTiledPicture(&tiled_, nupPicture.Get())) ||
            FAILED(hr = tiled_->QueryInterface(IID_PPV_ARGS(&top_)))) {
            return hr;
        }
    }
    // The advise comes last, so no change is reported while part of the chain is still unset.
    connections_.Advise(top_.Get(), pictureSink_.unknown(), IID_IPropertyNotifySink);
    return S_OK;
}

HRESULT CTavPrintSetupCtrl::ShowPicture(IResettablePicture* picture, bool redraw, LONG textHeight) {
    // These are set only by build_Chain, so this also refuses a picture that comes before Create
    // has finished.
    if (!fast_ || !top_ || !tiled_) return E_UNEXPECTED;
    HRESULT hr = fast_->reset_Picture(picture);
    // top_ is fed fast_, not the caller's picture, so that the quality setting acts on everything
    // shown further on.
    if (FAILED(hr) || FAILED(hr = top_->reset_Picture(fast_.Get()))) return hr;
    if (FAILED(hr = preview_->tileView.SetPicture(top_.Get(), controls::kFitOnResize, redraw))) return hr;
    ComPtr<IPictureTransform> first;
    // A new picture starts at its first tile, whichever page was shown before.
    if (FAILED(hr = tiled_->get_Tile(&first, 0, 0)) || FAILED(hr = ShowPage(first.Get(), 0, 0))) return hr;
    // The height has to be stored before the next two calls: enable_Fields decides by it whether
    // the font size can be edited, and refresh_Fields works out the points from it.
    textHeight_ = textHeight;
    enable_Fields();
    if (FAILED(hr = refresh_Fields()) || FAILED(hr = refresh_Slider())) return hr;
    return update_SizeLabel();
}

HRESULT CTavPrintSetupCtrl::ShowPage(IPictureTransform* page, LONG column, LONG row) {
    if (!page) return E_POINTER;
    // The old page is let go first, so its later changes no longer refresh a view that shows
    // another page.
    if (page_) connections_.Unadvise(page_.Get(), IID_IPropertyNotifySink);
    ComPtr<IResettablePicture> picture;
    HRESULT hr = page->get_Picture(&picture);
    if (FAILED(hr)) return hr;
    if (CTavPictureZoomCtrl* view = controls_->pageView()) {
        if (FAILED(hr = view->SetPicture(picture.Get(), controls::kFitOnce, true))) return hr;
    }
    page_ = page;
    connections_.Advise(page_.Get(), pageSink_.unknown(), IID_IPropertyNotifySink);
    const std::u16string label = controls::translate(4374);
    // Columns and rows count from 0 inside and from 1 on screen: column 0, row 2 reads "1 x 3".
    controls_->pageHeading.SetText(
        text::format(u"%s: %d x %d", label.c_str(), int(column + 1), int(row + 1)));
    LONG columns = 0, rows = 0;
    if (FAILED(hr = tiled_->get_Grid(&columns, &rows))) return hr;
    // Pages are numbered row by row: in a grid of 3 columns, column 1 of row 2 is 2 * 3 + 1 + 1 =
    // 8. OnPage undoes this, taking index 7 to column 7 % 3 = 1 and row 7 / 3 = 2.
    if (wxSlider* slider = controls_->pageSlider.control()) slider->SetValue(int(row * columns + column + 1));
    return S_OK;
}

void CTavPrintSetupCtrl::OnPage(int index) {
    if (!tiled_ || index < 0) return;
    LONG columns = 0, rows = 0;
    ComPtr<IPictureTransform> page;
    HRESULT hr = tiled_->get_Grid(&columns, &rows);
    // A grid without columns would make the next line divide by zero, so it is turned into a
    // logged failure.
    if (SUCCEEDED(hr) && columns <= 0) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = tiled_->get_Tile(&page, index % columns, index / columns);
    if (FAILED(hr)) {
        tavlog::log_Failure(controls::controls_Logger(),
                            CLogContext("CTavPrintSetupCtrl::OnPage", __FILE__, __LINE__), hr);
        return;
    }
    guard("CTavPrintSetupCtrl::OnPage",
          [&] { return ShowPage(page.Get(), index % columns, index / columns); });
}

// Reads each value back from the chain, so the fields show what the pictures accepted, not what
// was last typed or stepped. The first failure ends it and leaves the later fields as they were.
HRESULT CTavPrintSetupCtrl::refresh_Fields() {
    if (!tiled_ || !nup_ || !controls_) return S_OK;
    LONG columns = 0, rows = 0;
    HRESULT hr = tiled_->get_Grid(&columns, &rows);
    if (FAILED(hr)) return hr;
    // The count is the whole grid: 3 columns by 2 rows shows 6 pages.
    set_Text(controls_->pageCount.control(), text::format(u"%d", int(columns * rows)));
    LONG sheetColumns = 0, sheetRows = 0;
    if (FAILED(hr = nup_->get_Grid(&sheetColumns, &sheetRows))) return hr;
    set_Text(controls_->sheetColumns.control(), text::format(u"%d", int(sheetColumns)));
    set_Text(controls_->sheetRows.control(), text::format(u"%d", int(sheetRows)));
    std::u16string font;
    if (FAILED(hr = font_Text(font))) return hr;
    if (wxComboBox* combo = controls_->fontSize.control()) {
        if (ui::from_Wx(combo->GetValue()) != font) combo->ChangeValue(ui::to_Wx(font));
    }
    // The box means the opposite of the property: it is ticked when the fast picture is off.
    if (wxCheckBox* box = quality_.control()) box->SetValue(!is_FastEnabled());
    PagePlacement poster{};
    if (FAILED(hr = tiled_->get_Placement(&poster))) return hr;
    controls_->posterWidth.SetValue(poster.totalWidth, 1, controls::kCentimetres);
    controls_->posterHeight.SetValue(poster.totalHeight, 1, controls::kCentimetres);
    return S_OK;
}

HRESULT CTavPrintSetupCtrl::refresh_Slider() {
    if (!tiled_ || !controls_) return S_OK;
    LONG columns = 0, rows = 0;
    HRESULT hr = tiled_->get_Grid(&columns, &rows);
    if (FAILED(hr)) return hr;
    wxSlider* slider = controls_->pageSlider.control();
    if (!slider) return S_OK;
    const int pages = int(columns * rows);
    // With one page or none there is nothing to choose, so the range shrinks to 1..1 and the
    // slider is disabled; 6 pages give 1..6.
    slider->SetRange(1, pages >= 2 ? pages : 1);
    slider->Enable(pages >= 2);
    return S_OK;
}

HRESULT CTavPrintSetupCtrl::font_Text(std::u16string& text) {
    text.clear();
    if (!top_) return S_OK;
    XFORM transform{};
    HRESULT hr = top_->get_CompleteTransform(&transform);
    if (FAILED(hr)) return hr;
    // eM22 is the vertical factor of the complete transform, so the points shown are the size
    // after all scaling in the chain. With textHeight_ 0 the text is "0.0 pt".
    text = text::format(u"%0.1f pt", controls::font_Points(textHeight_, transform.eM22));
    return S_OK;
}

void CTavPrintSetupCtrl::enable_Fields() {
    if (!controls_) return;
    // The font size needs a known text height. The other fields need only the chain, so they are
    // enabled before a picture has been shown.
    const bool font = textHeight_ > 0, picture = top_ != nullptr;
    for (CTavWnd* window :
         {static_cast<CTavWnd*>(&controls_->fontSizeLabel), static_cast<CTavWnd*>(&controls_->fontSize)}) {
        if (window->wx()) window->wx()->Enable(font);
    }
    for (CTavWnd* window :
         {static_cast<CTavWnd*>(&controls_->posterWidth), static_cast<CTavWnd*>(&controls_->posterHeight),
          static_cast<CTavWnd*>(&quality_)}) {
        if (window->wx()) window->wx()->Enable(picture);
    }
}

// Answers false only when the bag holds a readable boolean that is false. A missing bag, a failed
// read or a value of another type counts as enabled.
bool CTavPrintSetupCtrl::is_FastEnabled() {
    if (!fastBag_) return true;
    VARIANT value;
    VariantInit(&value);
    // Setting the type before the read tells the property bag which type is wanted.
    value.vt = VT_BOOL;
    const bool disabled = SUCCEEDED(fastBag_->Read(u"Enabled", &value, nullptr)) && value.vt == VT_BOOL &&
                          value.boolVal == VARIANT_FALSE;
    VariantClear(&value);
    return !disabled;
}

void CTavPrintSetupCtrl::OnPageCountDelta(int delta) {
    if (!tiled_ || delta == 0) return;
    // A negative step grows the tiles and a positive one shrinks them; the size of the step does
    // not matter.
    guard("CTavPrintSetupCtrl::OnDeltaPos",
          [&] { return delta < 0 ? tiled_->grow_Tiles() : tiled_->shrink_Tiles(); });
}

void CTavPrintSetupCtrl::OnSheetDelta(bool columns, int delta) {
    if (!nup_ || delta == 0) return;
    guard("CTavPrintSetupCtrl::OnDeltaPos", [&] {
        LONG across = 0, down = 0;
        HRESULT hr = nup_->get_Grid(&across, &down);
        if (FAILED(hr)) return hr;
        // The reference picks the one count to change, while set_Grid always takes both: a columns
        // step of -1 turns 2 x 1 into 3 x 1. A step moves by one however large delta is.
        LONG& changed = columns ? across : down;
        const LONG before = changed;
        changed += delta < 0 ? 1 : -1;
        // The N-up picture refuses no columns or rows: nothing changes then.
        if (changed == before || changed < 1) return S_OK;
        return nup_->set_Grid(across, down);
    });
}

void CTavPrintSetupCtrl::OnFontSizeCommit() {
    // Without a text height there is no size to scale from, and font_Scale would divide by zero.
    if (!tiled_ || !controls_ || !controls_->fontSize.control() || textHeight_ <= 0) return;
    guard("CTavPrintSetupCtrl::OnKillFocusFontSize", [&] {
        double typed = 0;
        if (!controls::read_Float(ui::from_Wx(controls_->fontSize.control()->GetValue()), typed)) return S_OK;
        // Leaving the field commits it even if nothing was typed, and the text shown is rounded.
        // At height 500 and scale 0.8 the size is about 11.34 but reads 11.3; setting that back
        // would give a scale of about 0.797.
        std::u16string shown;
        HRESULT hr = font_Text(shown);
        if (FAILED(hr)) return hr;
        // The shown value read back the same way: retyping it changes nothing, so it never drifts.
        double current = 0;
        if (controls::read_Float(shown, current) &&
            static_cast<float>(current) == static_cast<float>(typed)) {
            return S_OK;
        }
        // Zero or a negative size would collapse or flip the picture, so it is passed over without
        // an error.
        if (typed <= 0) return S_OK;
        const float scale = controls::font_Scale(typed, textHeight_);
        // The same scale both ways: a second factor a hundred times smaller would squash the picture.
        return tiled_->set_Scale(scale, scale);
    });
}

void CTavPrintSetupCtrl::OnPosterSizeCommit() {
    if (!tiled_ || !controls_) return;
    // Both fields are read whichever one lost the focus, because the sheet size is set as a pair.
    // A value below 1 in either one leaves the size alone.
    const int width = controls_->posterWidth.GetValue(controls::kCentimetres);
    const int height = controls_->posterHeight.GetValue(controls::kCentimetres);
    if (width < 1 || height < 1) return;
    guard("CTavPrintSetupCtrl::OnKillFocusPosterSize", [&] { return tiled_->set_SheetSize(width, height); });
}

void CTavPrintSetupCtrl::OnQuality() {
    if (!fastBag_ || !quality_.control()) return;
    guard("CTavPrintSetupCtrl::OnQuality", [&] {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BOOL;
        // Ticking the box asks for quality and so turns the fast picture off; is_FastEnabled reads
        // the same property back.
        value.boolVal = quality_.control()->GetValue() ? VARIANT_FALSE : VARIANT_TRUE;
        HRESULT hr = fastBag_->Write(u"Enabled", &value);
        // The whole control is repainted whether or not the write succeeded; the write's result is
        // returned afterwards for guard to log.
        if (wx()) wx()->Refresh(true);
        return hr;
    });
}

void CTavPrintSetupCtrl::OnPrintSetup() {
    if (!printer_) return;
    guard("CTavPrintSetupCtrl::OnFilePrintSetup", [&] { return printer_->show_PrintDialog(hwnd()); });
}

void CTavPrintSetupCtrl::OnPageSetup() {
    if (!printer_ || !tiled_) return;
    guard("CTavPrintSetupCtrl::OnFilePageSetup", [&] {
        TileLayout layout;
        // The dialog starts from the margins in use now. names and mode are only borrowed from the
        // printer, which is why copies are handed back further down.
        HRESULT hr = tiled_->get_Layout(&layout);
        const DeviceNames* names = nullptr;
        const DeviceMode* mode = nullptr;
        if (FAILED(hr) || FAILED(hr = printer_->get_DevHandles(&names, &mode))) return hr;
        ui::MarginsRequest request;
        request.owner = hwnd();
        request.left = layout.marginLeft;
        request.top = layout.marginTop;
        request.right = layout.marginRight;
        request.bottom = layout.marginBottom;
        // Cancelling is no failure: S_OK ends the step with nothing changed and nothing logged.
        if (!ui::show_MarginsDialog(request)) return S_OK;
        // The dialog changes no printer: the printer takes its own settings back, which changes nothing.
        if (names && mode) {
            hr = printer_->set_DevHandles(std::make_unique<DeviceNames>(*names),
                                          std::make_unique<DeviceMode>(*mode));
            if (FAILED(hr)) return hr;
        }
        // The layout is read again because handing the printer its settings may have changed it.
        // Only the four margins are then replaced, so the other fields keep their newest values.
        if (FAILED(hr = tiled_->get_Layout(&layout))) return hr;
        layout.marginLeft = request.left;
        layout.marginTop = request.top;
        layout.marginRight = request.right;
        layout.marginBottom = request.bottom;
        return tiled_->set_Layout(&layout);
    });
}

// Serves both the menu button and the context menu. The chosen command goes to this control's
// window, where the handlers attached in on_Create run it.
void CTavPrintSetupCtrl::ShowPrintMenu(const wxPoint& screen) {
    CTavMenu menu(1);
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, controls::kPrintSetupCommand, nullptr);
    menu.AppendMenu(MF_STRING, controls::kPageSetupCommand, nullptr);
    ui::TrackPopupMenu(menu.get_Handle(), TPM_LEFTALIGN, screen.x, screen.y, 0, hwnd(), nullptr);
}

HRESULT CTavPrintSetupCtrl::update_SizeLabel() {
    if (!tiled_ || !top_) return S_OK;
    TileLayout layout;
    HRESULT hr = tiled_->get_Layout(&layout);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    if (FAILED(hr) || FAILED(hr = top_->get_Width(&width)) || FAILED(hr = top_->get_Height(&height)))
        return hr;
    // Sizes come in hundredths of a millimetre, 1000 to the centimetre: a width of 21000 is 21.0
    // cm.
    const double cmWide = width * 0.001, cmHigh = height * 0.001;
    const std::u16string label = controls::translate(4390);
    // The translated text is itself used as a format, so any placeholders in it must suit two
    // doubles, the width first and then the height.
    const std::u16string named = text::format(label.c_str(), cmWide, cmHigh);
    sizeLabel_.SetText(text::format(u"%s: %0.1f \u00d7 %0.1f cm\u00b2", named.c_str(), cmWide, cmHigh));
    return S_OK;
}

// Brings everything that shows the picture up to date, in order: fields, tile preview, page
// slider, zoomed page, size label. The first failure is logged by guard and skips the rest.
void CTavPrintSetupCtrl::picture_Changed() {
    guard("CTavPrintSetupCtrl::OnChanged", [this] {
        HRESULT hr = refresh_Fields();
        if (FAILED(hr) || FAILED(hr = preview_->tileView.RefreshPicture(true)) ||
            FAILED(hr = refresh_Slider()))
            return hr;
        // A missing zoom view is passed over and the size label is still updated.
        if (CTavPictureZoomCtrl* view = controls_->pageView(); view && FAILED(hr = view->RefreshView(true)))
            return hr;
        return update_SizeLabel();
    });
}

void CTavPrintSetupCtrl::printer_Changed() {
    if (!printer_) return;
    guard("CTavPrintSetupCtrl::OnChanged", [this] {
        const char16_t* name = nullptr;
        HRESULT hr = printer_->get_Name(&name);
        if (FAILED(hr)) return hr;
        // A printer that answers a null name shows as an empty line.
        if (wxStaticText* line = printerName_.control()) line->SetLabel(ui::to_Wx(name ? name : u""));
        return S_OK;
    });
}
