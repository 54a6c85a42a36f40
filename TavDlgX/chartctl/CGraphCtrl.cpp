/*
 * Shows a family chart in a scrolling, zooming window and turns mouse, keys and scroll bars into
 * chart calls. set_Object only stores the root, the tree and the canvas factory; a chart still
 * missing at paint time is made there, and the first paint also fills the host's controls and fits
 * the zoom. ox_ and oy_ place the chart's origin in the window, and painting, hit testing,
 * scrolling and the overview all convert through them. A busy count keeps painting and panning off
 * the chart while it is being built.
 */
#include "TavDlgX/chartctl/CGraphCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/cursor.h>
#include <wx/slider.h>
#include <wx/window.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/chartctl/CCheckBoxDlg.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/tooltips/TipItems.h"
#include "TavDlgX/windows/MemDC.h"
#include "appcontext/CAppContext.h"
#include "model/IDialogEvents.h"
#include "model/ISelection.h"
#include "platform/com/IObjectInfo.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint/PaintDC.h"
#include "platform/ui/widgets/HintWindow.h"

namespace {

// Templates name the chart by its window class; the chart dialog makes its own control in its place.
const ui::ControlClassRegistration kGraphClass(u"VmoravGraphCtrl",
                                               [](wxWindow* parent, int id, const ui::Item&) {
                                                   return new wxWindow(parent, id);
                                               });

constexpr LRESULT kDialogCode = 129;  // DLGC_WANTARROWS | DLGC_WANTCHARS
constexpr UINT kGetDialogCode = 0x0087;
// The chart's search flags: any object, and a person box that becomes the current node.
constexpr int kSearchAny = 1, kSearchSelect = 5;
// Scroll-bar codes.
enum ScrollCode {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7,
    kEndScroll = 8
};

// The chart's window: any size will do, the chart scrolls and zooms (its popups do not count).
class ChartWindow final : public wxWindow {
public:
    // wxWANTS_CHARS lets Tab and the arrow keys reach the window, where on_Key uses them to move
    // between nodes; without it the dialog would take them to move the focus.
    ChartWindow(wxWindow* parent, int id)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(120, 90),
                   wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE) {}

protected:
    wxSize DoGetBestSize() const override { return FromDIP(wxSize(60, 40)); }
};

// A list refilled: the control grows to show its entries and its dialog lays out again.
void fit_Entries(wxWindow* control) {
    // The cached best size has to be dropped first, or GetBestSize could return the size from
    // before the list was refilled.
    control->InvalidateBestSize();
    control->SetMinSize(control->GetBestSize());
    if (control->GetParent()) control->GetParent()->Layout();
}

// Returns the interface from the first of the two objects that offers it and skips null ones.
// Callers can thus accept a pair in either order and state their preference by position.
template <class Interface>
ComPtr<Interface> query(IUnknown* first, IUnknown* second = nullptr) {
    ComPtr<Interface> found;
    for (IUnknown* object : {first, second})
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&found))) && found) return found;
    return nullptr;
}

}  // namespace

wxWindow* CGraphCtrl::Create(wxWindow* parent, int wxId) {
    auto* window = new ChartWindow(parent, wxId);
    // Painting covers every pixel: no separate erase.
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The window has to be attached before the events are bound and the popups made, since both
    // reach it through this object. OnInit is guarded, so a second Create does not run it again,
    // while the popups are made anew.
    attach(window, ui::WindowInfo{kGraphCtrlId, u"VmoravGraphCtrl", WS_CHILD | WS_VISIBLE | WS_TABSTOP});
    bind_Events();
    if (!initialised_) {
        initialised_ = true;
        OnInit({});
    }
    for (auto& popup : popups_) {
        popup = std::make_unique<CCheckBoxDlg>(hwnd());
        if (popup->Create(kCheckBoxTemplate, hwnd())) {
            popup->set_Owner(this);
            popup->wx()->Hide();
        }
    }
    // The popups share one template, so the size of the first is enough; place_NodeButton uses it
    // to centre the popup on its anchor.
    if (popups_[0]->IsWindow()) {
        const wxSize size = popups_[0]->wx()->GetSize();
        popupSize_ = SIZE{size.x, size.y};
    }
    return window;
}

void CGraphCtrl::bind_Events() {
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // Changing scroll bars can change the client area and so raise another size event inside
        // this one; the count stops that recursion. set_Scale raises the same count, so size
        // events caused by its own scroll-bar update are ignored too.
        if (sizing_) return;
        ++sizing_;
        update_ScrollBars();
        update_ScrollPos();
        send_VisibleRect();
        --sizing_;
    });
    const auto at = [](const wxMouseEvent& event) { return POINT{event.GetX(), event.GetY()}; };
    Bind(wxEVT_LEFT_DOWN, [this, at](wxMouseEvent& event) {
        // The tip goes first because relay_Tip may show the node's popup, which on_LeftDown then
        // hides. In the other order the popup would come straight back. The event is not skipped,
        // so on_LeftDown sets the focus itself.
        relay_Tip(wxEVT_LEFT_DOWN, at(event));
        on_LeftDown(at(event), event.ControlDown() || event.ShiftDown());
    });
    Bind(wxEVT_LEFT_UP, [this, at](wxMouseEvent& event) {
        relay_Tip(wxEVT_LEFT_UP, at(event));
        on_LeftUp(at(event));
        event.Skip();
    });
    Bind(wxEVT_LEFT_DCLICK, [this, at](wxMouseEvent& event) { on_DoubleClick(at(event)); });
    Bind(wxEVT_RIGHT_DOWN, [this, at](wxMouseEvent& event) {
        on_RightDown(at(event));
        event.Skip();
    });
    // The host hears the context menu after the button goes up.
    Bind(wxEVT_RIGHT_UP, [this, at](wxMouseEvent& event) {
        on_RightUp(at(event));
        event.Skip();
    });
    Bind(wxEVT_MOTION, [this, at](wxMouseEvent& event) {
        relay_Tip(wxEVT_MOTION, at(event));
        if (event.LeftIsDown()) on_DragMove(at(event));
        on_MouseMove(at(event));
        event.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (!on_Key(event.GetKeyCode())) event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        hide_Hint();
        event.Skip();
    });
    // Makes one handler for each scroll code. The event's position has a meaning only for the two
    // thumb events, and on_Scroll reads it only for those.
    const auto scroll = [this](int code) {
        return [this, code](wxScrollWinEvent& event) {
            on_Scroll(event.GetOrientation() == wxVERTICAL, code, event.GetPosition());
        };
    };
    Bind(wxEVT_SCROLLWIN_TOP, scroll(kTop));
    Bind(wxEVT_SCROLLWIN_BOTTOM, scroll(kBottom));
    Bind(wxEVT_SCROLLWIN_LINEUP, scroll(kLineUp));
    Bind(wxEVT_SCROLLWIN_LINEDOWN, scroll(kLineDown));
    Bind(wxEVT_SCROLLWIN_PAGEUP, scroll(kPageUp));
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, scroll(kPageDown));
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, scroll(kThumbTrack));
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, scroll(kThumbPosition));
}

bool CGraphCtrl::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    if (message == kGetDialogCode) {
        // 129 is 1 for the arrow keys plus 128 for characters, so the dialog leaves both to the
        // chart.
        result = kDialogCode;
        return true;
    }
    if (message == tavdlgx::registered().toolTipNeedItem) {
        // The message carries the wanted interface id in w and the address of the result pointer
        // in l; the HRESULT goes back as the message's result.
        const IID* iid = reinterpret_cast<const IID*>(w);
        void** out = reinterpret_cast<void**>(l);
        result = iid && out ? need_Item(*iid, out) : E_POINTER;
        return true;
    }
    if (message == WM_NOTIFY) {
        // The tip asks for its item itself: its text request has no answer.
        const auto* header = reinterpret_cast<const NMHDR*>(l);
        if (header && header->code == ui::TTN_NEEDTEXTW) {
            result = 0;
            return true;
        }
    }
    return ui::Window::WindowProc(message, w, l, result);
}

void CGraphCtrl::OnDestroy() {
    CLogMethod method(dlgx_EditLogger(), "CGraphCtrl::OnDestroy", "GraphCtrl", __LINE__);
    // The connection and the overview go before the two base classes clean up. From then on
    // send_VisibleRect finds no overview and does nothing.
    if (connection_) connection_->clear();
    connection_ = nullptr;
    overview_ = nullptr;
    CEditDlgBase::OnDestroy();
    ui::Window::OnDestroy();
}

// ---- the window side of the edit base

HRESULT CGraphCtrl::get_Window(HWND* out) {
    if (!out) return E_POINTER;
    *out = IsWindow() ? hwnd() : nullptr;
    return *out ? S_OK : E_INVALIDARG;
}

HRESULT CGraphCtrl::get_DlgItem(HWND* out, int id) {
    if (!out) return E_POINTER;
    *out = IsWindow() ? GetDlgItem(id) : nullptr;
    return *out ? S_OK : E_FAIL;
}

HRESULT CGraphCtrl::get_WindowId(HWND window, int* out) {
    if (!out) return E_POINTER;
    *out = ui::GetDlgCtrlID(window);
    return S_OK;
}

HRESULT CGraphCtrl::get_WindowRect(RECT* out) {
    if (!out) return E_POINTER;
    if (!IsWindow()) return E_INVALIDARG;
    // Screen coordinates, with right and bottom one past the last pixel: a window at x 100 with
    // width 300 gives right 400.
    const wxRect rect = wx()->GetScreenRect();
    *out = RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    return S_OK;
}

HRESULT CGraphCtrl::get_Context(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = context_.Get();
    // The caller gets a reference of its own and has to release it.
    if (*out) (*out)->AddRef();
    return *out ? S_OK : E_FAIL;
}

// ---- objects and the chart

void CGraphCtrl::reset_View() {
    // Makes the next paint run the first-paint steps again: lists, zoom range, curve slider and
    // fit.
    firstPaint_ = true;
    // Has to run while panning_ is still set: end_Pan returns at once when it is false, and the
    // mouse capture and the cursor would stay.
    end_Pan();
    panning_ = false;
    ox_ = oy_ = 0;
    anchor_ = POINT{};
    if (connection_) connection_->clear();
    // The language object was built on the chart pointer, so it goes while the chart is still
    // held.
    chartLanguage_.reset();
    chart_ = nullptr;
    hide_Hint();
}

HRESULT CGraphCtrl::set_Object(IUnknown* object, IUnknown* other) {
    CLogMethod method(dlgx_EditLogger(), "CGraphCtrl::set_Object", "GraphCtrl", __LINE__);
    // Compared before the base stores the new pair, or the two would look the same every time. Two
    // nulls do not count as the same pair, so they go on to the queries below unless the base
    // refuses them first.
    const bool same = object == get_ObjectPtr() && other == get_OtherPtr() && (object || other);
    HRESULT hr = CEditDlgBase::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    if (same) {
        invalidate();
        return S_OK;
    }
    reset_View();
    // A swapped pair works as well; position decides only when both objects offer the interface.
    // The person and the factory are looked for in object first, the tree in other first.
    root_ = query<IPerson>(object, other);
    tree_ = query<IFamilyTree>(other, object);
    factory_ = query<ICanvasFactory>(object, other);
    if (!root_ || !tree_ || !factory_) {
        // All three are dropped together, so the control is not left with half a set; without a
        // factory, paint shows the hatch brush.
        root_ = nullptr;
        tree_ = nullptr;
        factory_ = nullptr;
        reset_View();
        invalidate();
        return E_INVALIDARG;
    }
    ox_ = oy_ = 0;
    invalidate();
    return S_OK;
}

HRESULT CGraphCtrl::OnModeChanged(int mode) {
    // The unsigned cast keeps the remainder from going negative: mode 7 gives 2, and mode -1
    // becomes 4294967295, which gives 0.
    kind_ = static_cast<int>(static_cast<unsigned>(mode) % 5);
    reset_View();
    invalidate();
    return S_OK;
}

HRESULT CGraphCtrl::create_Graphics(int kind, int numerator, int denominator) {
    CLogMethod method(dlgx_EditLogger(), "CGraphCtrl::create_Graphics", "GraphCtrl", __LINE__);
    if (!tree_) return E_INVALIDARG;
    HRESULT hr = S_OK;
    // The component is fetched once and kept. Later calls rebuild the same chart object, so the
    // language object made for it still fits.
    if (!chart_) {
        ComPtr<IUnknown> component;
        if (FAILED(hr = tree_->get_Component(3, &component))) return hr;
        if (!component || FAILED(hr = component.As(&chart_))) return FAILED(hr) ? hr : E_NOINTERFACE;
        chartLanguage_.emplace(get_AppContext(), chart_.Get());
    }
    // While the count is up, paint shows the hatch brush and a pan cannot begin, so neither
    // touches a half-built chart. It goes down before the result is checked, so a failed build
    // does not leave the control blocked.
    set_Busy(true);
    hr = chart_->create_Chart(root_.Get(), kind);
    set_Busy(false);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = chart_->set_Scale(numerator, denominator))) return hr;
    fire_Persons();
    // Stored only after the build and the scale succeeded; after a failure the next make_Chart in
    // this control still uses the previous kind.
    kind_ = kind;
    if (FAILED(hr = connect_Chart())) return hr;
    pass_Chart(chart_.Get());
    return update_Overview();
}

HRESULT CGraphCtrl::create_Recreate() {
    CLogMethod method(dlgx_EditLogger(), "CGraphCtrl::create_Recreate", "GraphCtrl", __LINE__);
    HRESULT hr;
    if (chart_) {
        set_Busy(true);
        // The root and kind_ are not passed again: the chart gets null and 5, a value
        // OnModeChanged cannot produce, and kind_ stays as it is.
        hr = chart_->create_Chart(nullptr, 5);
        set_Busy(false);
    } else {
        hr = make_Chart(kind_);
    }
    // These steps run after a failed rebuild too, and their own results are dropped: the caller
    // gets the result of the rebuild.
    update_ScrollBars();
    update_ScrollPos();
    pass_Chart(chart_.Get());
    update_Overview();
    // The popup and hovered_ may hold nodes from before the rebuild, so both let go here.
    hide_Hint();
    return hr;
}

HRESULT CGraphCtrl::recreate_Repaint() {
    const HRESULT hr = create_Recreate();
    invalidate();
    return hr;
}

HRESULT CGraphCtrl::on_ChartChanged(IPerson* const* persons) {
    // A null list, or one whose first entry is null, names nobody in particular and rebuilds
    // without a check. Otherwise only an exact S_OK from contains_Person rebuilds, since S_FALSE
    // would pass a plain success test.
    if (!persons || !*persons || contains_Person(persons) == S_OK) return recreate_Repaint();
    return S_OK;
}

bool CGraphCtrl::set_Busy(bool busy) {
    // Calls nest: after two true calls it takes two false calls until the control is idle. The
    // floor of 0 matters after a surplus false call; at -1 the next true call would give 0 and
    // look idle.
    busy_ = std::max(0, busy_ + (busy ? 1 : -1));
    return busy_ == 0;
}

HRESULT CGraphCtrl::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The order is the preference: the two objects set by the host, then the chart, then the
    // stored tree. query passes over null entries, and Detach hands its reference to the caller.
    for (IUnknown* object : {get_ObjectPtr(), get_OtherPtr(), static_cast<IUnknown*>(chart_.Get()),
                             static_cast<IUnknown*>(tree_.Get())}) {
        ComPtr<IFamilyTree> tree = query<IFamilyTree>(object);
        if (tree) {
            *out = tree.Detach();
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CGraphCtrl::get_Config(IGraphConfig** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return chart_ ? chart_->get_Config(out) : E_FAIL;
}

HRESULT CGraphCtrl::get_TilePrint(ITilePrint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return chart_ ? chart_->get_TilePrint(out) : E_FAIL;
}

HRESULT CGraphCtrl::get_PersonManager(IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!chart_) return E_FAIL;
    return chart_->QueryInterface(IID_PPV_ARGS(out));
}

// ---- painting

SIZE CGraphCtrl::client_Size() const {
    if (!IsWindow()) return SIZE{};
    const wxSize size = wx()->GetClientSize();
    return SIZE{size.x, size.y};
}

void CGraphCtrl::invalidate() {
    if (IsWindow()) wx()->Refresh();
}

void CGraphCtrl::paint() {
    // Made before any return, since a paint event has to be answered with a paint DC even when
    // nothing is drawn.
    ui::PaintDC dc(wx());
    if (!paintGuard_ || !dc.IsOk()) return;
    // Keeps a nested paint out: paint_Chart may build the chart and change the host's controls,
    // which can set off further painting before it returns.
    paintGuard_ = false;
    const SIZE size = client_Size();
    const RECT client{0, 0, size.cx, size.cy};
    if (!factory_ || busy_ > 0 || FAILED(paint_Chart(dc, client))) FillRect(dc, &client, hatch_);
    paintGuard_ = true;
}

HRESULT CGraphCtrl::paint_Chart(HDC dc, const RECT& client) {
    HRESULT hr = S_OK;
    if (!chart_ && FAILED(hr = make_Chart(kind_))) return hr;
    if (firstPaint_) {
        // Cleared before the steps run, so a failure in one of them does not repeat them at every
        // paint. zoom_ToFit comes last because it sets the slider through range_, which
        // init_ZoomRange has to work out first.
        firstPaint_ = false;
        fill_DepthList();
        init_ZoomRange();
        init_CurveSlider();
        zoom_ToFit();
    }
    LONG w = 0, h = 0;
    if (FAILED(hr = chart_->get_ScaledSize(&w, &h))) return hr;
    // Read only now because zoom_ToFit moves the offsets.
    const int ox = ox_, oy = oy_;
    CMemDC buffer(dc, &client);
    // From here on the buffer is addressed in scaled chart coordinates, which is why the
    // rectangles below subtract ox and oy. With ox -100, chart x 100 lands on window x 0.
    SetWindowOrgEx(buffer, -ox, -oy, nullptr);
    const LONG L = client.left, T = client.top, R = client.right, B = client.bottom;
    // Covers the window area beside a chart narrower than the window: with a client width of 800,
    // ox 0 and w 500 it runs from 500 to 801. The next rectangle does the same below the chart.
    const RECT right{L - ox + w, T - oy, R - ox + 1, B - oy + 1};
    const RECT below{L - ox, T - oy + h, L - ox + w + 1, B - oy + 1};
    FillRect(buffer, &right, workspace_);
    FillRect(buffer, &below, workspace_);
    // Any answer but S_OK, a failure included, puts the plain window brush behind the chart.
    if (chart_->has_Background() != S_OK) {
        const RECT area{L - ox, T - oy, L - ox + w, T - oy + h};
        FillRect(buffer, &area, window_);
    }
    ComPtr<ICanvas> canvas;
    if (SUCCEEDED(hr = factory_->create_DCCanvas(buffer, buffer, &canvas))) {
        // The visible part in chart coordinates, given as position and size, not as right and
        // bottom like the rectangles above.
        const CanvasRect clip{L - ox, T - oy, R - L, B - T};
        hr = chart_->draw(canvas.Get(), &clip);
        // The canvas was made on the buffer's DC, so it is released while the buffer still exists.
        canvas = nullptr;
    }
    // The buffer copies itself from its own origin.
    SetWindowOrgEx(buffer, client.left, client.top, nullptr);
    return hr;
}

// ---- scale and zoom

HRESULT CGraphCtrl::get_Scale(int* numerator, int* denominator) {
    if (!chart_) return E_INVALIDARG;
    return chart_->get_Scale(numerator, denominator);
}

HRESULT CGraphCtrl::get_Zoom(double* zoom) {
    if (!zoom) return E_FAIL;
    *zoom = 1.0;
    int num = 1, den = 1;
    // Without a chart or a usable scale the caller gets 1.0 with S_FALSE, which still counts as
    // success.
    if (!chart_ || FAILED(chart_->get_Scale(&num, &den)) || den == 0) return S_FALSE;
    *zoom = static_cast<double>(num) / den;
    return S_OK;
}

HRESULT CGraphCtrl::check_Zoom(double zoom) const {
    return zoom >= range_.minimum && zoom <= range_.maximum ? S_OK : E_FAIL;
}

HRESULT CGraphCtrl::set_Zoom(double zoom, int flags) {
    const chartview::Scale scale = chartview::scale_Of(range_, zoom);
    return set_Scale(scale.numerator, scale.denominator, flags);
}

HRESULT CGraphCtrl::set_ZoomPos(int position) {
    // The position is the slider's own, so flag 2 updates only the zoom text and leaves the slider
    // alone.
    return set_Zoom(chartview::zoom_At(range_, position), 2);
}

HRESULT CGraphCtrl::set_Scale(int numerator, int denominator, int flags) {
    // A call from inside the size handler or another set_Scale changes nothing and still reports
    // S_OK.
    if (sizing_) return S_OK;
    if (!chart_) return E_FAIL;
    ++sizing_;
    HRESULT hr = S_OK;
    int oldNum = 1, oldDen = 1, newNum = 1, newDen = 1;
    const SIZE client = client_Size();
    if (SUCCEEDED(hr = chart_->get_Scale(&oldNum, &oldDen)) && oldNum != 0) {
        // Keeps the chart point in the middle of the window in place. The old scale turns it into
        // unscaled units, the new one turns it back. With client width 800, ox_ -100 and scale
        // 1/1, cx is 500; at 2/1 center_At gets 1000 and the offset becomes 400 - 1000 = -600
        // before clamping.
        const int cx = MulDiv(oldDen, client.cx / 2 - ox_, oldNum);
        const int cy = MulDiv(oldDen, client.cy / 2 - oy_, oldNum);
        // The scale is read back after it was set, so the centring, the slider and the text follow
        // what the chart now reports and not the fraction passed in.
        if (SUCCEEDED(hr = chart_->set_Scale(numerator, denominator)) &&
            SUCCEEDED(hr = chart_->get_Scale(&newNum, &newDen)) && newDen != 0 &&
            SUCCEEDED(hr = center_At(MulDiv(newNum, cx, newDen), MulDiv(newNum, cy, newDen))) &&
            SUCCEEDED(hr = update_ScrollBars())) {
            if ((flags & 1) && zoomSlider_)
                zoomSlider_->SetValue(chartview::position_Of(range_, static_cast<double>(newNum) / newDen));
            if ((flags & 2) && zoomText_) {
                // ChangeValue sends no text event, unlike SetValue, so showing the percentage
                // cannot start another zoom. A scale of 3/2 shows 150%.
                zoomText_->ChangeValue(wxString::Format("%d%%", MulDiv(100, newNum, newDen)));
            }
        }
    }
    --sizing_;
    return hr;
}

HRESULT CGraphCtrl::zoom_ToFit() {
    if (!chart_) return E_FAIL;
    if (IsWindow()) {
        // The bars go first because they take room from the client area, which is measured next.
        wx()->SetScrollbar(wxHORIZONTAL, 0, 0, 0);
        wx()->SetScrollbar(wxVERTICAL, 0, 0, 0);
    }
    const SIZE client = client_Size();
    LONG w0 = 0, h0 = 0;
    HRESULT hr = chart_->get_Size(&w0, &h0);
    if (FAILED(hr)) return hr;
    if (w0 <= 0 || h0 <= 0) return E_FAIL;
    // Takes the height the chart would have at full window width and compares it with the
    // window's. In a client of 800 x 600, a chart of 1000 x 500 would be 400 high, so the width
    // decides with 800/1000. A chart of 1000 x 1000 would be 800 high, so the height decides with
    // 600/1000. Flags 3 update both slider and text.
    if (MulDiv(client.cx, h0, w0) < client.cy) return set_Scale(client.cx, w0, 3);
    return set_Scale(client.cy, h0, 3);
}

HRESULT CGraphCtrl::init_ZoomRange() {
    if (zoomSlider_) zoomSlider_->SetRange(chartview::kSliderMin, chartview::kSliderMax);
    // Back to the default range first, which then holds when there is no chart or its size cannot
    // be read.
    range_ = chartview::ZoomRange{};
    LONG w0 = 0, h0 = 0;
    if (chart_ && SUCCEEDED(chart_->get_Size(&w0, &h0))) {
        int fontSize = 0;
        ComPtr<IGraphConfig> config;
        if (SUCCEEDED(get_Config(&config)) && config) config->get_Value(0, &fontSize, 0);
        range_ = chartview::zoom_Range(w0, h0, fontSize);
    }
    if (zoomText_) {
        zoomText_->Clear();
        for (const chartview::ZoomEntry& entry : chartview::zoom_List(range_)) {
            float zoom = entry.zoom;
            // The entry's client data holds the bits of the float itself, not an address. Readers
            // have to copy the bits back, and must not follow or free the pointer.
            void* data = nullptr;
            static_assert(sizeof(float) <= sizeof(void*));
            std::memcpy(&data, &zoom, sizeof zoom);
            zoomText_->Append(wxString::Format("%d%%", entry.percent), data);
        }
        // The fit entry stores null, the same bits as a zoom of 0.0, in place of a factor.
        zoomText_->Append(ui::to_Wx(load_String(kFitText)), static_cast<void*>(nullptr));
        fit_Entries(zoomText_);
    }
    return S_OK;
}

// ---- scrolling

HRESULT CGraphCtrl::get_ScrollPos(int* x, int* y) const {
    if (x) *x = ox_;
    if (y) *y = oy_;
    return S_OK;
}

HRESULT CGraphCtrl::update_ScrollBars() {
    if (!chart_) return E_FAIL;
    LONG w = 0, h = 0;
    HRESULT hr = chart_->get_ScaledSize(&w, &h);
    if (FAILED(hr)) return hr;
    const SIZE client = client_Size();
    if (IsWindow()) {
        // Scroll positions count up where offsets count down, hence the minus signs. A chart no
        // wider than the client gets a range of 0, which hides the bar.
        wx()->SetScrollbar(wxHORIZONTAL, -ox_, w > client.cx ? client.cx : 0, w > client.cx ? w : 0, false);
        wx()->SetScrollbar(wxVERTICAL, -oy_, h > client.cy ? client.cy : 0, h > client.cy ? h : 0, false);
    }
    // The steps are shares of the scaled chart, not of the window: w 2000 gives a line of 40 and a
    // page of 400. They have to be worked out again after a change of scale.
    lineX_ = w / 50;
    pageX_ = w / 5;
    lineY_ = h / 50;
    pageY_ = h / 5;
    return S_OK;
}

HRESULT CGraphCtrl::update_ScrollPos() {
    if (IsWindow()) {
        wx()->SetScrollPos(wxHORIZONTAL, -ox_);
        wx()->SetScrollPos(wxVERTICAL, -oy_);
    }
    return send_VisibleRect();
}

HRESULT CGraphCtrl::get_ChartSize(LONG* width, LONG* height) {
    // Zeroed first, so callers that ignore the result, such as scroll_By, go on with an empty size
    // and not with leftovers.
    if (width) *width = 0;
    if (height) *height = 0;
    if (!chart_) return E_FAIL;
    return chart_->get_ScaledSize(width, height);
}

HRESULT CGraphCtrl::scroll_By(int dx, int dy) {
    LONG w = 0, h = 0;
    get_ChartSize(&w, &h);
    const SIZE client = client_Size();
    ox_ = chartview::clamp_Offset(static_cast<long>(ox_) + dx, client.cx, w);
    oy_ = chartview::clamp_Offset(static_cast<long>(oy_) + dy, client.cy, h);
    return update_ScrollPos();
}

// Takes a point in scaled chart pixels, counted from the chart's origin and not from the window's.
// It moves the offsets but does not repaint; on_Key, for one, calls invalidate afterwards.
HRESULT CGraphCtrl::center_At(int x, int y) {
    LONG w = 0, h = 0;
    get_ChartSize(&w, &h);
    const SIZE client = client_Size();
    ox_ = chartview::clamp_Offset(static_cast<long>(client.cx / 2) - x, client.cx, w);
    oy_ = chartview::clamp_Offset(static_cast<long>(client.cy / 2) - y, client.cy, h);
    return update_ScrollPos();
}

// Takes a point in unscaled chart units, scales it and then adds the offset: at scale 1/2 and ox_
// -50, x 300 becomes 150 - 50 = 100.
HRESULT CGraphCtrl::to_Client(POINT chart, POINT* out) {
    if (!out) return E_POINTER;
    int num = 1, den = 1;
    HRESULT hr = get_Scale(&num, &den);
    if (FAILED(hr)) return hr;
    *out = POINT{MulDiv(chart.x, num, den) + ox_, MulDiv(chart.y, num, den) + oy_};
    return S_OK;
}

void CGraphCtrl::on_Scroll(bool vertical, int code, int position) {
    const int line = vertical ? lineY_ : lineX_, page = vertical ? pageY_ : pageX_;
    int offset = vertical ? oy_ : ox_;
    switch (code) {
        case kLineUp:
            // Scrolling up or left moves the chart down or right, so the offset grows. The steps
            // may overshoot; the clamp after the switch brings them back, so the cases need no
            // bounds checks.
            offset += line;
            break;
        case kLineDown:
            offset -= line;
            break;
        case kPageUp:
            offset += page;
            break;
        case kPageDown:
        case kBottom:
            offset -= page;
            break;
        case kTop:
            offset = 0;
            break;
        case kThumbPosition:
        case kThumbTrack:
            // Undoes the sign change of update_ScrollBars: a thumb at 300 means an offset of -300.
            offset = -position;
            break;
        default:
            break;
    }
    LONG w = 0, h = 0;
    get_ChartSize(&w, &h);
    const SIZE client = client_Size();
    if (vertical)
        oy_ = chartview::clamp_Offset(offset, client.cy, h);
    else
        ox_ = chartview::clamp_Offset(offset, client.cx, w);
    update_ScrollPos();
    invalidate();
}

// ---- mouse and keys

HRESULT CGraphCtrl::begin_Pan(POINT point) {
    // A second button pressed during a pan gets S_FALSE, so one SetCapture stands against the one
    // ReleaseCapture in end_Pan.
    if (!chart_ || busy_ > 0 || panning_) return S_FALSE;
    anchor_ = point;
    SetCapture();
    panning_ = true;
    if (IsWindow()) wx()->SetCursor(wxCursor(wxCURSOR_SIZING));
    return S_OK;
}

HRESULT CGraphCtrl::end_Pan() {
    if (!panning_) return S_FALSE;
    ReleaseCapture();
    if (IsWindow()) wx()->SetCursor(wxNullCursor);
    panning_ = false;
    anchor_ = POINT{};
    return S_OK;
}

void CGraphCtrl::on_MouseMove(POINT point) {
    if (panning_ && chart_ && busy_ == 0) {
        LONG w = 0, h = 0;
        get_ChartSize(&w, &h);
        const SIZE client = client_Size();
        ox_ = chartview::clamp_Offset(static_cast<long>(ox_) + point.x - anchor_.x, client.cx, w);
        oy_ = chartview::clamp_Offset(static_cast<long>(oy_) + point.y - anchor_.y, client.cy, h);
        update_ScrollPos();
        invalidate();
        // The anchor follows the mouse even where the clamp stopped the chart, so the chart moves
        // again as soon as the mouse turns back.
        anchor_ = point;
        return;
    }
}

void CGraphCtrl::relay_Tip(wxEventType type, POINT point) {
    if (!IsWindow()) return;
    // The tip window is made at the first relayed mouse event, not in Create.
    if (!tipReady_) {
        tipReady_ = true;
        tip_.create_Window(wx());
        tip_.add_Tool(wx(), ui::kCallbackText);
        if (wx()->GetParent()) tip_.set_Font(wx()->GetParent()->GetFont());
    }
    lastMouse_ = point;
    // The node under the mouse gets its branch toggle.
    ComPtr<IUnknown> object;
    if (chart_ && busy_ == 0) hit_Test(point, IID_PPV_ARGS(&object));
    // COM gives an object one IUnknown pointer, so comparing pointers tells whether the mouse is
    // still on the same node, and moves within it leave the popup alone. Without a chart or while
    // busy the object is null, which hides the popup.
    if (object.Get() != hovered_.Get()) {
        hovered_ = object;
        tip_.hide();
        if (object)
            show_NodeButton(point);
        else
            hide_NodeButtons();
    }
    tip_.relay_Event(type, wx()->ClientToScreen(wxPoint(point.x, point.y)));
}

HRESULT CGraphCtrl::need_Item(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> object;
    // The request brings no position, so the last one relay_Tip stored is used.
    HRESULT hr = hit_Test(lastMouse_, IID_PPV_ARGS(&object));
    if (FAILED(hr)) return hr;
    if (!object) return E_FAIL;
    // A request for IObjectInfo gets a tip item made for the object; other interfaces come from
    // the object itself.
    if (iid == com::iid_of<IObjectInfo>)
        return tavdlgx::make_TipItem(object.Get(), reinterpret_cast<IObjectInfo**>(out));
    return object->QueryInterface(iid, out);
}

void CGraphCtrl::on_LeftDown(POINT point, bool controlOrShift) {
    hide_Hint();
    if (IsWindow()) wx()->SetFocus();
    // Only an exact S_OK counts as a hit and arms the drag. Any other result goes on to the wider
    // test below, which accepts other objects, and then to the pan unless Control or Shift is
    // held.
    if (select_At(point.x, point.y) == S_OK) {
        // A plain click only selects; the drag starts when the held button moves.
        dragArmed_ = true;
        dragFrom_ = point;
        return;
    }
    ComPtr<IUnknown> object;
    if (SUCCEEDED(hit_Test(point, IID_PPV_ARGS(&object))) && object)
        busy_Notify()->set_Progress(object.Get(), reinterpret_cast<LONG_PTR>(get_OtherPtr()));
    if (!controlOrShift) begin_Pan(point);
}

void CGraphCtrl::on_LeftUp(POINT) {
    dragArmed_ = false;
    end_Pan();
}

void CGraphCtrl::on_DragMove(POINT point) {
    // Movement below this distance on both axes still counts as a click. With a distance of 4, a
    // move by (3, 3) waits and one by (4, 0) starts the drag.
    const int distance = std::max(GetSystemMetrics(SM_CXDRAG), 2);
    if (!dragArmed_ ||
        (std::abs(point.x - dragFrom_.x) < distance && std::abs(point.y - dragFrom_.y) < distance))
        return;
    // Disarmed first, so further moves of the same press cannot start a second drag.
    dragArmed_ = false;
    begin_Drag(dragFrom_);
}

HRESULT CGraphCtrl::begin_Drag(POINT) {
    // What is dragged is the chart's selection, not the node at the point, so the point goes
    // unused.
    ComPtr<ISelection> selection;
    if (!chart_ || FAILED(chart_.As(&selection))) return E_FAIL;
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<ISelection>, selection.Get());
    if (!data) return E_FAIL;
    do_DragDrop(data.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    return S_OK;
}

void CGraphCtrl::on_RightDown(POINT point) {
    begin_Pan(point);
}

void CGraphCtrl::on_RightUp(POINT) {
    end_Pan();
}

void CGraphCtrl::on_DoubleClick(POINT point) {
    if (select_At(point.x, point.y) != S_OK) return;
    ComPtr<IPerson> person;
    if (SUCCEEDED(get_Selected(IID_PPV_ARGS(&person))) && person) activate_Object(person.Get());
}

bool CGraphCtrl::on_Key(int keyCode) {
    if (!chart_) return false;
    int direction = -1;
    switch (keyCode) {
        case WXK_TAB:
        case WXK_RIGHT:
            direction = kRight;
            break;
        case WXK_PAGEUP:
        case WXK_UP:
            direction = kUp;
            break;
        case WXK_PAGEDOWN:
        case WXK_DOWN:
            direction = kDown;
            break;
        case WXK_LEFT:
            direction = kLeft;
            break;
        case WXK_HOME:
            direction = kFirst;
            break;
        case WXK_END:
            direction = kLast;
            break;
        default:
            return false;
    }
    ComPtr<IUnknown> object;
    // A move the chart refuses, or one that yields no object, returns false like an unused key,
    // and the key handler then skips the event.
    if (FAILED(chart_->move_Current(direction, &object)) || !object) return false;
    fire_Selected(object.Get());
    fire_Current(object.Get());
    center_On(object.Get());
    invalidate();
    return true;
}

// ---- hit testing and selection

HRESULT CGraphCtrl::hit_TestChart(int x, int y, int flags, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!chart_) return E_FAIL;
    // The view passed on is the whole scaled chart, not just the visible part, so x and y have to
    // be free of the scroll offset; hit_Test and select_At subtract it.
    LONG w = 0, h = 0;
    chart_->get_ScaledSize(&w, &h);
    const CanvasRect view{0, 0, w, h};
    return chart_->hit_Test(POINT{x, y}, &view, flags, iid, out);
}

HRESULT CGraphCtrl::hit_Test(POINT point, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!chart_) return E_FAIL;
    return hit_TestChart(point.x - ox_, point.y - oy_, kSearchAny, iid, out);
}

HRESULT CGraphCtrl::select_At(int x, int y) {
    if (!chart_) return E_FAIL;
    ComPtr<IPerson> person;
    const HRESULT hr = hit_TestChart(x - ox_, y - oy_, kSearchSelect, IID_PPV_ARGS(&person));
    // A miss is announced too, with null, so listeners hear of a click on empty ground. The
    // unchanged result tells the caller whether there was a hit.
    if (FAILED(hr)) person = nullptr;
    fire_Selected(person.Get());
    fire_Current(person.Get());
    invalidate();
    return hr;
}

HRESULT CGraphCtrl::hit_TestDrop(POINT point, IGraphObject** out, DWORD* flags) {
    if (!out || !flags) return E_POINTER;
    *out = nullptr;
    HRESULT hr = hit_TestChart(point.x - ox_, point.y - oy_, kSearchSelect, IID_PPV_ARGS(out));
    *flags = *out ? 0x46 : 1;
    const SIZE client = client_Size();
    // A strip along each edge adds its own bit, whether or not a node was hit. Near the top left
    // corner both 0x800 and 0x100 are set.
    if (point.x < iconWidth_) *flags |= 0x800;
    if (point.x > client.cx - iconWidth_) *flags |= 0x400;
    if (point.y < iconHeight_) *flags |= 0x100;
    if (point.y > client.cy - iconHeight_) *flags |= 0x200;
    return hr;
}

HRESULT CGraphCtrl::center_On(IUnknown* object) {
    if (!chart_) return E_FAIL;
    CanvasRect rect{};
    HRESULT hr = chart_->get_ObjectRect(object, &rect);
    if (FAILED(hr)) return hr;
    return center_At(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

HRESULT CGraphCtrl::select_Node(IUnknown* object) {
    if (!chart_) return E_FAIL;
    return chart_->select_From(object);
}

HRESULT CGraphCtrl::configure_Object(IUnknown* object) {
    if (!object) return E_FAIL;
    ComPtr<IConfigurable> configurable;
    // An object that cannot be configured is no error and gives S_OK; S_FALSE means that Configure
    // itself returned false.
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&configurable)))) return S_OK;
    return configurable->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context_.Get())) ? S_OK
                                                                                                : S_FALSE;
}

HRESULT CGraphCtrl::activate_Object(IUnknown* object) {
    // Only an exact S_OK from fire_Activate leads on to the configuration. Other results, failures
    // included, end here with S_OK.
    if (fire_Activate(object) == S_OK) return configure_Object(object);
    return S_OK;
}

// ---- the node popup

HRESULT CGraphCtrl::show_NodeButton(POINT point) {
    ComPtr<IGraphObject> object;
    if (FAILED(hit_Test(point, IID_PPV_ARGS(&object))) || !object) return hide_NodeButtons();
    return place_NodeButton(object.Get());
}

HRESULT CGraphCtrl::hide_NodeButtons() {
    for (auto& popup : popups_)
        if (popup) popup->detach();
    return S_OK;
}

HRESULT CGraphCtrl::place_NodeButton(IGraphObject* object) {
    CCheckBoxDlg* popup = popups_[0].get();
    if (!object || !popup || !popup->IsWindow()) return E_FAIL;
    POINT parentSide{}, childSide{};
    // A node without children has no branch to switch, so the popup is not placed.
    if (object->has_Children() != S_OK || FAILED(object->get_Anchors(&parentSide, &childSide)))
        return S_FALSE;
    POINT at{};
    HRESULT hr = to_Client(parentSide, &at);
    if (FAILED(hr)) return hr;
    bool shown = true;
    // Read before the popup is touched, so a failure leaves it as it was.
    if (FAILED(hr = object->get_Shown(&shown))) return hr;
    popup->attach(object, shown);
    // Centres the popup on the parent-side anchor, already in window coordinates: with at.x 200
    // and a popup 16 wide, its left edge is at 192.
    popup->wx()->SetSize(at.x - popupSize_.cx / 2, at.y - popupSize_.cy / 2, popupSize_.cx, popupSize_.cy);
    popup->show();
    popup->wx()->SetToolTip(ui::to_Wx(load_String(kBranchHint)));
    return S_OK;
}

HRESULT CGraphCtrl::toggle_Object(IUnknown* object, bool checked) {
    ComPtr<IGraphObject> node = query<IGraphObject>(object);
    if (!node) return S_FALSE;
    HRESULT hr = node->put_Shown(checked);
    if (FAILED(hr)) return hr;
    // The rebuild ends in hide_Hint, which detaches the very popup whose click led here; the click
    // handler therefore holds its own reference to the object.
    return recreate_Repaint();
}

HRESULT CGraphCtrl::hide_Hint() {
    tip_.hide();
    // With hovered_ empty, the next mouse move over the same node counts as a new one and brings
    // its popup back.
    hovered_ = nullptr;
    return hide_NodeButtons();
}

// ---- host controls

HRESULT CGraphCtrl::attach_Controls(wxComboBox* zoomText, wxChoice* depthList, wxSlider* zoomSlider,
                                    wxSlider* curveSlider, IOverview* overview) {
    // The controls may be null, and the methods that fill them check for that. A missing overview
    // gives E_INVALIDARG, yet the other pointers are stored by then.
    zoomText_ = zoomText;
    depthList_ = depthList;
    zoomSlider_ = zoomSlider;
    curveSlider_ = curveSlider;
    overview_ = overview;
    return overview ? S_OK : E_INVALIDARG;
}

// The most generations the depth list names one by one.
constexpr int kMostListedGenerations = 100;

HRESULT CGraphCtrl::fill_DepthList() {
    if (!depthList_) return E_FAIL;
    depthList_->Clear();
    if (!chart_) return E_FAIL;
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    int depth = 0, generations = 0;
    config->get_Value(17, &depth, 0);
    chart_->get_Generations(&generations);
    // As unsigned, a depth of -1 becomes the largest value and so passes the test for the last
    // entry. With 5 generations, depth 3 selects entry 3, while 5 or -1 selects the entry for all
    // generations.
    const unsigned configured = static_cast<unsigned>(depth);
    // A list of thousands of entries takes the toolkit minutes to fill (a chart of a line of 10,000
    // generations hung at its first paint), and nobody picks from it: the first ones are listed.
    const int listed = std::min(generations, kMostListedGenerations);
    for (int i = 0; i < listed; ++i) {
        // The client data is the generation number itself, cast to a pointer; the last entry
        // carries -1.
        depthList_->Append(wxString::Format("%d", i), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        if (configured == static_cast<unsigned>(i)) depthList_->SetSelection(i);
    }
    depthList_->Append(ui::to_Wx(load_String(kAllGenerations)),
                       reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
    if (configured >= static_cast<unsigned>(generations))
        depthList_->SetSelection(static_cast<int>(depthList_->GetCount()) - 1);
    fit_Entries(depthList_);
    return S_OK;
}

HRESULT CGraphCtrl::init_CurveSlider() {
    int value = 0, minimum = 0, maximum = 0;
    HRESULT hr = get_CurveRange(&value, &minimum, &maximum);
    if (FAILED(hr)) return hr;
    if (curveSlider_) {
        // The range is set before the value, since a slider keeps its value within its current
        // range. The maximum is raised to the minimum if it lies below it.
        curveSlider_->SetRange(minimum, std::max(minimum, maximum));
        curveSlider_->SetValue(value);
    }
    return S_OK;
}

// ---- the overview

HRESULT CGraphCtrl::pass_Chart(IGraphTree* chart) {
    ComPtr<IEditDialog> edit = query<IEditDialog>(overview_.Get());
    // query also returns null for a missing overview, so that case ends here too; create_Graphics
    // and create_Recreate ignore this result.
    if (!edit) return E_NOINTERFACE;
    return edit->set_Objects(chart, tree_.Get());
}

HRESULT CGraphCtrl::update_Overview() {
    if (!chart_) return E_FAIL;
    LONG w0 = 0, h0 = 0;
    HRESULT hr = chart_->get_Size(&w0, &h0);
    if (FAILED(hr)) return hr;
    // The extent is the chart's unscaled size and goes in before the visible part, which uses the
    // same units.
    if (overview_ && FAILED(hr = overview_->set_Extent(RECT{0, 0, w0, h0}))) return hr;
    return send_VisibleRect();
}

HRESULT CGraphCtrl::send_VisibleRect() {
    // Having nothing to report counts as success, because the scroll methods return this result as
    // their own.
    if (!chart_ || !overview_) return S_OK;
    int num = 1, den = 1;
    if (FAILED(chart_->get_Scale(&num, &den)) || num == 0) return S_OK;
    const SIZE client = client_Size();
    // Turns the window's edges back into unscaled chart units. With ox_ -200, client width 800 and
    // scale 2/1, the visible part runs from 100 to 500.
    const RECT visible{MulDiv(-ox_, den, num), MulDiv(-oy_, den, num), MulDiv(client.cx - ox_, den, num),
                       MulDiv(client.cy - oy_, den, num)};
    return overview_->set_Visible(visible);
}
