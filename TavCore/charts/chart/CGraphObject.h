// The chart as one drawable, configurable object for frames and layouts: draws the whole chart into a
// device rectangle, reports and moves its extent, scales and shifts it and keeps its settings in a section of
// its own. Its drawing, geometry and hit tests are the chart's own, whatever frame the chart has; as the
// design holder it hands a designer to the chart.
//
// A drawable handed out by the chart holds it. The one the chart puts into a designer's frame does not (the
// frame holds it, and the chart the frame): it tells the chart when it goes, and the chart detaches it when
// the chart goes first; a detached drawable answers every call with a failure.
#pragma once

#include "model/IBoxDesign.h"
#include "model/IClassInfo.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IDrawable.h"
#include "model/IGraphHitTest.h"
#include "model/IGraphTree.h"
#include "model/IIconSource.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "streams/stringable.h"

namespace TavGraph {

class CGraphTree;

// The class of the drawable proxy.
inline constexpr CLSID CLSID_GraphObject = com::make_guid("FF0981F4-59C6-43FD-9940-77DC25DF4E85");

class CGraphObject final
    : public com::ComObject<IDrawable, IGraphHitTest, IGeometry, IConfigurable, IClassInfo, IDocumentFile,
                            IDesignHolder, IObjectInfo, IIconSource, IStringable> {
public:
    // A frame's content holds no reference on the chart.
    explicit CGraphObject(CGraphTree& chart, bool frameContent = false);
    ~CGraphObject() override;
    CGraphObject(const CGraphObject&) = delete;
    CGraphObject& operator=(const CGraphObject&) = delete;

    // The chart is gone.
    void detach() { chart_ = nullptr; }

    // IParentLink of IDrawable: the chart's.
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;
    // IDrawable: unframed, the whole chart fitted into the rectangle; in a frame, the chart where the frame
    // placed it, within the rectangle.
    bool draw_Into(ICanvasDevice* device, const CanvasRect* rect) override;
    HRESULT get_ClassText(const char16_t** text) override;

    // IGraphHitTest: the chart's.
    HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) override;
    HRESULT get_Selected(REFIID iid, void** out) override;

    // IGeometry over the chart's layout: the extent unscaled, the bounds drawn; scale and offset (set_Zoom)
    // are kept apart, a new scale keeps the offset and a move keeps both.
    bool is_Valid() override { return true; }
    HRESULT get_Extent(CanvasRect* rect) override;
    HRESULT lay_Out(LONG value) override;
    HRESULT move_To(POINT point) override;
    HRESULT get_Bounds(CanvasRect* rect) override;
    HRESULT set_Scale(int numerator, int denominator) override;
    HRESULT set_Zoom(int x, int y) override;

    // IConfigurable: the chart's configuration under the section "CGraphObject".
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &CLSID_GraphObject; }

    // IDocumentFile: the chart's settings file.
    HRESULT FileOpen(const char16_t* path, HWND owner) override;
    HRESULT FileSave(HWND owner) override;
    HRESULT FileSaveAs(const char16_t* path, HWND owner) override;

    // IDesignHolder: the designer becomes the chart's and the chart is laid out again; the root is the
    // chart's layout drawable then. E_FAIL without a designer or a chart.
    HRESULT apply(IDrawable** root, IDesigner* designer) override;

    // IObjectInfo, IIconSource and IStringable: the chart's.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    HRESULT get_String(const char16_t** text) override;

private:
    // Moves the chart's drawn rectangles so that their shift is the offset.
    void apply_Offset();

    ComPtr<IGraphTree> hold_;
    CGraphTree* chart_;
    const bool frameContent_;
    POINT offset_{0, 0};
};

// The drawable proxy of a chart; E_INVALIDARG and null when it cannot be made.
HRESULT create_GraphProxy(IDrawable** out, CGraphTree& chart);

}  // namespace TavGraph
