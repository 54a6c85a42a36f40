// The one factory of the controls whose classes the library does not export: it hands out their run-time
// classes and makes them. A made control (object and window) belongs to the caller, who deletes it; a
// control that cannot be made leaves nothing behind and the factory answers null.
#pragma once

#include "TavControls/RuntimeClass.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

class CLayoutCtrl;
class wxWindow;

class CTavControlsFactory : public CObject {
public:
    TAV_EXPORT CTavControlsFactory();
    TAV_EXPORT ~CTavControlsFactory() override;

    // The one factory of the process, made on first use.
    TAV_EXPORT static CTavControlsFactory& GetFactory();

    TAV_EXPORT const CRuntimeClass* GetPictureControl() const;
    TAV_EXPORT const CRuntimeClass* GetPictureZoomControl() const;

    // A zoom control over a picture control of `pictureClass`; style 0xFFFFFFFF is its default style.
    TAV_EXPORT CLayoutCtrl* CreatePictureZoomControl(wxWindow* parent, const CRuntimeClass* pictureClass,
                                                     DWORD id, DWORD style) const;
};
