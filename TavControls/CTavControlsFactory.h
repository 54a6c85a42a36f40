// The one factory of the controls whose classes the library does not export: it hands out their run-time
// classes and makes them. A made control (object and window) belongs to the caller, who deletes it; a
// control that cannot be made leaves nothing behind and the factory answers null.
#pragma once

#include "TavControls/RuntimeClass.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

class CLayoutCtrl;
class CTavMovieCtrl;
class wxWindow;
struct IPrintDevice;
struct IServiceProvider;

class TAV_EXPORT CTavControlsFactory : public CObject {
public:
    CTavControlsFactory();
    ~CTavControlsFactory() override;

    // The one factory of the process, made on first use.
    static CTavControlsFactory& GetFactory();

    const CRuntimeClass* GetPictureControl() const;
    const CRuntimeClass* GetPictureZoomControl() const;
    const CRuntimeClass* GetPicturePrintSetupControl() const;
    const CRuntimeClass* GetMovieControl() const;

    // A zoom control over a picture control of `pictureClass`; style 0xFFFFFFFF is its default style.
    CLayoutCtrl* CreatePictureZoomControl(wxWindow* parent, const CRuntimeClass* pictureClass, DWORD id,
                                          DWORD style) const;
    // A print setup control over the printer; its control id is always -1 (the id given is not used).
    CLayoutCtrl* CreatePicturePrintSetupControl(wxWindow* parent, IPrintDevice* printer,
                                                IServiceProvider* services, const RECT& rect, UINT id,
                                                DWORD style) const;
    // A movie control; style 0xFFFFFFFF is its default style. Null where the system has no media player.
    CTavMovieCtrl* CreateMovieControl(wxWindow* parent, DWORD id, DWORD style) const;
};
