// The picture of an information node: an object's icon, or a picture of its own, drawn scaled into a sunken
// frame and keeping its proportions; the button face when there is nothing to draw.
#pragma once

#include <wx/control.h>

#include "model/IIconSource.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/icon.h"
#include "platform/ui/widgets/ThemeAttributes.h"

// The rectangle of a w × h image fitted into the inner rectangle, keeping the image's proportions and centred
// (halves rounded down). An empty image fills the inner rectangle.
RECT fit_ImageRect(const RECT& inner, int width, int height);

class CNodePicture : public ui::ThemeAttributes<wxControl> {
public:
    CNodePicture(wxWindow* parent, int id);
    ~CNodePicture() override;

    // The object's icon source, else its own picture; S_OK when there is something to draw.
    HRESULT set_Object(IUnknown* object);
    bool has_Image() const { return icon_ != nullptr || image_ != nullptr; }
    IIconSource* icon_Source() const { return source_.Get(); }
    IDisplayImage* image() const { return image_.Get(); }

    // Draws into the device context over the rectangle, as the paint does.
    void draw(HDC dc, const RECT& client);

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnErase(wxEraseEvent& event);

    ComPtr<IIconSource> source_;
    ComPtr<IDisplayImage> image_;
    HICON icon_ = nullptr;  // the source's; not ours to destroy
};
