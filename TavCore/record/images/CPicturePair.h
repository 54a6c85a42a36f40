// Two pictures shown as one, side by side or stacked, each part scaled to the shared height or width. With
// only one part that has a picture the pair is that part; a part that fails to draw leaves a light grey
// rectangle, so the layout never collapses.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CPicturePair : public com::ComObject<IDisplayImage, IStringable> {
public:
    // Either part may be null; each is held.
    CPicturePair(IDisplayImage* first, IDisplayImage* second, bool sideBySide);
    ~CPicturePair() override;

    // S_OK when neither part has a picture.
    HRESULT is_Empty() override;
    // A pair has no file and no rows of its own: null and E_NOTIMPL.
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_FileName(BSTR* name) override;
    HRESULT get_Rows(void** rows) override;
    HRESULT get_Data(void** rows) override;
    // Measured with the parts' full sizes, drawn with their full drawing.
    HRESULT get_Size(int* width, int* height) override;
    HRESULT draw(HDC dc, const RECT* bounds) override;
    // Measured with the parts' preview sizes, drawn with their scaled drawing.
    HRESULT get_Dimensions(int* width, int* height) override;
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override;
    HRESULT release_Image() override;

    // IStringable: null and E_NOTIMPL.
    HRESULT get_String(const char16_t** text) override;

protected:
    com::ComPtr<IDisplayImage> first_;
    com::ComPtr<IDisplayImage> second_;

private:
    using Measure = HRESULT (IDisplayImage::*)(int*, int*);
    using Draw = HRESULT (IDisplayImage::*)(HDC, const RECT*);
    HRESULT measure(Measure size, int* width, int* height);
    HRESULT paint(Measure size, Draw drawing, HDC dc, const RECT* bounds);
    // The one part with a picture when only one has one, else null.
    IDisplayImage* single_Part(bool& both);

    bool sideBySide_;
};

HRESULT create_PicturePair(IDisplayImage* first, IDisplayImage* second, bool sideBySide, IDisplayImage** out);
