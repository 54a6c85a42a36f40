// The chart shown as a picture: its picture face (a picture as tall as the screen, drawn fitted into a
// rectangle), its thumbnail for the shell, its copy on the clipboard and its metafiles.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/extractimage.h"
#include "platform/com/picture.h"
#include "platform/gdi/IDisplayImage.h"

struct IProgressSrc;

namespace TavGraph {

class CGraphTree;

// The chart's picture face. The owner (the chart's object, may be null) is held for the face's life.
class CChartPicture final : public com::ComObject<IDisplayImage> {
public:
    CChartPicture(CGraphTree& chart, IUnknown* owner);

    // S_OK when the chart is laid out, else E_FAIL.
    HRESULT is_Empty() override;
    // The chart's display name (text 4096).
    HRESULT get_Path(BSTR* path) override;
    // The configuration file's path.
    HRESULT get_FileName(BSTR* name) override;
    // As tall as the screen, as wide as the chart's aspect gives.
    HRESULT get_Size(int* width, int* height) override;
    HRESULT get_Rows(void** rows) override;
    // The whole chart at the scale that fits the rectangle, at its own drawn coordinates.
    HRESULT draw(HDC dc, const RECT* bounds) override;
    // The size divided by 8.
    HRESULT get_Dimensions(int* width, int* height) override;
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return draw(dc, bounds); }
    // Lays the chart out again from its start person.
    HRESULT release_Image() override;

    // The size of a chart of w × h for a screen of the height.
    static SIZE size_For(SIZE chart, int screenHeight);
    // The scale (numerator, over the chart width) that fits a w × h chart into a W × H rectangle.
    static LONG fit_Numerator(SIZE chart, SIZE rect);

private:
    CGraphTree& chart_;
    com::ComPtr<IUnknown> owner_;
};

// The chart's thumbnail for the shell: rendered anti-aliased at the fitted requested size, then centred on a
// button-face background.
class CChartThumbnail final : public com::ComObject<IExtractImage> {
public:
    CChartThumbnail(CGraphTree& chart, IUnknown* owner, IProgressSrc* progress);
    HRESULT GetLocation(LPWSTR path, DWORD length, DWORD* priority, const SIZE* size, DWORD depth,
                        DWORD* flags) override;
    HRESULT Extract(HBITMAP* bitmap) override;

    // A w × h picture fitted into the requested size, keeping its aspect.
    static SIZE fit(SIZE picture, SIZE box);

private:
    CGraphTree& chart_;
    com::ComPtr<IUnknown> owner_;
    com::ComPtr<IProgressSrc> progress_;
    com::ComPtr<IDisplayImage> image_;
    SIZE size_{256, 256};
};

// The chart on the clipboard as an enhanced metafile, fitted into the metafile's largest size; the message
// text 4480 tells the user. False without a layout.
HRESULT copy_Picture(CGraphTree& chart, IProgressSrc* progress);
// The chart as a metafile: format 3 (an old metafile picture block) or 14 (an enhanced metafile handle);
// E_FAIL for another format or when none was made.
HRESULT get_Metafile(CGraphTree& chart, void** handle, int format, IProgressSrc* progress);
// The enhanced metafile as a picture object.
HRESULT create_EmfPicture(CGraphTree& chart, IPicture** out, IProgressSrc* progress);

}  // namespace TavGraph
