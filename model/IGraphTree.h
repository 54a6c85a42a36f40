// The first family-tree chart: laid out from a start person in one of five kinds, drawn on any surface at a
// scale, hit-tested, navigated and handed out as node objects and lists. Rectangles are (x, y, width,
// height) in chart units.
#pragma once

#include <vector>

#include "model/ICanvas.h"
#include "platform/com/unknown.h"

struct IGraphConfig;
struct IGraphObject;
struct IConfigurable;
struct IPersonManager;
struct ITilePrint;

namespace TavGraph {
struct CGraphNode;
}

struct IGraphTree : IUnknown {
    TAV_INTERFACE(IGraphTree, IUnknown, "86DC10ED-3D63-4630-97DC-B1AB5D354EC4")
    // Either out pointer may be null.
    virtual HRESULT get_Size(LONG* width, LONG* height) = 0;
    virtual HRESULT get_ScaledSize(LONG* width, LONG* height) = 0;
    virtual HRESULT has_Background() = 0;
    virtual HRESULT draw_Fitted(ICanvas* canvas, const CanvasRect* target, const CanvasRect* clip) = 0;
    // A null clip draws everything.
    virtual HRESULT draw(ICanvas* canvas, const CanvasRect* clip) = 0;
    // Kind 5 with a null start object lays out again from the present start person.
    virtual HRESULT create_Chart(IUnknown* start, int kind) = 0;
    [[nodiscard]] virtual HRESULT set_Scale(int numerator, int denominator) = 0;
    virtual HRESULT get_Scale(int* numerator, int* denominator) = 0;
    virtual HRESULT get_Generations(int* count) = 0;
    [[nodiscard]] virtual HRESULT move_Current(int direction, IUnknown** object) = 0;
    virtual HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) = 0;
    virtual HRESULT get_ObjectRect(IUnknown* person, CanvasRect* rect) = 0;
    virtual HRESULT select_From(IUnknown* selection) = 0;
    virtual HRESULT get_TilePrint(ITilePrint** out) = 0;
    // Format 3 an old metafile picture, 14 an enhanced metafile.
    virtual HRESULT get_Metafile(HANDLE* out, int format) = 0;
    virtual HRESULT get_Config(IGraphConfig** out) = 0;
    virtual HRESULT get_Objects(IUnknown** out) = 0;
    virtual HRESULT get_ObjectsOf(LONG id, IUnknown** out) = 0;
    virtual HRESULT create_Image(IUnknown** out, LONG width, LONG height) = 0;
    virtual HRESULT create_EmfPicture(IUnknown** out) = 0;
    virtual HRESULT query_Object(IUnknown* object, REFIID iid, void** out) = 0;
    // Empties the vector and appends every node, a node before its children.
    virtual HRESULT get_Nodes(std::vector<TavGraph::CGraphNode*>* nodes) = 0;
    virtual HRESULT create_Drawable(IUnknown** out, LONG_PTR argument) = 0;
    virtual HRESULT get_Layout(IUnknown** out) = 0;
    virtual HRESULT get_Graph(IUnknown** designer) = 0;
    virtual HRESULT get_Tree(IUnknown** out) = 0;
    [[nodiscard]] virtual HRESULT set_Designer(IUnknown* object) = 0;
    virtual HRESULT get_PaneValue(LONG_PTR* value) = 0;
    virtual HRESULT query_Config(REFIID iid, void** out) = 0;
    virtual HRESULT get_GraphObject(IGraphObject** out, TavGraph::CGraphNode* node) = 0;
    virtual HRESULT query_NodeObject(TavGraph::CGraphNode* node, REFIID iid, void** out) = 0;
    virtual HRESULT get_PersonList(IUnknown** out) = 0;
    virtual HRESULT get_PersonManager(IUnknown* object, IPersonManager** out) = 0;
    virtual HRESULT configure_TilePrint(bool noDialog) = 0;
    virtual HRESULT get_Configurable(IConfigurable** out) = 0;
    // S_OK: the argument was not handled.
    virtual HRESULT is_Handled(LONG_PTR argument) = 0;
    virtual HRESULT refresh(LONG_PTR argument) = 0;
};

inline constexpr const IID& IID_IGraphTree = IGraphTree::tav_iid;
