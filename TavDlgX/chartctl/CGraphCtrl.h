// The chart window control: shows the first chart of a family file ("VmoravGraphCtrl", control 8441 of the
// chart dialog). The chart draws itself on a surface of the file's surface factory; the control keeps the
// scale, the scroll offset and its bars, pans with the right button (and the left one on empty area),
// selects with the left button, walks the chart with the keys, toggles branches with a check-box popup and
// keeps the host's zoom field, depth list, sliders and overview up to date. Its component face (edit-dialog
// base, events to listeners, configuration commands, printing, export) is in GraphCtrlFaces.cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/chartctl/ChartView.h"
#include "TavDlgX/edit/CEditDlgBase.h"
#include "TavDlgX/edit/CEditHandlerImpl.h"
#include "TavDlgX/tooltips/CTavToolTipCtrl.h"
#include "appcontext/CLanguageScope.h"
#include "model/ICanvasFactory.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphObject.h"
#include "model/IGraphTree.h"
#include "model/IOverview.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ITilePrint.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/Window.h"

class CCheckBoxDlg;
class wxComboBox;
class wxChoice;
class wxSlider;
class wxMouseEvent;
class wxKeyEvent;
class wxScrollWinEvent;

inline constexpr int kGraphCtrlId = 8441;

class CGraphCtrl : public ui::Window, public CEditDlgBase, public CEditHandlerImpl {
public:
    // Direction codes of the chart's move_Current.
    enum Direction { kFirst = 0, kLast = 1, kLeft = 2, kUp = 3, kRight = 4, kDown = 5 };
    // Texts of the language object.
    static constexpr UINT kAllGenerations = 4498, kBranchHint = 4590, kFitText = 4640;

    explicit CGraphCtrl(IUnknown* context);
    ~CGraphCtrl() override;

    // Makes the window as a child of the host (the dialog's subclassing of 8441).
    wxWindow* Create(wxWindow* parent, int wxId);

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"GraphCtrl"; }

    // The window side of the edit base.
    HRESULT get_DlgItem(HWND* out, int id) override;
    HRESULT get_Window(HWND* out) override;
    HRESULT get_WindowId(HWND window, int* out) override;
    HRESULT query_Control(HWND, REFIID, void**) override { return E_FAIL; }
    HRESULT get_WindowRect(RECT* out) override;
    HRESULT move_Window(const RECT&) override { return S_OK; }
    bool is_OnDisplay(const RECT&) override { return true; }
    HRESULT get_Context(IUnknown** out) override;

    // IEditDialog: set_Objects is set_Object; get_Object makes the chart for IGraphTree; reset restores the
    // configuration's defaults.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override { return set_Object(object, other); }
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT reset() override;
    // IDialogMode: the chart kind (mode modulo 5); the chart is made again at the next paint.
    HRESULT OnModeChanged(int mode) override;
    // IConfigurable and IStringable: the chart's.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;
    HRESULT get_String(const char16_t** text) override;
    // ITreeHolder and the edit handler: the objects' tree, else the chart's, else the one held.
    HRESULT get_Tree(IUnknown** out) override;
    // IClipboardCommands: the chart's copy; paste only of persons.
    HRESULT copy() override;
    HRESULT can_Paste() override;

    HRESULT set_Object(IUnknown* object, IUnknown* other);
    bool set_Busy(bool busy);
    // Drags the chart's selection out of the window (copy, move or link) until the button comes up.
    HRESULT begin_Drag(POINT point);
    int busy_Count() const { return busy_; }
    HRESULT connect_Chart();
    HRESULT zoom_ToFit();
    HRESULT get_Scale(int* numerator, int* denominator);
    HRESULT get_Zoom(double* zoom);
    HRESULT set_Scale(int numerator, int denominator, int flags);
    HRESULT set_Zoom(double zoom, int flags);
    HRESULT set_ZoomPos(int position);
    HRESULT check_Zoom(double zoom) const;
    const chartview::ZoomRange& zoom_Range() const { return range_; }
    HRESULT get_ScrollPos(int* x, int* y) const;
    HRESULT set_CurveValue(int value);
    HRESULT get_CurveRange(int* value, int* minimum, int* maximum);
    HRESULT get_Caption(std::u16string* text);
    HRESULT get_ChartSize(LONG* width, LONG* height);

    // Events to the listeners.
    HRESULT fire_Persons();
    HRESULT fire_Current(IUnknown* object);
    HRESULT fire_Activate(IUnknown* object);
    HRESULT fire_Selected(IUnknown* object);
    HRESULT select_DropObject(IUnknown* object);
    // The chart (made first when there is none) sent as a mail attachment through the mail sender, after
    // its settings; E_FAIL when they are cancelled.
    HRESULT send_Chart(HWND window);
    // PostScript (1), PostScript to the printer (2) or PDF (3) of a printable.
    HRESULT export_To(int kind, IUnknown* printable);
    // A real print run begins: the print output dialog on the chart's tiles. The printer keeps the answer of
    // the chart's BeginPrinting; a file or Ghostscript output is made here and answers E_FAIL, as does
    // cancelling, so that nothing goes to the printer.
    HRESULT choose_PrintOutput(HRESULT begun);

    // The branch toggle over a node with children.
    HRESULT show_NodeButton(POINT point);
    HRESULT hide_NodeButtons();
    HRESULT place_NodeButton(IGraphObject* object);
    // A click of the popup's check box.
    HRESULT toggle_Object(IUnknown* object, bool checked);
    CCheckBoxDlg* node_Button() const { return popups_[0].get(); }

    HRESULT to_Client(POINT chart, POINT* out);
    HRESULT scroll_By(int dx, int dy);
    HRESULT center_At(int x, int y);

    HRESULT configure_Chart();
    HRESULT configure_Graphics();
    HRESULT configure_Tiles();
    // The person or family data (families) and the font of the configuration, then the chart anew.
    HRESULT configure_PersonData(bool families);
    HRESULT configure_Font();
    HRESULT get_Config(IGraphConfig** out);
    HRESULT get_TilePrint(ITilePrint** out);
    HRESULT create_Recreate();
    HRESULT create_Graphics(int kind, int numerator, int denominator);
    HRESULT make_Chart(int kind) { return create_Graphics(kind, 1, 10); }
    int chart_Kind() const { return kind_; }
    IGraphTree* chart() const { return chart_.Get(); }

    HRESULT hit_Test(POINT point, REFIID iid, void** out);
    HRESULT select_At(int x, int y);
    HRESULT configure_Object(IUnknown* object) override;
    HRESULT center_On(IUnknown* object);
    HRESULT select_Node(IUnknown* object);
    HRESULT hit_TestChart(int x, int y, int flags, REFIID iid, void** out);
    // The chart object under a window point while dragging, and the flags: 0x46 an object, 1 none; near the
    // edges 0x800 left, 0x400 right, 0x100 top, 0x200 bottom.
    HRESULT hit_TestDrop(POINT point, IGraphObject** out, DWORD* flags);
    HRESULT get_PersonManager(IPersonManager** out);
    // The host's zoom field, depth list, sliders and overview; E_INVALIDARG without an overview.
    HRESULT attach_Controls(wxComboBox* zoomText, wxChoice* depthList, wxSlider* zoomSlider,
                            wxSlider* curveSlider, IOverview* overview);
    HRESULT activate_Object(IUnknown* object);
    HRESULT fill_DepthList();
    HRESULT init_ZoomRange();
    HRESULT init_CurveSlider();
    HRESULT pass_Chart(IGraphTree* chart);
    HRESULT update_Overview();
    HRESULT send_VisibleRect();
    HRESULT update_ScrollPos();
    HRESULT update_ScrollBars();
    HRESULT begin_Pan(POINT point);
    HRESULT end_Pan();
    bool is_Panning() const { return panning_; }

    // Configuration commands, each laid out again.
    HRESULT set_Depth(int depth);
    HRESULT rotate_Left() { return do_Action(0); }
    HRESULT rotate_Right() { return do_Action(1); }
    HRESULT mirror_Chart() { return do_Action(2); }
    HRESULT do_Action(int code);
    HRESULT set_Layout(int layout);
    HRESULT hide_Hint();
    HRESULT recreate_Repaint();
    // A change of the chart's objects: laid out again when none is named or one of them is shown.
    HRESULT on_ChartChanged(IPerson* const* persons);

    // Window messages, also for tests.
    void on_LeftDown(POINT point, bool controlOrShift);
    void on_LeftUp(POINT point);
    void on_DoubleClick(POINT point);
    void on_RightDown(POINT point);
    void on_RightUp(POINT point);
    void on_MouseMove(POINT point);
    // A move with the left button held: once it leaves the press point by the drag distance, the person
    // pressed on is dragged.
    void on_DragMove(POINT point);
    // A mouse event for the object tip at a window point: the object under it becomes the hovered one (with
    // the branch toggle), then the tip shows, follows or hides.
    void relay_Tip(wxEventType type, POINT point);
    // The tip's request: the object under the last mouse point, its tip item for IObjectInfo.
    HRESULT need_Item(REFIID iid, void** out);
    // True when the key moved the current node.
    bool on_Key(int keyCode);
    // A scroll-bar code (SB_*) on one axis.
    void on_Scroll(bool vertical, int code, int position);

    // CEditHandlerImpl
    HRESULT can_Edit() override { return is_EditAllowed() ? S_OK : E_ACCESSDENIED; }
    HRESULT get_EditManager(IEditManager** out) override;
    HRESULT get_Selected(REFIID iid, void** out) override;
    HRESULT show_Object(IUnknown* object) override;

protected:
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;
    void OnDestroy() override;

private:
    class CFaces;
    friend class CFaces;
    // A raised busy count with the wait cursor while an operation runs.
    class WaitCursor;

    void bind_Events();
    void reset_View();
    void paint();
    HRESULT paint_Chart(HDC dc, const RECT& client);
    SIZE client_Size() const;
    void invalidate();
    HRESULT write_Value(int id, int value);

    ComPtr<IUnknown> context_;
    ComPtr<IFamilyTree> tree_;
    ComPtr<IPerson> root_;
    ComPtr<ICanvasFactory> factory_;
    ComPtr<IGraphTree> chart_;
    // A chart that takes the language object has it while the control shows the chart.
    std::optional<CLanguageScope> chartLanguage_;
    ComPtr<IOverview> overview_;
    ComPtr<IUnknown> hovered_;
    CTavToolTipCtrl tip_;
    bool tipReady_ = false;
    POINT lastMouse_{};
    ComPtr<common::IAdviseList> connection_;
    int kind_ = 1;
    int ox_ = 0, oy_ = 0;
    int lineX_ = 0, pageX_ = 0, lineY_ = 0, pageY_ = 0;
    chartview::ZoomRange range_;
    int busy_ = 0;
    bool paintGuard_ = true;
    bool firstPaint_ = true;
    bool panning_ = false;
    POINT anchor_{};
    // Set by a press on a person: a move of the held button beyond the drag distance starts the drag.
    bool dragArmed_ = false;
    POINT dragFrom_{};
    int sizing_ = 0;
    bool initialised_ = false;
    wxComboBox* zoomText_ = nullptr;
    wxChoice* depthList_ = nullptr;
    wxSlider* zoomSlider_ = nullptr;
    wxSlider* curveSlider_ = nullptr;
    std::unique_ptr<CCheckBoxDlg> popups_[2];
    SIZE popupSize_{};
    int iconWidth_ = 16, iconHeight_ = 16;
    HBRUSH workspace_ = nullptr, hatch_ = nullptr, window_ = nullptr;
    std::unique_ptr<CFaces> faces_;
};
