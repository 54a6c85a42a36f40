// The background that draws nothing: a pane with it is transparent.
#pragma once

#include "model/IBoxDesign.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace node {

class CTransparentBackground final
    : public com::ComObject<IBackground, IStringable, IObjectInfo, IDrawable, IClassInfo> {
public:
    // IBackground
    bool set_Owner(IGeometry* owner) override { return true; }
    bool is_Empty() override { return true; }

    // IParentLink: backgrounds stand in no parent map.
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown** out) override;

    // IDrawable
    bool draw_Into(ICanvasDevice* device, const CanvasRect* clip) override { return true; }
    HRESULT get_ClassText(const char16_t** text) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &CLSID_TransparentBackground; }

    // IStringable
    HRESULT get_String(const char16_t** text) override { return get_ClassText(text); }

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;
};

}  // namespace node
