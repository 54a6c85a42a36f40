/*
 * Hands out the run-time classes of several controls and builds three of them. Each creating
 * method passes a class and a small callback to make_Control, which constructs the object, checks
 * its type and runs the callback to make the window. The callbacks adapt the factory's arguments
 * to the order each control's own Create expects. The factory holds no state of its own here, so
 * calls do not depend on one another.
 */
#include "TavControls/CTavControlsFactory.h"

#include <memory>

#include "TavControls/MovieCtrl.h"
#include "TavControls/PictureCtrl.h"
#include "TavControls/PictureZoomCtrl.h"
#include "TavControls/PrintSetupCtrl.h"

namespace {

// Makes the object through its class and lets `create` make its window; the object, or null with nothing
// left behind.
template <class Control, class Create>
Control* make_Control(const CRuntimeClass* type, Create&& create) {
    // Owned here until the window exists, so each early return deletes the object.
    std::unique_ptr<CObject> object(type->CreateObject());
    auto* control = dynamic_cast<Control*>(object.get());
    // The cast gives null both for a missing object and for one of another class, so `create` only
    // ever sees a valid control.
    if (!control || !create(*control)) return nullptr;
    // Ownership passes to the caller only now, after `create` has succeeded.
    object.release();
    return control;
}

}  // namespace

CTavControlsFactory::CTavControlsFactory() = default;
CTavControlsFactory::~CTavControlsFactory() = default;

// The local static is constructed once, on the first call, even when several threads arrive
// together.
CTavControlsFactory& CTavControlsFactory::GetFactory() {
    static CTavControlsFactory factory;
    return factory;
}

const CRuntimeClass* CTavControlsFactory::GetPictureControl() const {
    return TAV_RUNTIME_CLASS(CTavPictureCtrl);
}

const CRuntimeClass* CTavControlsFactory::GetPictureZoomControl() const {
    return TAV_RUNTIME_CLASS(CTavPictureZoomCtrl);
}

CLayoutCtrl* CTavControlsFactory::CreatePictureZoomControl(wxWindow* parent,
                                                           const CRuntimeClass* pictureClass, DWORD id,
                                                           DWORD style) const {
    return make_Control<CTavPictureZoomCtrl>(GetPictureZoomControl(), [&](CTavPictureZoomCtrl& control) {
        return control.Create(parent, pictureClass, id, style);
    });
}

const CRuntimeClass* CTavControlsFactory::GetPicturePrintSetupControl() const {
    return TAV_RUNTIME_CLASS(CTavPrintSetupCtrl);
}

const CRuntimeClass* CTavControlsFactory::GetMovieControl() const {
    return TAV_RUNTIME_CLASS(CTavMovieCtrl);
}

CLayoutCtrl* CTavControlsFactory::CreatePicturePrintSetupControl(wxWindow* parent, IPrintDevice* printer,
                                                                 IServiceProvider* services, const RECT& rect,
                                                                 UINT, DWORD style) const {
    return make_Control<CTavPrintSetupCtrl>(GetPicturePrintSetupControl(), [&](CTavPrintSetupCtrl& control) {
        const RECT copy = rect;
        return control.Create(printer, services, style, copy, parent);
    });
}

// The id is converted to a signed number on the way, so 0xFFFFFFFF arrives as -1.
CTavMovieCtrl* CTavControlsFactory::CreateMovieControl(wxWindow* parent, DWORD id, DWORD style) const {
    return make_Control<CTavMovieCtrl>(GetMovieControl(), [&](CTavMovieCtrl& control) {
        return control.Create(parent, static_cast<int>(id), style);
    });
}
