// A box of the first chart as an object for the chart control and the dialogs: its person or family, its
// rectangle and anchors, and whether its branch is shown. It holds its chart; the node must stay in the
// chart's present layout while the object is used.
#pragma once

#include "model/IConfigurable.h"
#include "model/IDialogId.h"
#include "model/IGraphObject.h"
#include "model/IIconSource.h"
#include "model/IPersonLink.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "streams/stringable.h"

namespace TavGraph {

class CGraphTree;
struct CGraphNode;

class CGraphNodeObject final : public com::ComObject<IGraphObject, IStringable, IObjectInfo, IPersonLink,
                                                     ISelection, IIconSource, IDialogId, IConfigurable> {
public:
    CGraphNodeObject(CGraphTree& owner, CGraphNode* node);
    ~CGraphNodeObject() override;

    CGraphNode* node() const { return node_; }

    // IGraphObject
    HRESULT get_Tree(IUnknown** out) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT get_Rect(RECT* rect) override;
    HRESULT get_Anchors(POINT* parentSide, POINT* childSide) override;
    HRESULT has_Children() override;
    HRESULT get_Shown(bool* shown) override;
    HRESULT put_Shown(bool shown) override;
    HRESULT get_BoxAnchors(POINT* parentSide, POINT* childSide) override;
    HRESULT get_FanAnchors(POINT* parentSide, POINT* childSide) override;

    // IStringable: the person's or the family's display text.
    HRESULT get_String(const char16_t** text) override;

    // IObjectInfo: the object as get_Object gives it.
    HRESULT query_Object(REFIID iid, void** out) override { return get_Object(iid, out); }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Properties(IUnknown**) override { return E_NOTIMPL; }

    // IPersonLink
    HRESULT get_Person(IPerson** person) override;

    // ISelection: IPerson of the box, IGraphTree of the chart, else the object's own faces.
    HRESULT get_Selected(REFIID iid, void** out) override;

    // IIconSource
    HRESULT get_Icon(HICON*) override { return E_NOTIMPL; }
    HRESULT get_IconId(LONG*) override { return E_NOTIMPL; }

    // IDialogId: the node as identifier.
    HRESULT get_ID(int* out) override;
    HRESULT set_Focus(HWND* out) override;
    HRESULT get_Focus(HWND* out) override;

    // IConfigurable: the chart's settings; no dialog of its own.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

private:
    bool is_Family() const;

    CGraphTree& chart_;
    CGraphNode* node_;
};

// The wrapper of a person node (type 2) or a family node (type 3); E_INVALIDARG for other nodes and a null
// node.
HRESULT create_GraphObject(IGraphObject** out, CGraphNode* node, CGraphTree& owner);

}  // namespace TavGraph
