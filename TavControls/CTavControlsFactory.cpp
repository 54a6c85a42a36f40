#include "TavControls/CTavControlsFactory.h"

#include <memory>

#include "TavControls/PictureCtrl.h"
#include "TavControls/PictureZoomCtrl.h"

namespace {

// Makes the object through its class and lets `create` make its window; the object, or null with nothing
// left behind.
template <class Control, class Create>
Control* make_Control(const CRuntimeClass* type, Create&& create) {
    std::unique_ptr<CObject> object(type->CreateObject());
    auto* control = dynamic_cast<Control*>(object.get());
    if (!control || !create(*control)) return nullptr;
    object.release();
    return control;
}

}  // namespace

CTavControlsFactory::CTavControlsFactory() = default;
CTavControlsFactory::~CTavControlsFactory() = default;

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
