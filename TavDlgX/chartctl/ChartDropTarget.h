// The drop target over the chart window: the chart object under the mouse is announced and drop-highlighted
// while the drag moves, the chart scrolls when the mouse nears an edge, and the drop goes to the owner's
// sink with the highlighted object as the chart's current node.
#pragma once

#include "TavDlgX/dragdrop/DropTargets.h"
#include "model/IGraphObject.h"
#include "model/ISelection.h"

class CGraphCtrl;

class CChartDropTarget final : public CWindowDropTarget {
public:
    void attach_Chart(CGraphCtrl* chart, IDropSink* sink);
    void detach() override;
    // Revokes and lets the chart and the sink go, as their owner goes.
    void disconnect() { attach(nullptr, nullptr); }

    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // The object the drag is over; null over empty chart area.
    IGraphObject* target_Object() const { return over_.Get(); }

protected:
    void on_Enter() override { over_ = nullptr; }
    void on_Over(DWORD keys, POINTL point, DWORD* effect) override;
    void on_Leave() override;
    // The highlight stays for the drop: the sink reads the destination from the chart's current node.
    void on_Drop() override {}
    // The object dropped on (null on empty chart area) as the drop's item.
    void fill_Item(DropInfo& info) override { info.item = reinterpret_cast<LONG_PTR>(over_.Get()); }

private:
    void clear_Target();

    CGraphCtrl* chart_ = nullptr;
    ComPtr<IGraphObject> over_;
    // Whether the dragged data comes in a format the sink takes.
    bool accepted_ = false;
};

// A box of the chart as the destination of a drop: its person or its family.
class CDropDestination final : public com::ComObject<ISelection> {
public:
    explicit CDropDestination(IGraphObject* object) : object_(object) {}
    HRESULT get_Selected(REFIID iid, void** out) override;

private:
    ComPtr<IGraphObject> object_;
};

HRESULT create_ChartDropTarget(ComPtr<CChartDropTarget>* out, CGraphCtrl* chart, IDropSink* sink);
