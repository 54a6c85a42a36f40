// An object that draws itself into a device rectangle, and its place and scale in a frame.
#pragma once

#include "model/ICanvasDevice.h"
#include "model/IParentLink.h"

struct IDrawable : IParentLink {
    TAV_INTERFACE(IDrawable, IParentLink, "D2F2AB17-3517-428E-9771-F902366AF261")
    // False when the device has no surface.
    virtual bool draw_Into(ICanvasDevice* device, const CanvasRect* rect) = 0;
    // The text stays owned by the object.
    virtual HRESULT get_ClassText(const char16_t** text) = 0;
};

struct IGeometry : IUnknown {
    TAV_INTERFACE(IGeometry, IUnknown, "C97DF6A4-B341-4C78-9F06-CF588D444B5D")
    virtual bool is_Valid() = 0;
    virtual HRESULT get_Extent(CanvasRect* rect) = 0;
    // Lays the object out for a value and a height.
    virtual HRESULT lay_Out(LONG value) = 0;
    [[nodiscard]] virtual HRESULT move_To(POINT point) = 0;
    virtual HRESULT get_Bounds(CanvasRect* rect) = 0;
    [[nodiscard]] virtual HRESULT set_Scale(int numerator, int denominator) = 0;
    [[nodiscard]] virtual HRESULT set_Zoom(int numerator, int denominator) = 0;
};

inline constexpr const IID& IID_IDrawable = IDrawable::tav_iid;
inline constexpr const IID& IID_IGeometry = IGeometry::tav_iid;
