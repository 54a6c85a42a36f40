/*
 * Builds the device object that stands between callers and a drawing surface: it forwards
 * pictures, fills and frames to the canvas, lets other objects draw themselves through it and
 * makes styled texts and tiled images. The canvas is held as a plain pointer, so it must outlive a
 * device that does not own it; an owning device destroys it. The factory joins the two, putting an
 * owning device over a new surface on the caller's device context.
 */
#include "TavCore/canvas/CCanvasDevice.h"

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CStyledText.h"
#include "TavCore/canvas/CTiledImage.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "model/IClassInfo.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"

namespace TavGraph {

namespace {

const CanvasDeviceKind kGdiDevice{u"CanvasDevice", &CLSID_CanvasDevice, new_StyledText};

class CCanvasDevice final : public com::ComObject<ICanvasDevice, IClassInfo, IObjectInfo> {
public:
    CCanvasDevice(ICanvas* canvas, bool owns, const CanvasDeviceKind& kind = kGdiDevice)
        : canvas_(canvas), owns_(owns), kind_(kind) {}
    ~CCanvasDevice() override {
        if (owns_ && canvas_) canvas_->Destroy(1);
    }

    // Both answers pass SUCCEEDED, so callers have to compare with S_OK; S_FALSE means draft
    // quality or no canvas.
    HRESULT get_Quality() override { return !canvas_ || canvas_->IsDraft() ? S_FALSE : S_OK; }
    ICanvas* get_Canvas() override { return canvas_; }
    HRESULT draw_Picture(IUnknown* object, const CanvasRect* rect) override {
        if (!object) return E_INVALIDARG;
        return canvas_ && canvas_->DrawPicture(object, rect) ? S_OK : E_FAIL;
    }
    // Control turns round here: the object draws itself and is given this device to draw with. A
    // null object answers 0, which is S_OK, whereas draw_Picture treats it as an error.
    HRESULT draw_Object(IUnknown* object, const CanvasRect* rect) override {
        if (!object) return 0;
        com::ComPtr<ICanvasDrawable> drawable;
        if (FAILED(object->QueryInterface(ICanvasDrawable::tav_iid, &drawable))) return E_NOINTERFACE;
        return drawable->draw(this, rect);
    }
    // The result 1 equals S_FALSE, a success code, and is returned without a canvas too.
    HRESULT fill_Rect(COLORREF color, const CanvasRect* rect) override {
        if (canvas_) canvas_->FillRectColor(color, rect);
        return 1;
    }
    HRESULT draw_Frame(const CanvasRect* rect) override {
        if (canvas_ && rect) {
            const POINT p[5] = {{rect->x, rect->y},
                                {rect->x + rect->width, rect->y},
                                {rect->x + rect->width, rect->y + rect->height},
                                {rect->x, rect->y + rect->height},
                                {rect->x, rect->y}};
            canvas_->MoveTo(&p[0]);
            for (int i = 1; i < 5; ++i)
                canvas_->LineTo(&p[i]);
        }
        return 1;
    }
    ITiledImage* new_Image() override { return new_TiledImage(); }
    IStyledText* new_Text() override { return kind_.new_Text(); }
    HRESULT draw_Image(IUnknown* object, const CanvasRect* rect) override {
        if (!object) return E_INVALIDARG;
        return canvas_ && canvas_->DrawImage(object, rect) ? S_OK : E_FAIL;
    }

    const char16_t* get_ClassName() override { return kind_.name; }
    const GUID* get_ClassId() override { return kind_.classId; }

    // A tiled image or styled text is made anew at each call; other interfaces are asked of the
    // canvas, not of the device.
    HRESULT query_Object(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_ITiledImage) return (*out = new_Image()) ? S_OK : E_OUTOFMEMORY;
        if (iid == IID_IStyledText) return (*out = new_Text()) ? S_OK : E_OUTOFMEMORY;
        return canvas_ ? canvas_->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) *kind = u"CCanvasDevice";
        if (text) *text = u"CCanvasDevice";
        return S_OK;
    }
    HRESULT get_Properties(IUnknown** out) override {
        InfoRows rows;
        add_InfoObject(rows, u"Canvas", canvas_);
        return make_InfoCollection(IID_IUnknown, rows, reinterpret_cast<void**>(out));
    }

private:
    ICanvas* canvas_;
    bool owns_;
    // Kept by reference, so the kind has to outlive the device, as the constant kGdiDevice does.
    const CanvasDeviceKind& kind_;
};

class CDeviceFactory final : public com::ComObject<IDeviceFactory> {
public:
    HRESULT create(IUnknown*, ICanvasDevice** out, HDC dc) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        auto* canvas = new (std::nothrow) CDCCanvas(dc, nullptr);
        if (!canvas) return E_INVALIDARG;
        *out = new (std::nothrow) CCanvasDevice(canvas, true);
        // There is no device to destroy the canvas later, so it is destroyed by hand.
        if (!*out) {
            canvas->Destroy(1);
            return E_INVALIDARG;
        }
        (*out)->AddRef();
        return S_OK;
    }
};

}  // namespace

ICanvasDevice* new_CanvasDevice(ICanvas* canvas, bool owns) {
    return new_CanvasDevice(canvas, owns, kGdiDevice);
}

// When this answers null, no device has taken the canvas over, so even with owns it is still the
// caller's to destroy.
ICanvasDevice* new_CanvasDevice(ICanvas* canvas, bool owns, const CanvasDeviceKind& kind) {
    auto* device = new (std::nothrow) CCanvasDevice(canvas, owns, kind);
    if (device) device->AddRef();
    return device;
}

HRESULT create_DeviceFactory(REFIID iid, void** out) {
    auto factory = com::make_object<CDeviceFactory>();
    return factory->QueryInterface(iid, out);
}

}  // namespace TavGraph
