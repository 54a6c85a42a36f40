// A static control that draws an object's picture: the icon of its icon source, else the object's own
// display image, as large as the control allows at the picture's aspect ratio, centred in a sunken frame.
#pragma once

#include <wx/window.h>

#include "model/IIconSource.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"

namespace plugins {

// The largest rectangle of the picture's aspect ratio inside the area, centred (halves rounded down).
RECT fit_Picture(const RECT& area, int width, int height);

class CPictureStatic : public wxWindow {
public:
    CPictureStatic(wxWindow* parent, int id, const wxPoint& at, const wxSize& size);
    ~CPictureStatic() override;

    // Shows the object's picture: S_OK when there is one to draw, E_FAIL otherwise; null clears it.
    HRESULT set_Object(IUnknown* object);
    IDisplayImage* picture() const { return picture_.Get(); }

private:
    void on_Paint(wxPaintEvent& event);

    ComPtr<IIconSource> icons_;
    ComPtr<IDisplayImage> picture_;
};

}  // namespace plugins
