// The chart dialog (kind 26, template 8832): the chart window with its zoom field and slider, depth list,
// menu button, overview pane and status line. It routes the chart commands of its menu and of the host's
// menus to the chart window, forwards most component interfaces to it and passes its events on to its own
// listeners.
#pragma once

#include <memory>
#include <string>

#include "TavDlgX/chartctl/CGraphCtrl.h"
#include "TavDlgX/chartctl/ChartDropTarget.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kGraphTemplate = 8832;
inline constexpr UINT kGraphMenu = 9045;

class CGraphDlg : public CEditDlg {
public:
    static constexpr int kZoomLabel = 8746, kZoomField = 8743, kDepthLabel = 16714, kDepthList = 8325,
                         kOverview = 8744, kMenuButton = 8355, kZoomSlider = 8745, kCurveSlider = 8673,
                         kCurveCheck = 8672, kStatus = 8692;
    // Commands of the menu and of the host's menus.
    static constexpr UINT kZoomIn = 16470, kZoomOut = 16471, kZoomFit = 16472, kActualSize = 16473,
                          kFirstFlag = 16476, kLastFlag = 16480, kConfigureGraphics = 16482,
                          kConfigureChart = 16483, kConfigureTiles = 16484, kConfigurePersons = 16485,
                          kConfigureFamilies = 16486, kConfigureFont = 16487, kFirstKind = 16446,
                          kLastKind = 16450, kRotateLeft = 16494, kRotateRight = 16493, kMirror = 16498,
                          kTreeLayout = 16460, kListLayout = 16461, kCompactLayout = 16462, kRecreate = 16489,
                          kPersonList = 16644, kProperties = 16710, kExport = 16743, kReset = 16672,
                          kNew = ui::commands::kFileNew, kOpen = ui::commands::kFileOpen,
                          kSave = ui::commands::kFileSave, kCopy = ui::commands::kEditCopy,
                          kPaste = ui::commands::kEditPaste, kFind = ui::commands::kEditFind,
                          kPrint = ui::commands::kFilePrint, kPrintPreview = ui::commands::kFilePrintPreview,
                          kPrintSetup = ui::commands::kFilePrintSetup, kGhostscriptView = 16490,
                          kSend = ui::commands::kFileSendMail;
    // Hint text of the sliders.
    static constexpr UINT kSliderHint = 4641;

    explicit CGraphDlg(IUnknown* context);
    ~CGraphDlg() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"GraphDlg"; }
    HRESULT get_MenuId(int* out) override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT reset() override;
    // IConfigurable: the object under the kept context point, else the chart's selection, else the chart.
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;
    // Drops go on the chart window: files, pictures and persons of this tree.
    HRESULT get_DropFormats(const CLIPFORMAT** out) override;
    HRESULT get_DropRegistrar(IDropRegistrar** out) override;
    // The dropped data with the chart's persons and the box it was dropped on (null: none) as its
    // destination, told to the listeners (the host's edit manager acts on it).
    HRESULT drop(IDataObject* data, IGraphObject* target, DWORD effect);

    CGraphCtrl& chart() { return chart_; }
    bool chart_Ready() const { return chart_.chart() && chart_.busy_Count() == 0; }

    HRESULT connect_Events();
    HRESULT set_ChartKind(int kind);
    HRESULT recreate_Chart();
    HRESULT select_Found(IPerson* person);
    // The status line: "text, caption" when both are given, else whichever is.
    HRESULT set_Status(const std::u16string& text);
    HRESULT update_Status() { return set_Status({}); }
    std::u16string status_Text() const;
    // Whether Ghostscript can run, asked once of the tree's Ghostscript object.
    bool find_Ghostscript();
    // The chart as PostScript in a new file of the temporary folder (with an owner, after the export
    // settings dialog); its path.
    HRESULT export_Temporary(HWND owner, std::u16string* path);
    // That file opened by the system.
    HRESULT show_Ghostscript();
    HRESULT configure_Item(IUnknown* object, HWND window, IUnknown* tree, IUnknown* context);
    HRESULT show_Properties(POINT point);
    HRESULT center_OnRect(IUnknown* object);
    HRESULT show_PersonList(IPersonManager* persons);
    HRESULT find_Person();
    HRESULT apply_Zoom(double zoom);
    // The zoom field's typed text: a number n is n percent, anything else restores the shown zoom.
    HRESULT apply_ZoomText();
    HRESULT set_ZoomText(int numerator, int denominator);
    HRESULT show_Zoom();
    // The zoom list's entry chosen: its zoom, or fitting for the last entry.
    HRESULT choose_Zoom(int index);
    HRESULT update_Curve() { return hide_Curve(true); }
    HRESULT hide_Curve(bool hide);
    HRESULT set_Curve(int value);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CFaces;
    void add_Commands();
    IUnknown* app_Context();
    // The drop target goes before the faces it calls.
    void release_DropTarget();

    CGraphCtrl chart_;
    ComPtr<CChartDropTarget> dropTarget_;
    ComPtr<common::IAdviseList> connection_;
    ComPtr<IUnknown> context_;
    POINT menuPoint_{};
    bool zoomEntry_ = false, curveEntry_ = false;
    bool ghostscriptAsked_ = false, ghostscript_ = false;
    std::unique_ptr<CFaces> faces_;
};
