/*
 * Presents a drawable as a picture that can report a size and paint itself into any rectangle of a
 * device context. Drawing makes a canvas for the context through a factory obtained at
 * construction, clears the target, maps the drawable's bounds onto it and lets the drawable paint.
 * The mapping of the context is put back afterwards.
 */
#include "TavNode/pane/CPanePicture.h"

#include "TavNode/module/NodeModule.h"
#include "appcontext/CAppContext.h"
#include "model/ICanvasDevice.h"
#include "model/IFamilyTree.h"
#include "platform/gdi/gdi.h"

namespace node {

namespace {

// The device context's mapping, put back when drawing ends.
class SavedMapping {
public:
    explicit SavedMapping(HDC dc) : dc_(dc), mode_(SetMapMode(dc, MM_ANISOTROPIC)) {}
    // Writes back what map stored, so map must have run exactly once: before it the saved values
    // are zeros, and a second call would overwrite them. The mode comes last because GDI ignores
    // new extents in the fixed modes.
    ~SavedMapping() {
        SetWindowOrgEx(dc_, windowOrg_.x, windowOrg_.y, nullptr);
        SetWindowExtEx(dc_, windowExt_.cx, windowExt_.cy, nullptr);
        SetViewportOrgEx(dc_, viewportOrg_.x, viewportOrg_.y, nullptr);
        SetViewportExtEx(dc_, viewportExt_.cx, viewportExt_.cy, nullptr);
        SetMapMode(dc_, mode_);
    }
    SavedMapping(const SavedMapping&) = delete;
    SavedMapping& operator=(const SavedMapping&) = delete;

    // Maps the box onto the target.
    void map(const Box& box, const RECT& target) {
        SetWindowOrgEx(dc_, box.x, box.y, &windowOrg_);
        SetWindowExtEx(dc_, box.width, box.height, &windowExt_);
        SetViewportOrgEx(dc_, target.left, target.top, &viewportOrg_);
        SetViewportExtEx(dc_, target.right - target.left, target.bottom - target.top, &viewportExt_);
    }

private:
    HDC dc_;
    int mode_;
    POINT windowOrg_{};
    SIZE windowExt_{};
    POINT viewportOrg_{};
    SIZE viewportExt_{};
};

}  // namespace

CPanePicture::CPanePicture(IDrawable* drawable, const Box& box) : drawable_(drawable), box_(box) {
    // The tree serves only to reach the canvas factory. Without an application context factory_
    // stays null, and draw answers E_FAIL while the size can still be read.
    com::ComPtr<IFamilyTree> tree;
    if (CAppContext* context = get_AppContext(); context && SUCCEEDED(context->create_FamilyTree(&tree)))
        tree.As(&factory_);
}

HRESULT CPanePicture::is_Empty() {
    return drawable_ ? S_FALSE : S_OK;
}

HRESULT CPanePicture::get_Size(int* width, int* height) {
    if (width) *width = box_.width;
    if (height) *height = box_.height;
    return S_OK;
}

HRESULT CPanePicture::draw(HDC dc, const RECT* target) {
    if (!target || !drawable_) return E_INVALIDARG;
    if (!factory_) return E_FAIL;
    com::ComPtr<ICanvas> canvas;
    HRESULT hr = factory_->create_DCCanvas(dc, dc, &canvas);
    if (FAILED(hr)) return hr;
    com::ComPtr<IGeometry> geometry;
    if (FAILED(drawable_.As(&geometry))) return hr;
    // Must come before the mapping changes, since target is given in the caller's coordinates.
    FillRect(dc, target, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Box box{};
    // Scaling uses the bounds at the time of drawing; box_ serves get_Size alone.
    geometry->get_Bounds(&box);
    SavedMapping mapping(dc);
    mapping.map(box, *target);
    com::ComPtr<ICanvasDevice> device;
    hr = canvas->GetDevice(&device, false);
    if (SUCCEEDED(hr)) hr = drawable_->draw_Into(device.Get(), &box) ? S_FALSE : S_OK;
    return hr;
}

HRESULT CPanePicture::get_String(const char16_t** text) {
    com::ComPtr<IStringable> stringable;
    if (FAILED(drawable_.As(&stringable))) return E_FAIL;
    return stringable->get_String(text);
}

HRESULT create_PanePicture(IDisplayImage** out, IDrawable* drawable, const Box& box) {
    return com::create_object<CPanePicture, com::FailureAs<E_INVALIDARG>>(out, drawable, box);
}

}  // namespace node
