// The device object a surface hands out: objects that draw themselves (tiled images, styled texts, chart
// boxes) draw through it and reach the surface by it.
#pragma once

#include "model/ICanvas.h"

struct ITiledImage;
struct IStyledText;

struct ICanvasDevice : IUnknown {
    TAV_INTERFACE(ICanvasDevice, IUnknown, "11C97983-352E-44E1-A489-2FCC180B4E1B")
    // S_FALSE without a surface or in draft mode.
    virtual HRESULT get_Quality() = 0;
    // No reference is added.
    virtual ICanvas* get_Canvas() = 0;
    virtual HRESULT draw_Picture(IUnknown* object, const CanvasRect* rect) = 0;
    // The object's own draw operation on this device; 0 for a null object.
    virtual HRESULT draw_Object(IUnknown* object, const CanvasRect* rect) = 0;
    virtual HRESULT fill_Rect(COLORREF color, const CanvasRect* rect) = 0;
    virtual HRESULT draw_Frame(const CanvasRect* rect) = 0;
    // With one reference, or null.
    virtual ITiledImage* new_Image() = 0;
    virtual IStyledText* new_Text() = 0;
    virtual HRESULT draw_Image(IUnknown* object, const CanvasRect* rect) = 0;
};

inline constexpr const IID& IID_ICanvasDevice = ICanvasDevice::tav_iid;

// What a self-drawing object answers to ICanvasDevice draw_Object: the operation in the place of
// ITiledImage's draw.
struct ICanvasDrawable : IUnknown {
    TAV_INTERFACE(ICanvasDrawable, IUnknown, "C0B5E2B1-6F0C-4F55-9A4B-3D1E7A2C9F10")
    virtual HRESULT draw(ICanvasDevice* device, const CanvasRect* rect) = 0;
};

// Makes a device over a caller's device context.
struct IDeviceFactory : IUnknown {
    TAV_INTERFACE(IDeviceFactory, IUnknown, "2A4208A6-FD0D-4477-BF8B-C183427AB30E")
    // The device owns a surface on the context; E_INVALIDARG and null when it cannot be made.
    virtual HRESULT create(IUnknown* ignored, ICanvasDevice** out, HDC dc) = 0;
};

inline constexpr const IID& IID_IDeviceFactory = IDeviceFactory::tav_iid;
inline constexpr CLSID CLSID_CanvasDevice = com::make_guid("DA5A9BF3-9609-4AF9-A07B-32F9C29C794B");
