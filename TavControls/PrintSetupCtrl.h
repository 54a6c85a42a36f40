// The print setup control: beside each other in a splitter, a panel of print settings (page count, font
// size, pages per sheet, poster size, the selected page) and a preview of the whole poster; below them the
// printer with its setup button and the preview quality; at the right the print menu button and the
// picture's size. It drives the common library's picture chain (tiled → N-up → fast → the host's picture)
// and printer, and shows what they report.
//
// The host hands it a picture with WM_USER+4 or WM_USER+5 and takes the tiled picture to print with
// WM_USER+6. Failures inside a message or change handler are logged on the controls logger and stop that
// handler only.
#pragma once

#include <memory>

#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/pictures/INUpPicture.h"
#include "TavCommon/pictures/IResettablePicture.h"
#include "TavCommon/printing/IPrintDevice.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "TavControls/BeveledTextLine.h"
#include "TavControls/ChangeSink.h"
#include "TavControls/LayoutCtrl.h"
#include "TavControls/PictureZoomCtrl.h"
#include "TavControls/PrintViews.h"
#include "TavControls/SmallControls.h"
#include "TavControls/SplitterWnd.h"
#include "platform/com/propbag.h"
#include "platform/com/service.h"

namespace controls {

inline constexpr UINT kShowPicture = 0x0400 + 4;          // WM_USER + 4
inline constexpr UINT kShowPictureWithText = 0x0400 + 5;  // WM_USER + 5
inline constexpr UINT kPrintSetupCommand = 0xE106, kPageSetupCommand = 0xE105, kPrintMenuCommand = 8303;
// The print command, whose shared icon the print menu button shows.
inline constexpr UINT kFilePrintIcon = 0xE107;
inline constexpr int kQualityCheckId = 105, kSplitterId = 0xE900;
inline constexpr int kPageCountSpinId = 102, kSheetColumnsSpinId = 103, kSheetRowsSpinId = 104;
inline constexpr int kFontSizeId = 100, kPosterWidthId = 8739, kPosterHeightId = 8443, kPageViewId = 8551;
inline constexpr int kTileViewId = 101;

// WM_USER+4's and WM_USER+5's records.
struct ShowPictureBlock {
    IResettablePicture* picture;
    DWORD ignored;
    BOOL redraw;
};
struct ShowPictureWithTextBlock {
    IResettablePicture* picture;
    DWORD ignored;
    BOOL redraw;
    LONG textHeight;
};

// The printed size in points of a text `height` (1/100 mm) under a transform's vertical scale, and the
// scale that prints it at `points`.
double font_Points(LONG height, float verticalScale);
float font_Scale(double points, LONG height);
// A number read as "%f" reads it: leading blanks, a sign, digits with a decimal point; false for none.
bool read_Float(std::u16string_view text, double& value);

}  // namespace controls

class TAV_EXPORT CTavPrintSetupCtrl : public CLayoutCtrl {
    TAV_DECLARE_DYNCREATE(CTavPrintSetupCtrl)
public:
    class CControlsPane;
    class CPreviewPane;

    CTavPrintSetupCtrl();
    ~CTavPrintSetupCtrl() override;

    // The service provider (may be null) gives the picture chain; without one the control builds its own.
    // False, logged, when a window cannot be made; the object is then the caller's to delete.
    bool Create(IPrintDevice* printer, IServiceProvider* services, DWORD style, const RECT& rect,
                wxWindow* parent);

    // Shows the host's picture with the reference text height (0: none): page (0, 0) selected.
    HRESULT ShowPicture(IResettablePicture* picture, bool redraw, LONG textHeight);
    // Shows the page at the column and row.
    HRESULT ShowPage(IPictureTransform* page, LONG column, LONG row);
    // The slider's page (0-based, row by row); logged and nothing changed on failure.
    void OnPage(int index);

    // The handlers of the settings, as the panes call them.
    void OnPageCountDelta(int delta);
    void OnSheetDelta(bool columns, int delta);
    void OnFontSizeCommit();
    void OnPosterSizeCommit();
    void OnQuality();
    void OnPrintSetup();
    void OnPageSetup();
    // The print menu at a screen point.
    void ShowPrintMenu(const wxPoint& screen);

    CControlsPane* get_ControlsPane() const { return controls_; }
    CPreviewPane* get_PreviewPane() const { return preview_; }
    CTavTextLine& get_PrinterName() { return printerName_; }
    CTavCheckBox& get_QualityCheck() { return quality_; }
    CTavBeveledTextLine& get_SizeLabel() { return sizeLabel_; }
    CTavSplitterWnd& get_Splitter() { return splitter_; }
    ITiledPicture* get_TiledPicture() const { return tiled_.Get(); }
    INUpPicture* get_NUpPicture() const { return nup_.Get(); }
    IPictureTransform* get_CurrentPage() const { return page_.Get(); }
    IResettablePicture* get_FastPicture() const { return fast_.Get(); }

    // Runs a handler step: a failure, returned or thrown, is logged as the handler's and goes no further.
    template <class F>
    void guard(const char* handler, F&& step);

private:
    void on_Create();
    // Widens the settings pane to what its fields need.
    void fit_SettingsPane();
    HRESULT build_Chain(IServiceProvider* services);
    HRESULT refresh_Fields();
    HRESULT refresh_Slider();
    HRESULT update_SizeLabel();
    HRESULT font_Text(std::u16string& text);
    void enable_Fields();
    bool is_FastEnabled();
    void picture_Changed();
    void printer_Changed();

    CTavTextLine printerName_;
    CTavContextButton printSetupButton_;
    CTavCheckBox quality_;
    CTavSplitterWnd splitter_;
    CControlsPane* controls_ = nullptr;
    CPreviewPane* preview_ = nullptr;
    CTavContextButton printMenuButton_;
    CTavBeveledTextLine sizeLabel_;
    controls::CChangeSink pictureSink_, pageSink_, printerSink_;
    COutConnections connections_;
    ComPtr<IResettablePicture> fast_;
    ComPtr<IPropertyBag> fastBag_;
    ComPtr<IResettablePicture> top_;
    ComPtr<ITiledPicture> tiled_;
    ComPtr<IPictureTransform> page_;
    ComPtr<INUpPicture> nup_;
    ComPtr<IPrintDevice> printer_;
    LONG textHeight_ = 0;
    // The panes' objects; their windows are the splitter's children.
    std::unique_ptr<CControlsPane> controlsObject_;
    std::unique_ptr<CPreviewPane> previewObject_;
};

class TAV_EXPORT CTavPrintSetupCtrl::CControlsPane : public CLayoutCtrl {
public:
    static const CRuntimeClass classCControlsPane;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCControlsPane; }
    static CObject* CreateObject();

    CControlsPane();
    ~CControlsPane() override;
    bool Create(wxWindow* parent, int id);
    void set_Owner(CTavPrintSetupCtrl* owner) { owner_ = owner; }

    CTavPictureZoomCtrl* pageView() const { return pageView_.get(); }
    CTavEditCtrl pageCount, sheetColumns, sheetRows, posterWidth, posterHeight;
    CTavSpinCtrl pageCountSpin, sheetColumnsSpin, sheetRowsSpin;
    CTavTextLine pageCountLabel, fontSizeLabel, sheetColumnsLabel, sheetRowsLabel, posterWidthLabel,
        posterHeightLabel;
    CTavComboBoxCtrl fontSize;
    CTavBeveledTextLine pageHeading;
    CTavSliderCtrl pageSlider;

private:
    std::unique_ptr<CTavPictureZoomCtrl> pageView_;
    CTavPrintSetupCtrl* owner_ = nullptr;
};

class TAV_EXPORT CTavPrintSetupCtrl::CPreviewPane : public CLayoutCtrl {
public:
    static const CRuntimeClass classCPreviewPane;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCPreviewPane; }
    static CObject* CreateObject();

    CPreviewPane();
    ~CPreviewPane() override;
    // The tile view gets the printer.
    bool Create(IPrintDevice* printer, wxWindow* parent, int id);
    void set_Owner(CTavPrintSetupCtrl* owner) { owner_ = owner; }

    CTavPrintTileCtrl tileView;
    CTavBeveledTextLine heading;

private:
    CTavPrintSetupCtrl* owner_ = nullptr;
};
