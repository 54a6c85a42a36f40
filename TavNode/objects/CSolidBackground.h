// The background that fills its pane with one colour.
#pragma once

#include <string>

#include "TavNode/objects/ObjectSupport.h"
#include "model/IBoxDesign.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace node {

class CSolidBackground final : public com::ComObject<IBackground, IDrawable, IConfigurable, IStringable,
                                                     ICloneable, IObjectInfo, IIconSource, IClassInfo> {
public:
    explicit CSolidBackground(COLORREF color) : color_(color) {}

    COLORREF get_Color() const { return color_; }

    // IBackground
    bool set_Owner(IGeometry* owner) override;
    bool is_Empty() override { return false; }

    // IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown** out) override;

    // IDrawable: fills the owner's device rectangle within the clip box, one column and one row wider (the
    // fill leaves out the right and bottom edge); without an owner the clip box.
    bool draw_Into(ICanvasDevice* device, const CanvasRect* clip) override;
    HRESULT get_ClassText(const char16_t** text) override;

    // IConfigurable: the colour under "CSolidBackground" / "Color"; Configure opens the colour dialog.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override { return get_ClassText(text); }

    // ICloneable: a copy takes the colour; a new one is white.
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &CLSID_SolidBackground; }

private:
    COLORREF color_;
    IGeometry* owner_ = nullptr;
    std::u16string name_;
    const LONG serial_ = new_ObjectSerial();
};

}  // namespace node
