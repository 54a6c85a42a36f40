/*
 * Tracks a drag over the chart window: finds the box under the pointer, highlights it, scrolls
 * near the edges and answers with the drop effect. DragEnter records whether the data was
 * accepted, and on_Over needs that answer on later moves. The box last highlighted is kept in
 * over_, so the chart is repainted only when the target or scroll position changes. Leaving and
 * dropping both end in clear_Target.
 */
#include "TavDlgX/chartctl/ChartDropTarget.h"

#include <wx/window.h>

#include "TavDlgX/chartctl/CGraphCtrl.h"
#include "model/IDialogId.h"
#include "model/IFamily.h"
#include "model/IGraphObject.h"
#include "model/IPerson.h"
#include "platform/ui/Hwnd.h"

namespace {

// Two chart objects are the same target when their identifiers are; two missing ones count as equal.
bool same_Target(IGraphObject* a, IGraphObject* b) {
    if (!a || !b) return a == b;
    ComPtr<IDialogId> first, second;
    int one = 0, other = 0;
    // Unless both sides yield an identifier, only the same pointer counts as the same target.
    if (FAILED(a->QueryInterface(IID_PPV_ARGS(&first))) || FAILED(b->QueryInterface(IID_PPV_ARGS(&second))) ||
        FAILED(first->get_ID(&one)) || FAILED(second->get_ID(&other)))
        return a == b;
    return one == other;
}

}  // namespace

// The window handle is read here once, so the chart's window must exist by now; a null chart
// attaches no window.
void CChartDropTarget::attach_Chart(CGraphCtrl* chart, IDropSink* sink) {
    attach(chart ? chart->hwnd() : nullptr, sink);
    chart_ = chart;
}

void CChartDropTarget::detach() {
    over_ = nullptr;
    CWindowDropTarget::detach();
    chart_ = nullptr;
}

HRESULT CChartDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    const HRESULT hr = CWindowDropTarget::DragEnter(data, keys, point, effect);
    // on_Over resets the effect on each call, so the acceptance has to be kept separately.
    accepted_ = SUCCEEDED(hr) && effect && *effect != DROPEFFECT_NONE;
    return hr;
}

void CChartDropTarget::on_Over(DWORD keys, POINTL point, DWORD* effect) {
    *effect = DROPEFFECT_NONE;
    wxWindow* window = ui::window_Of(target_);
    if (!chart_ || !chart_->chart() || chart_->busy_Count() > 0 || !window) return;
    const wxPoint at = window->ScreenToClient(wxPoint(point.x, point.y));
    ComPtr<IGraphObject> object;
    DWORD flags = 0;
    chart_->hit_TestDrop(POINT{at.x, at.y}, &object, &flags);
    bool redraw = false;
    if (!same_Target(object.Get(), over_.Get())) {
        over_ = object;
        if (object) chart_->select_DropObject(object.Get());
        // The drop highlight is the chart's current node.
        chart_->select_Node(object.Get());
        redraw = true;
    }
    if (object && accepted_) *effect = drop_Effect(keys);
    // Near an edge the chart scrolls by 3/50 of the window towards it.
    const wxSize client = window->GetClientSize();
    int dx = 0, dy = 0;
    // A client height of 500 gives 500 * 3 / 50 = 30 pixels; below 17 the integer division gives 0
    // and nothing scrolls.
    if (flags & 0x100) dy = client.y * 3 / 50;
    if (flags & 0x200) dy = -client.y * 3 / 50;
    if (flags & 0x800) dx = client.x * 3 / 50;
    if (flags & 0x400) dx = -client.x * 3 / 50;
    if (dx || dy) {
        // At the end of the scroll range the position stays the same, which saves a repaint.
        int before[2] = {}, after[2] = {};
        chart_->get_ScrollPos(&before[0], &before[1]);
        chart_->scroll_By(dx, dy);
        chart_->get_ScrollPos(&after[0], &after[1]);
        *effect |= DROPEFFECT_SCROLL;
        redraw = redraw || before[0] != after[0] || before[1] != after[1];
    }
    if (redraw) {
        window->Refresh();
        window->Update();
    }
}

void CChartDropTarget::clear_Target() {
    if (!over_) return;
    over_ = nullptr;
    if (chart_) chart_->select_Node(nullptr);
    if (wxWindow* window = ui::window_Of(target_)) window->Refresh();
}

void CChartDropTarget::on_Leave() {
    clear_Target();
}

HRESULT CChartDropTarget::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    // The base handles the drop while over_ still holds the box; the highlight goes afterwards,
    // even if the drop failed.
    const HRESULT hr = CWindowDropTarget::Drop(data, keys, point, effect);
    clear_Target();
    return hr;
}

HRESULT CDropDestination::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Without a box under the drop there is no destination to hand out.
    if (!object_) return E_NOINTERFACE;
    // A family box answers its family, a person box its person; each lacks the other.
    if (iid == com::iid_of<IPerson> || iid == com::iid_of<IFamily>) return object_->get_Object(iid, out);
    return object_->QueryInterface(iid, out);
}

HRESULT create_ChartDropTarget(ComPtr<CChartDropTarget>* out, CGraphCtrl* chart, IDropSink* sink) {
    if (!out) return E_POINTER;
    *out = com::make_object<CChartDropTarget>();
    (*out)->attach_Chart(chart, sink);
    return S_OK;
}
