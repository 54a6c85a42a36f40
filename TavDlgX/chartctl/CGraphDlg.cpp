/*
 * Puts the chart control into a dialog with a zoom field, a depth list, sliders, an overview, a
 * status line and a menu, and turns their input into calls on that control. OnInitDialog hosts the
 * overview, lays out the controls, hands them to the chart and only then binds handlers and
 * connects listeners. Calls go down directly to chart_, while events of the chart and the overview
 * come back through the faces in CFaces, which update the status line or the scroll position and
 * pass them on to the dialog's listeners. Menu commands live in one map, most of them with a
 * condition that enables them. On teardown the drop target and the connections go before the faces
 * they point to.
 */
#include "TavDlgX/chartctl/CGraphDlg.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "TavDlgX/edit/EditDlgLog.h"
#include "platform/gdi/gdi.h"

#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/ghostscript/IGhostscript.h"
#include "TavCore/printing/IPrintable.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/edit/PersonData.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/persons/CFindDlg.h"
#include "general/IGeneral.h"
#include "model/IBusyEvents.h"
#include "model/IClassInfo.h"
#include "model/IDialogEvents.h"
#include "model/IDocumentFile.h"
#include "model/IDropDescription.h"
#include "model/IExport.h"
#include "model/IFamily.h"
#include "model/IMailSender.h"
#include "model/IObjectFactory.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/MemberFace.h"
#include "platform/com/OtherFace.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr GUID kGraphDlgClsid = com::make_guid("AD38E809-2601-4D76-A848-049C53506C23");
constexpr int kGraphIcon = 8969, kGraphIconAway = 8970;
constexpr int kOverviewKind = 51;

// The dynamic_cast gives null for a missing window as well as for one of another class, so callers
// need only one null test before they use the control.
template <class Control>
Control* control_Of(HWND window) {
    return dynamic_cast<Control*>(ui::window_Of(window));
}

}  // namespace

// The dialog's own faces: its class, and the listener parts that pass the chart window's events on.
class CGraphDlg::CFaces {
public:
    // Runs in the dialog's initialiser list, after its base classes are built, so identity can
    // already convert the owner to IEditDialog. The faces keep the plain owner pointer and must
    // not outlive the dialog's connections.
    explicit CFaces(CGraphDlg* owner) : classInfo(owner), events(owner), busy(owner), dropSink(owner) {}
    // Names IEditDialog as the one route to IUnknown, so that all four faces are built on the same
    // identity pointer.
    static IUnknown* identity(CGraphDlg* owner) { return static_cast<IEditDialog*>(owner); }

    struct ClassInfo final : com::MemberFace<IClassInfo> {
        explicit ClassInfo(CGraphDlg* o) : MemberFace(identity(o)) {}
        const char16_t* get_ClassName() override { return u"CGraphDlg"; }
        const GUID* get_ClassId() override { return &kGraphDlgClsid; }
    } classInfo;

    // The chart window's object events reach the dialog's own listeners.
    struct Events final : com::MemberFace<IDialogEvents> {
        explicit Events(CGraphDlg* o) : MemberFace(identity(o)), owner(o) {}
        // The event comes as a member pointer, so one body serves every event below. Params and
        // Args are deduced apart, which lets an argument differ from the parameter type as long as
        // it converts. drop uses this too, to announce what was dropped.
        template <class... Params, class... Args>
        HRESULT pass(HRESULT (IDialogEvents::*event)(Params...), Args... args) {
            return com::relay_Event(owner->get_Container(), event, args...);
        }
        // A chart made or re-rooted: its caption goes to the status line.
        HRESULT OnDialogEvent(IUnknown* source) override {
            // Done before the event is passed on, so a listener that reads the status text already
            // finds the new caption.
            owner->update_Status();
            return pass(&IDialogEvents::OnDialogEvent, source);
        }
        HRESULT OnPersonDropped(IDataObject* data) override {
            return pass(&IDialogEvents::OnPersonDropped, data);
        }
        HRESULT OnDialogNotify(IUnknown* source, LONG_PTR arg) override {
            return pass(&IDialogEvents::OnDialogNotify, source, arg);
        }
        HRESULT OnDialogChange(IUnknown* source, LONG_PTR arg) override {
            return pass(&IDialogEvents::OnDialogChange, source, arg);
        }
        HRESULT OnObjectSelected(IUnknown* object) override {
            return pass(&IDialogEvents::OnObjectSelected, object);
        }
        HRESULT OnDialogMessage(IUnknown* source, LONG_PTR a, LONG_PTR b, LONG_PTR c) override {
            return pass(&IDialogEvents::OnDialogMessage, source, a, b, c);
        }
        CGraphDlg* owner;
    } events;

    // Busy events: a text or the text form of a chosen object goes to the status line; the overview
    // centres the chart on its rectangle. Each is passed on.
    struct Busy final : com::MemberFace<IBusyEvents> {
        explicit Busy(CGraphDlg* o) : MemberFace(identity(o)), owner(o) {}
        // A null text counts as empty for the status line, which then shows the caption alone, but
        // the listeners still receive the null as it came.
        HRESULT begin_Busy(const char16_t* text) override {
            owner->set_Status(text ? text : u"");
            return owner->busy_Notify()->begin_Busy(text);
        }
        // The status line is not touched here: the text from begin_Busy stays until something else
        // sets it.
        HRESULT end_Busy() override { return owner->busy_Notify()->end_Busy(); }
        // The overview face is asked for first, so an object with both faces moves the chart and
        // does not change the status line. A null object skips both branches and still reaches the
        // listeners, whose answer is the one returned.
        HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
            ComPtr<IOverview> overview;
            ComPtr<IStringable> text;
            if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&overview)))) {
                owner->center_OnRect(overview.Get());
            } else if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&text)))) {
                const char16_t* shown = nullptr;
                // A call that succeeds with a null text leaves the status line as it was.
                if (SUCCEEDED(text->get_String(&shown)) && shown) owner->set_Status(shown);
            }
            return owner->busy_Notify()->set_Progress(object, context);
        }
        CGraphDlg* owner;
    } busy;

    // What the chart window's drop target calls.
    struct DropSink final : com::MemberFace<IDropSink> {
        explicit DropSink(CGraphDlg* o) : MemberFace(identity(o)), owner(o) {}
        HRESULT get_DropFormats(const CLIPFORMAT** out) override { return owner->get_DropFormats(out); }
        // Without an info block the drop counts as a copy onto no particular object. Otherwise the
        // keys choose the effect, and info->item is read back as a pointer to the chart object
        // under the mouse.
        HRESULT drop_Data(IDataObject* data, DropInfo* info, DWORD* effect) override {
            const DWORD wanted = info ? drop_Effect(info->keys) : DROPEFFECT_COPY;
            auto* target = info ? reinterpret_cast<IGraphObject*>(info->item) : nullptr;
            const HRESULT hr = owner->drop(data, target, wanted);
            // The effect is reported only once the outcome is known. A failed drop reports none,
            // so that the source of a move does not remove data that was never taken over.
            if (effect) *effect = SUCCEEDED(hr) ? wanted : DROPEFFECT_NONE;
            return hr;
        }
        CGraphDlg* owner;
    } dropSink;
};

// chart_ starts without a window; it gets one when the builder set up in prepare reaches its
// control. This is why methods here test chart_.IsWindow() before they repaint, as they can be
// called earlier.
CGraphDlg::CGraphDlg(IUnknown* context)
    : CEditDlg(kGraphTemplate, context, nullptr),
      chart_(context),
      context_(context),
      faces_(std::make_unique<CFaces>(this)) {}

// Repeats the clean-up of OnDestroy for a dialog that is released while its window still exists or
// was never made. After OnDestroy the drop target is already null, so there is none left to
// disconnect.
CGraphDlg::~CGraphDlg() {
    release_DropTarget();
    if (connection_) connection_->clear();
    // The edit part's connections to the chart window hold the busy face: they go while it still lives, as
    // a host may release the dialog before its window is destroyed.
    drop_Connections();
}

HRESULT CGraphDlg::QueryInterface(REFIID iid, void** out) {
    // The chart's faces are the chart control's, with its count.
    const HRESULT hr = com::query_Other(
        chart_.get_Unknown(),
        {com::iid_of<ISelectionTarget>, com::iid_of<IPersonManager>, com::iid_of<IPrintable>, IID_IPrintView,
         com::iid_of<ISelection>, com::iid_of<IExport>, com::iid_of<IDocumentFile>},
        iid, out);
    // Only E_NOINTERFACE leads on to the base class. Any other answer, success or failure, is
    // final, so a failing chart face is not replaced by one of the dialog's own.
    return hr != E_NOINTERFACE ? hr : CEditDlg::QueryInterface(iid, out);
}

void* CGraphDlg::query_Face(REFIID iid) {
    // The dialog's own events come before the base's relays.
    if (iid == com::iid_of<IClassInfo>) return static_cast<IClassInfo*>(&faces_->classInfo);
    if (iid == com::iid_of<IDialogEvents>) return static_cast<IDialogEvents*>(&faces_->events);
    if (iid == com::iid_of<IBusyEvents>) return static_cast<IBusyEvents*>(&faces_->busy);
    // The cast goes through IMenuEvents to name the base that supplies IMenuSink. connect_Events
    // uses the same path, so both give out the same pointer.
    if (iid == com::iid_of<IMenuSink>) return static_cast<IMenuSink*>(static_cast<IMenuEvents*>(this));
    return CEditDlg::query_Face(iid);
}

HRESULT CGraphDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kGraphMenu);
    return S_OK;
}

// The pointer is borrowed: no reference is added, and it holds only as long as the dialog keeps
// context_.
IUnknown* CGraphDlg::app_Context() {
    return context_.Get();
}

// ---- window

void CGraphDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // The makers must be registered before the template is built, because the builder calls them
    // when it reaches the control with that id.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    // Gives the member chart_ its window instead of making a new object. The parent gets the
    // window as its child, while the control object remains part of the dialog.
    builder.custom(kGraphCtrlId, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return chart_.Create(parent, wxId);
    });
}

// The steps build on each other: the overview must be hosted before it can be queried, the chart
// gets its helper controls before their handlers are bound, and connect_Events needs both the
// chart and the overview in place.
bool CGraphDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    host_Dialog(*this, kOverview, kOverviewKind, app_Context());
    if (auto* button = control_Of<CHoverButton>(GetDlgItem(kMenuButton))) {
        button->set_IconResource(win::this_Module(), kGraphIcon, kGraphIconAway);
        button->set_Menu(win::this_Module(), kGraphMenu, hwnd());
    }
    ComPtr<IOverview> overview;
    // The result is not tested; on failure overview stays null, and attach_Controls below is
    // handed that null.
    query_Control(GetDlgItem(kOverview), com::iid_of<IOverview>, com::void_pp(&overview));
    OnInit({static_cast<IEditDialog*>(&chart_)});
    // The controls keep their own sizes, not those of the template's first layout.
    for (int id : {kZoomLabel, kZoomField, kDepthLabel, kDepthList, kMenuButton, kGraphCtrlId, kZoomSlider})
        if (wxWindow* window = ui::window_Of(GetDlgItem(id))) {
            // The default size as minimum removes the limit left by the template, so the sizer
            // falls back on the control's best size.
            window->SetMinSize(wxDefaultSize);
            window->SetSize(window->GetBestSize());
        }
    if (wxWindow* overview = ui::window_Of(GetDlgItem(kOverview))) {
        overview->SetMinSize(wxDefaultSize);
        // The size is given in device-independent pixels. Where the platform works in physical
        // pixels, a display at 200% scaling makes it 96 by 80.
        overview->SetSize(overview->FromDIP(wxSize(48, 40)));
    }
    // The curve slider and its check box are left out of the panes on purpose: hide_Curve keeps
    // both hidden, so they must not take up room.
    ui::apply_Panes(
        wx(), ui::vpane(4) << (ui::hpane(4) << (ui::vpane(1) << ui::item(kZoomLabel) << ui::item(kZoomField))
                                            << (ui::vpane(1) << ui::item(kDepthLabel) << ui::item(kDepthList))
                                            << ui::item(kOverview) << ui::item(kMenuButton))
                           << (ui::hpane(2)
                               << ui::item(kGraphCtrlId, ui::grow) << ui::item(kZoomSlider, ui::grow_v))
                           << ui::item(kStatus, ui::grow_h));
    // The chart keeps these pointers and updates the controls itself when its scale or depth
    // changes. They are borrowed, so OnDestroy has to take them back with a call full of nulls.
    chart_.attach_Controls(control_Of<wxComboBox>(GetDlgItem(kZoomField)),
                           control_Of<wxChoice>(GetDlgItem(kDepthList)),
                           control_Of<wxSlider>(GetDlgItem(kZoomSlider)),
                           control_Of<wxSlider>(GetDlgItem(kCurveSlider)), overview.Get());
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard carries the default position instead of a point,
        // so the mouse position stands in for it.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        if (chart_.IsWindow()) {
            const wxPoint inChart = chart_.wx()->ScreenToClient(at);
            // Kept in the chart window's coordinates because the Properties command runs only
            // after the menu has closed, when the mouse has moved away. show_Properties then tests
            // for the object at this point.
            menuPoint_ = POINT{inChart.x, inChart.y};
        }
        const POINT point{at.x, at.y};
        track_MenuResource(kGraphMenu, &point);
    });
    // The zoom field: a chosen entry, or a typed zoom on Enter or when the focus leaves.
    Bind(
        wxEVT_COMBOBOX, [this](wxCommandEvent& event) { choose_Zoom(event.GetSelection()); }, kZoomField);
    Bind(
        wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { apply_ZoomText(); }, kZoomField);
    if (wxWindow* field = ui::window_Of(GetDlgItem(kZoomField))) {
        field->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            // Skipping the event lets the control do its own focus handling as well; a focus event
            // that is swallowed here would leave the native field in a wrong state.
            event.Skip();
            apply_ZoomText();
        });
        field->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            ShowHint(kZoomSlider, kSliderHint, u"CGraphDlg::ShowZoomHint");
        });
    }
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            auto* list = control_Of<wxChoice>(GetDlgItem(kDepthList));
            // The test for no selection must come first: wxNOT_FOUND is -1, and converted to
            // unsigned it would ask for an entry far beyond the end of the list.
            if (!list || list->GetSelection() == wxNOT_FOUND) return;
            // The client data is the depth itself stored in a pointer value, not the address of
            // anything and not the position in the list. An entry holding 5 calls set_Depth(5)
            // wherever it stands.
            const auto depth =
                reinterpret_cast<intptr_t>(list->GetClientData(static_cast<unsigned>(list->GetSelection())));
            chart_.set_Depth(static_cast<int>(depth));
            chart_.wx()->Refresh();
            // The status line names the chart's size, which the depth changes.
            update_Status();
        },
        kDepthList);
    Bind(
        wxEVT_SLIDER,
        [this](wxCommandEvent& event) {
            // The chart also moves this slider to match its scale. The flag makes an event that
            // arrives while set_ZoomPos is still running return at once, so the two cannot drive
            // each other in a loop.
            if (zoomEntry_) return;
            zoomEntry_ = true;
            chart_.set_ZoomPos(event.GetInt());
            chart_.wx()->Refresh();
            zoomEntry_ = false;
        },
        kZoomSlider);
    Bind(
        wxEVT_SLIDER,
        [this](wxCommandEvent& event) {
            // The same guard as for the zoom slider, with a flag of its own, so that a curve
            // change in progress does not block the zoom.
            if (curveEntry_) return;
            curveEntry_ = true;
            set_Curve(event.GetInt());
            curveEntry_ = false;
        },
        kCurveSlider);
    commands().on(kCurveCheck, [this] { hide_Curve(true); });
    connect_Events();
    update_Curve();
    register_DragDrop(true);
    return true;
}

// Takes the target out of use in three steps: the registration ends, the target drops its links to
// chart_ and the drop sink, then the reference goes. The disconnect matters because another holder
// may keep the target alive longer than the dialog. May be called repeatedly, as the pointer is
// null afterwards.
void CGraphDlg::release_DropTarget() {
    register_DragDrop(false);
    if (dropTarget_) dropTarget_->disconnect();
    dropTarget_ = nullptr;
}

// Runs while the child controls still exist. The chart must let go of the field, list, sliders and
// overview before the base class finishes the teardown, or it would keep pointers to destroyed
// windows.
void CGraphDlg::OnDestroy() {
    release_DropTarget();
    if (connection_) connection_->clear();
    chart_.attach_Controls(nullptr, nullptr, nullptr, nullptr, nullptr);
    CEditDlg::OnDestroy();
}

// Clears the old connections first, so calling it again does not deliver events twice; the list
// itself is made once and reused. The overview is optional and is skipped when it cannot be
// queried. One busy face listens to both the overview and the chart. The value returned speaks
// only for the last connection, the dialog events.
HRESULT CGraphDlg::connect_Events() {
    if (connection_) connection_->clear();
    if (!connection_ && FAILED(common::CreateAdviseList(&connection_))) return E_FAIL;
    IUnknown* control = static_cast<IEditDialog*>(&chart_);
    ComPtr<IUnknown> overview;
    if (SUCCEEDED(query_Control(GetDlgItem(kOverview), com::iid_of<IUnknown>, com::void_pp(&overview))) &&
        overview)
        connection_->advise(overview.Get(), static_cast<IBusyEvents*>(&faces_->busy),
                            com::iid_of<IBusyEvents>);
    connection_->advise(control, static_cast<IBusyEvents*>(&faces_->busy), com::iid_of<IBusyEvents>);
    // The chart's menus reach the tree's menu listeners through the dialog.
    connection_->advise(control, static_cast<IMenuSink*>(static_cast<IMenuEvents*>(this)),
                        com::iid_of<IMenuSink>);
    return connection_->advise(control, static_cast<IDialogEvents*>(&faces_->events),
                               com::iid_of<IDialogEvents>);
}

// ---- the edit dialog

HRESULT CGraphDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // Compared before the base call, which takes over the new pair. When both pointers are
    // unchanged the chart is not set again and so is not rebuilt for nothing.
    const bool same = object == get_ObjectPtr() && other == get_OtherPtr();
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr) || same) return hr;
    hr = chart_.set_Objects(object, other);
    // Comes after the chart has its object, since the status line takes its caption from the
    // chart.
    update_Status();
    update_Curve();
    return hr;
}

HRESULT CGraphDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The person manager is the chart control's own face, so it is queried rather than made. Other
    // interfaces are asked of the chart first and of the base class last.
    if (iid == com::iid_of<IPersonManager>) return chart_.QueryInterface(iid, out);
    // Success with a null object does not count as an answer; the base class is then still asked.
    if (SUCCEEDED(chart_.get_Object(iid, out)) && *out) return S_OK;
    return CEditDlg::get_Object(iid, out);
}

HRESULT CGraphDlg::reset() {
    const HRESULT hr = chart_.reset();
    if (chart_.IsWindow()) chart_.wx()->Refresh();
    update_Status();
    return hr;
}

// A selected chart object takes precedence: its own settings are shown, through configure_Item,
// which also lays the chart out again. Only without a selection do the settings of the whole chart
// appear. The context number carries an IUnknown pointer in both cases.
bool CGraphDlg::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    ComPtr<IGraphObject> selected;
    if (SUCCEEDED(chart_.get_Selected(IID_PPV_ARGS(&selected))) && selected)
        return SUCCEEDED(configure_Item(selected.Get(), owner, object, reinterpret_cast<IUnknown*>(context)));
    return chart_.Configure(owner, object, context);
}

// ---- drag and drop

HRESULT CGraphDlg::get_DropFormats(const CLIPFORMAT** out) {
    if (!out) return E_POINTER;
    // The table is static, so the caller gets a pointer it must not free. Four of the five slots
    // are filled and the last stays 0 to end the list, as no count is returned. A new format needs
    // a larger array to keep that 0.
    static CLIPFORMAT formats[5] = {};
    if (!formats[0]) {
        formats[0] = CF_HDROP;
        formats[1] = CF_DIB;
        formats[2] = CF_BITMAP;
        formats[3] = person_ClipFormat();
    }
    *out = formats;
    return S_OK;
}

// Makes the drop target on first demand and hands out the same one until release_DropTarget drops
// it. It fails before the chart has a window, because the target is tied to that window.
HRESULT CGraphDlg::get_DropRegistrar(IDropRegistrar** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!chart_.IsWindow()) return E_FAIL;
    if (!dropTarget_) {
        const HRESULT hr = create_ChartDropTarget(&dropTarget_, &chart_, &faces_->dropSink);
        if (FAILED(hr)) return hr;
    }
    return dropTarget_->QueryInterface(IID_PPV_ARGS(out));
}

// Describes the drop and announces it; the listeners to OnPersonDropped do the rest, and their
// answer decides the effect that drop_Data reports. Each failing step returns before the event is
// sent, so listeners do not get a half-described drop.
HRESULT CGraphDlg::drop(IDataObject* data, IGraphObject* target, DWORD effect) {
    if (!data) return E_INVALIDARG;
    ComPtr<IUnknown> tree;
    chart_.get_Tree(&tree);
    ComPtr<IObjectLookup> dropped;
    HRESULT hr = create_DropObject(data, tree.Get(), &dropped);
    if (FAILED(hr)) return hr;
    ComPtr<IDropDescription> description;
    if (FAILED(hr = dropped->get(com::iid_of<IDropDescription>, com::void_pp(&description)))) return hr;
    // The chart's own person set, which lives as long as the drop holds it.
    ComPtr<IPersonManager> persons;
    // A chart without a person set is accepted and the drop goes on without that destination, but
    // a description that refuses the set ends the drop.
    if (SUCCEEDED(chart_.get_PersonManager(&persons)) && persons &&
        FAILED(hr = description->set_Destination(com::iid_of<IPersonManager>, persons.Get())))
        return hr;
    // A person on a family box becomes its child, on a person box a partner; files there its pictures.
    ComPtr<IUnknown> person, family;
    // The two lookups only find out what the target stands for, the family being tried when there
    // is no person. The destination is then made from the target itself; an object with neither
    // gets none, like a drop on empty area.
    if (target && (SUCCEEDED(target->get_Object(com::iid_of<IPerson>, com::void_pp(&person))) ||
                   SUCCEEDED(target->get_Object(com::iid_of<IFamily>, com::void_pp(&family))))) {
        auto destination = com::make_object<CDropDestination>(target);
        if (FAILED(hr = description->set_Destination(com::iid_of<ISelection>, destination.Get()))) return hr;
    }
    if (FAILED(hr = description->set_Flags(effect))) return hr;
    ComPtr<IDataObject> carried;
    if (FAILED(hr = dropped.As(&carried))) return hr;
    return faces_->events.pass(&IDialogEvents::OnPersonDropped, carried.Get());
}

// ---- chart commands

HRESULT CGraphDlg::set_ChartKind(int kind) {
    // make_Chart starts each chart at the scale 1:10, so the fit has to follow it, and the depth
    // list is filled from the chart just made. The later steps run even if the chart could not be
    // made, but its error is the one returned.
    HRESULT hr = chart_.make_Chart(kind);
    chart_.zoom_ToFit();
    chart_.fill_DepthList();
    if (chart_.IsWindow()) chart_.wx()->Refresh();
    update_Status();
    return hr;
}

HRESULT CGraphDlg::recreate_Chart() {
    const HRESULT hr = chart_.create_Recreate();
    if (chart_.IsWindow()) chart_.wx()->Refresh();
    update_Status();
    return hr;
}

// The answer is that of show_Object; centring and repainting are tried whatever it was.
HRESULT CGraphDlg::select_Found(IPerson* person) {
    HRESULT hr = chart_.show_Object(person);
    chart_.center_On(person);
    if (chart_.IsWindow()) chart_.wx()->Refresh();
    return hr;
}

// Joins the text and the chart's caption. With the text "Ready" and the caption "Chart" the line
// reads "Ready, Chart"; an empty text shows "Chart" alone, and without a caption only the text
// appears. Fails while the status control does not exist.
HRESULT CGraphDlg::set_Status(const std::u16string& text) {
    std::u16string caption;
    chart_.get_Caption(&caption);
    std::u16string shown = text;
    if (!text.empty() && !caption.empty())
        shown = text + u", " + caption;
    else if (text.empty())
        shown = caption;
    auto* status = control_Of<wxStaticText>(GetDlgItem(kStatus));
    if (!status) return E_FAIL;
    status->SetLabel(ui::to_Wx(shown));
    return S_OK;
}

std::u16string CGraphDlg::status_Text() const {
    const auto* status = control_Of<wxStaticText>(GetDlgItem(kStatus));
    return status ? ui::from_Wx(status->GetLabel()) : std::u16string();
}

// A null object is refused at once. For any other, the chart is laid out again and the object
// announced through the busy listeners, even if it has no settings or its Configure answered
// false; those cases only show in the returned error.
HRESULT CGraphDlg::configure_Item(IUnknown* object, HWND window, IUnknown* tree, IUnknown* context) {
    if (!object) return E_POINTER;
    ComPtr<IConfigurable> configurable;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&configurable));
    if (SUCCEEDED(hr))
        hr = configurable->Configure(window, tree, reinterpret_cast<LONG_PTR>(context)) ? S_OK : E_FAIL;
    chart_.create_Recreate();
    busy_Notify()->set_Progress(object, reinterpret_cast<LONG_PTR>(tree));
    return hr;
}

HRESULT CGraphDlg::show_Properties(POINT point) {
    ComPtr<IUnknown> tree;
    chart_.get_Tree(&tree);
    ComPtr<IUnknown> object;
    const HRESULT hit = chart_.hit_Test(point, IID_PPV_ARGS(&object));
    ComPtr<IConfigurable> configurable;
    // An object with settings under the point is configured directly. Without a tree the same call
    // is made, and it answers E_POINTER when nothing was hit. In the remaining case Configure
    // decides between the selected object and the whole chart, and S_FALSE reports that it
    // answered false.
    if ((SUCCEEDED(hit) && object && SUCCEEDED(object.As(&configurable))) || !tree)
        return configure_Item(object.Get(), hwnd(), tree.Get(), app_Context());
    return Configure(hwnd(), tree.Get(), reinterpret_cast<LONG_PTR>(app_Context())) ? S_OK : S_FALSE;
}

HRESULT CGraphDlg::center_OnRect(IUnknown* object) {
    ComPtr<IOverview> overview;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&overview)))) return E_NOINTERFACE;
    RECT visible{};
    HRESULT hr = overview->get_Visible(&visible);
    if (FAILED(hr)) return hr;
    double zoom = 1.0;
    chart_.get_Zoom(&zoom);
    // The overview's rectangle is in unscaled chart units, while center_At takes scaled ones. With
    // left 100, right 300 and a zoom of 0.5 the centre is 200 and the chart is centred at 100. The
    // halving is done in integers before the zoom is applied, so an odd sum loses its half.
    hr = chart_.center_At(static_cast<int>((visible.left + visible.right) / 2 * zoom),
                          static_cast<int>((visible.top + visible.bottom) / 2 * zoom));
    if (chart_.IsWindow()) chart_.wx()->Refresh();
    return hr;
}

HRESULT CGraphDlg::show_PersonList(IPersonManager* persons) {
    ComPtr<IUnknown> tree;
    chart_.get_Tree(&tree);
    return DisplayObjectW(com::iid_of<IPersonManager>, persons, tree.Get(),
                          reinterpret_cast<LONG_PTR>(app_Context()), hwnd());
}

// A dialog that ends well but without a person gives S_FALSE, which callers can tell from both an
// error and a person found.
HRESULT CGraphDlg::find_Person() {
    ComPtr<IPersonManager> persons;
    HRESULT hr = chart_.QueryInterface(IID_PPV_ARGS(&persons));
    if (FAILED(hr)) return hr;
    ComPtr<IPerson> found;
    if (FAILED(hr = run_FindPersonDlg(persons.Get(), get_OtherPtr(), &found, app_Context(), hwnd())) ||
        !found)
        return FAILED(hr) ? hr : S_FALSE;
    return select_Found(found.Get());
}

// Asks once and remembers the answer for the life of the dialog, because the menu's update handler
// calls this again and again. The flag is set before the lookup, so a lookup that fails is also
// remembered as not available. The family tree serves as the factory for the Ghostscript object.
bool CGraphDlg::find_Ghostscript() {
    if (ghostscriptAsked_) return ghostscript_;
    ghostscriptAsked_ = true;
    ComPtr<IUnknown> tree;
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> made;
    ComPtr<IGhostscript> ghostscript;
    if (SUCCEEDED(chart_.get_Tree(&tree)) && SUCCEEDED(tree.As(&factory)) &&
        SUCCEEDED(factory->create_Object(com::iid_of<IGhostscript>, &made)) && made &&
        SUCCEEDED(made.As(&ghostscript)))
        ghostscript_ = ghostscript->is_Available() == S_OK;
    return ghostscript_;
}

// The path is emptied at the start and filled only when the export has succeeded, so a failure
// leaves show_Ghostscript nothing to open.
HRESULT CGraphDlg::export_Temporary(HWND owner, std::u16string* path) {
    if (!path) return E_POINTER;
    path->clear();
    // A new file of its own in the shared temporary folder, never a fixed name another user could have
    // put there first.
    const char16_t* made = linked::general().create_TempFile(u".ps");
    if (!made) return E_FAIL;
    ComPtr<IExport> exporter;
    HRESULT hr = chart_.QueryInterface(IID_PPV_ARGS(&exporter));
    if (FAILED(hr) || FAILED(hr = exporter->Export(made, reinterpret_cast<LONG_PTR>(app_Context()), owner)))
        return hr;
    *path = made;
    return S_OK;
}

HRESULT CGraphDlg::show_Ghostscript() {
    std::u16string path;
    const HRESULT hr = export_Temporary(hwnd(), &path);
    if (FAILED(hr)) return hr;
    return linked::general().shell_Open(path.c_str()) ? S_OK : E_FAIL;
}

// ---- zoom field and sliders

HRESULT CGraphDlg::apply_Zoom(double zoom) {
    HRESULT hr = chart_.set_Zoom(zoom, 1);
    // The field is filled from the chart's actual scale and not from the wanted zoom, so it shows
    // the scale in force even if the chart did not take the request.
    show_Zoom();
    if (chart_.IsWindow()) chart_.wx()->Refresh();
    return hr;
}

HRESULT CGraphDlg::apply_ZoomText() {
    auto* field = control_Of<wxComboBox>(GetDlgItem(kZoomField));
    if (!field) return E_FAIL;
    const std::string text = field->GetValue().ToStdString();
    char* end = nullptr;
    const long percent = std::strtol(text.c_str(), &end, 10);
    // strtol reads the leading whole number and ignores the rest: "150%" gives 150 and a zoom of
    // 1.5, and "75.9" counts as 75. If there is no number at all, the current zoom is written back
    // over the text.
    if (end == text.c_str()) return show_Zoom();
    return apply_Zoom(static_cast<double>(percent) * 0.01);
}

HRESULT CGraphDlg::set_ZoomText(int numerator, int denominator) {
    auto* field = control_Of<wxComboBox>(GetDlgItem(kZoomField));
    // A zero denominator is refused here because the percentage below divides by it.
    if (!field || denominator == 0) return E_FAIL;
    // ChangeValue, unlike SetValue, raises no text event, so writing the zoom does not look like
    // typing. MulDiv rounds to the nearest whole number: a scale of 2 to 3 shows as 67%.
    field->ChangeValue(wxString::Format("%d%%", MulDiv(numerator, 100, denominator)));
    field->SelectAll();
    return S_OK;
}

HRESULT CGraphDlg::show_Zoom() {
    int num = 1, den = 1;
    const HRESULT hr = chart_.get_Scale(&num, &den);
    if (FAILED(hr)) return hr;
    return set_ZoomText(num, den);
}

HRESULT CGraphDlg::choose_Zoom(int index) {
    auto* field = control_Of<wxComboBox>(GetDlgItem(kZoomField));
    // The lower bound also catches wxNOT_FOUND, which is -1.
    if (!field || index < 0 || index >= static_cast<int>(field->GetCount())) return E_INVALIDARG;
    void* data = field->GetClientData(static_cast<unsigned>(index));
    float zoom = 0.0f;
    // The entry's client data holds the bits of a float in a pointer value, hence the byte copy
    // instead of a cast. An entry with 1.5 sets that zoom; zero or less means fitting the chart to
    // the window. Whoever fills the list must store the value the same way.
    std::memcpy(&zoom, &data, sizeof zoom);
    const HRESULT hr = zoom <= 0.0f ? chart_.zoom_ToFit() : chart_.set_Zoom(zoom, 1);
    if (chart_.IsWindow()) chart_.wx()->Refresh();
    return hr;
}

// The argument has no influence: both controls are hidden whatever is passed.
HRESULT CGraphDlg::hide_Curve(bool) {
    // The fan angle's slider and its check box stay hidden.
    for (int id : {kCurveSlider, kCurveCheck})
        if (wxWindow* window = ui::window_Of(GetDlgItem(id))) window->Hide();
    return S_OK;
}

HRESULT CGraphDlg::set_Curve(int value) {
    const HRESULT hr = chart_.set_CurveValue(value);
    if (chart_.IsWindow()) chart_.wx()->Refresh();
    return hr;
}

// ---- the command map

void CGraphDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Turns a condition into an update handler that tests it anew on each call. The condition is
    // moved into the handler, so the local lambdas below may end with this method while the map
    // keeps its copies.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    const auto hasObject = [this] { return get_ObjectPtr() != nullptr; };
    const auto ready = [this] { return chart_Ready(); };
    const auto refresh = [this] {
        if (chart_.IsWindow()) chart_.wx()->Refresh();
    };

    map.on(kCopy, [this] { chart_.copy(); });
    map.on_update(kCopy, when(hasObject));
    map.on(kPaste, [this] {
        if (const HRESULT hr = chart_.paste(); FAILED(hr)) log_EditFailure("CGraphDlg::OnPaste", hr);
    });
    // Compared with S_OK and not tested with SUCCEEDED, because S_FALSE is a success code too and
    // must not enable the command.
    map.on_update(kPaste, when([this] { return chart_.can_Paste() == S_OK; }));
    map.on(kFind, [this] { find_Person(); });
    map.on_update(kFind, when(hasObject));
    map.on(kExport, [this] {
        ComPtr<IExport> exporter;
        // Asks the chart object itself, where export_Temporary goes through the chart control.
        // Without a chart, or with one that has no export face, the command does nothing.
        if (!chart_.chart() || FAILED(chart_.chart()->QueryInterface(IID_PPV_ARGS(&exporter)))) return;
        if (const HRESULT hr = exporter->Export(nullptr, reinterpret_cast<LONG_PTR>(app_Context()), hwnd());
            FAILED(hr))
            log_EditFailure("CGraphDlg::OnExport", hr);
    });
    map.on_update(kExport, when(hasObject));
    // The main program's send command: the chart as a picture attached to a new mail, through the control's
    // mail face.
    map.on(kSend, [this] {
        ComPtr<IMailSender> mail;
        if (SUCCEEDED(chart_.QueryInterface(IID_PPV_ARGS(&mail)))) mail->send();
    });
    map.on_update(kSend, when(hasObject));
    map.on(kProperties, [this] { show_Properties(menuPoint_); });
    map.on_update(kProperties, when([this] { return !test_Mode(0x300, false) && get_ObjectPtr(); }));
    map.on(kPrint, [this] {
        ComPtr<IPrintable> printing;
        if (SUCCEEDED(chart_.QueryInterface(IID_PPV_ARGS(&printing))))
            printing->Print(app_Context(), reinterpret_cast<LONG_PTR>(hwnd()));
    });
    map.on(kPrintPreview, [this] {
        ComPtr<IPrintable> printing;
        if (SUCCEEDED(chart_.QueryInterface(IID_PPV_ARGS(&printing)))) printing->reserved_Slot4();
    });
    map.on(kPrintSetup, [this] {
        ComPtr<IPrintable> printing;
        if (SUCCEEDED(chart_.QueryInterface(IID_PPV_ARGS(&printing))))
            printing->show_PrinterProperties(app_Context(), hwnd());
    });
    map.on(kOpen, [this] {
        ComPtr<IDocumentFile> file;
        if (SUCCEEDED(chart_.QueryInterface(IID_PPV_ARGS(&file)))) file->FileOpen(nullptr, hwnd());
    });
    map.on(kSave, [this] {
        ComPtr<IDocumentFile> file;
        if (SUCCEEDED(chart_.QueryInterface(IID_PPV_ARGS(&file)))) file->FileSaveAs(nullptr, hwnd());
    });
    for (UINT id : {kNew, kReset})
        map.on(id, [this] { reset(); });
    for (UINT id : {kPrint, kPrintPreview, kPrintSetup, kOpen, kSave, kNew, kReset})
        map.on_update(id, when(ready));
    map.on(kPersonList, [this] {
        ComPtr<IPersonManager> persons;
        if (SUCCEEDED(chart_.QueryInterface(IID_PPV_ARGS(&persons)))) show_PersonList(persons.Get());
    });
    map.on(kRecreate, [this] { recreate_Chart(); });
    map.on(kGhostscriptView, [this] { show_Ghostscript(); });
    // The chart is tested first for a reason: find_Ghostscript remembers its first answer, and
    // asked before there is a tree it would remember "not available" for good.
    map.on_update(kGhostscriptView, when([this] { return chart_.chart() != nullptr && find_Ghostscript(); }));

    // Zoom.
    const auto zoomed = [this](double factor) {
        double zoom = 1.0;
        chart_.get_Zoom(&zoom);
        return zoom * factor;
    };
    map.on(kZoomIn, [this, zoomed] { chart_.set_Zoom(zoomed(std::sqrt(2.0)), 3); });
    map.on(kZoomOut, [this, zoomed] { chart_.set_Zoom(zoomed(1.0 / std::sqrt(2.0)), 3); });
    // Checks the very value the command would set, so the command goes grey as soon as the next
    // step would leave the allowed range.
    map.on_update(kZoomIn, when([this, zoomed] {
                      return chart_Ready() && chart_.check_Zoom(zoomed(std::sqrt(2.0))) == S_OK;
                  }));
    map.on_update(kZoomOut, when([this, zoomed] {
                      return chart_Ready() && chart_.check_Zoom(zoomed(1.0 / std::sqrt(2.0))) == S_OK;
                  }));
    map.on(kZoomFit, [this] { chart_.zoom_ToFit(); });
    map.on(kActualSize, [this] { chart_.set_Zoom(1.0, 3); });
    for (UINT id : {kZoomFit, kActualSize})
        map.on_update(id, when(ready));

    // The configuration's flags.
    map.on_range(kFirstFlag, kLastFlag, [this](UINT id) {
        ComPtr<IGraphConfig> config;
        bool set = false;
        if (FAILED(chart_.get_Config(&config)) ||
            FAILED(config->get_Flag(static_cast<int>(id - kFirstFlag), &set)))
            return;
        // A flag the configuration refuses stays as it was, and the menu shows the stored one.
        if (FAILED(config->put_Flag(static_cast<int>(id - kFirstFlag), !set))) return;
        recreate_Chart();
    });
    map.on_update(kFirstFlag, kLastFlag, [this](ui::CmdUI& state) {
        ComPtr<IGraphConfig> config;
        bool set = false;
        const bool has = chart_.chart() != nullptr && SUCCEEDED(chart_.get_Config(&config)) &&
                         SUCCEEDED(config->get_Flag(static_cast<int>(state.id - kFirstFlag), &set));
        // The chart alone decides whether the item is enabled; a flag that cannot be read only
        // appears unchecked.
        state.Enable(chart_.chart() != nullptr);
        state.SetCheck(has && set ? 1 : 0);
    });

    // Settings dialogs.
    map.on(kConfigureGraphics, [this, refresh] {
        chart_.configure_Graphics();
        refresh();
    });
    map.on(kConfigureChart, [this, refresh] {
        chart_.configure_Chart();
        refresh();
    });
    map.on(kConfigureTiles, [this, refresh] {
        chart_.configure_Tiles();
        refresh();
    });
    map.on(kConfigurePersons, [this, refresh] {
        chart_.configure_PersonData(false);
        refresh();
    });
    map.on(kConfigureFamilies, [this, refresh] {
        chart_.configure_PersonData(true);
        refresh();
    });
    map.on(kConfigureFont, [this, refresh] {
        chart_.configure_Font();
        refresh();
    });
    for (UINT id : {kConfigureGraphics, kConfigureChart, kConfigureTiles, kConfigurePersons,
                    kConfigureFamilies, kConfigureFont})
        map.on_update(id, when([this] {
                          // The settings work on the family tree, so a chart that is ready but can
                          // name no tree does not enable them.
                          ComPtr<IUnknown> tree;
                          return !test_Mode(0x300, false) && chart_Ready() &&
                                 SUCCEEDED(chart_.get_Tree(&tree));
                      }));

    // Chart kinds, rotation and layouts.
    map.on_range(kFirstKind, kLastKind,
                 [this](UINT id) { set_ChartKind(static_cast<int>(id - kFirstKind)); });
    // The kind is the distance from kFirstKind, as in the command above, so the id kFirstKind + 2
    // is checked while the chart is of kind 2. Ids and kind numbers have to stay in step.
    map.on_update(kFirstKind, kLastKind, [this](ui::CmdUI& state) {
        state.Enable(get_ObjectPtr() != nullptr);
        state.SetCheck(chart_.chart_Kind() == static_cast<int>(state.id - kFirstKind) ? 1 : 0);
    });
    const std::pair<UINT, std::function<HRESULT()>> actions[] = {
        {kRotateLeft, [this] { return chart_.rotate_Left(); }},
        {kRotateRight, [this] { return chart_.rotate_Right(); }},
        {kMirror, [this] { return chart_.mirror_Chart(); }},
        {kTreeLayout, [this] { return chart_.set_Layout(0); }},
        {kListLayout, [this] { return chart_.set_Layout(2); }},
        {kCompactLayout, [this] { return chart_.set_Layout(4); }},
    };
    for (const auto& [id, action] : actions) {
        // The action is copied into the handler because the table it comes from is gone when this
        // method returns. The chart is repainted whatever the action answers.
        map.on(id, [action, refresh] {
            action();
            refresh();
        });
        map.on_update(id, when(hasObject));
    }

    // The person editing commands go to the chart window's handler.
    map.on_range(CEditHandlerImpl::kFirstCommand, CEditHandlerImpl::kLastCommand,
                 [this](UINT id) { chart_.OnCommandRange(id); });
    // The chart's handler decides here as well. When it gives no answer for an id, the state is
    // left untouched instead of being disabled.
    map.on_update(CEditHandlerImpl::kFirstCommand, CEditHandlerImpl::kLastCommand, [this](ui::CmdUI& state) {
        bool enabled = false;
        if (chart_.OnUpdateCommandRange(state.id, &enabled)) state.Enable(enabled);
    });
}
