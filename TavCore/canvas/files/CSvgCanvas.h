// Writes a drawing as an SVG document through the XML writer's SAX events into a folder storage; pictures go
// as JPEG files to its "images" storage. The window surface on the screen measures text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/canvas/CWndCanvas.h"
#include "platform/com/ComPtr.h"
#include "platform/xml/sax.h"

struct IStorage;
struct IStream;
namespace xml {
class CSaxAttributes;
}

namespace TavGraph {

class CSvgCanvas final : public CWndCanvas {
public:
    // The document at the path over the extent; it is complete when the surface is destroyed.
    CSvgCanvas(const char16_t* path, const CanvasRect& extent);
    // Into a caller's content handler; pictures go to the storage.
    CSvgCanvas(IStorage* storage, ISAXContentHandler* handler, const CanvasRect& extent);
    ~CSvgCanvas() override;

    void set_ContentHandler(ISAXContentHandler* handler);
    bool open_Output(const char16_t* path);
    bool set_OutputStream(IStream* stream);
    void set_FolderStorage(IStorage* storage);
    void begin_Document(const CanvasRect& extent);
    void finish_Document();
    // Ends the document; false when none was open or the writer could not write it out.
    bool finish();
    bool set_Encoding(const char16_t* encoding);
    void start_Element(const char16_t* name, bool clearAttributes = true);
    void end_Element();
    void write_Characters(const char16_t* text, int count);

    // A transform puts what follows into a group with that matrix; the reset ends the group. The screen
    // context that measures texts keeps no transform.
    bool SetAdvancedMode(bool) override { return true; }
    int SetGraphicsMode(int mode) override { return mode; }
    bool ResetTransform() override;
    bool SetRotation(float cosine, float sine) override;
    bool SetTransform(const XFORM* transform) override;

    bool TextOut(const char16_t* text, int count, const CanvasRect* rect) override;
    bool DrawText(const char16_t* text, int count, const CanvasRect* rect) override;
    // The lines where the GDI surface puts them, each a "text" element as TextOut writes it.
    void DrawTabbedText(const char16_t* text, int count, const CanvasRect* rect) override;
    void DrawRectangle(const CanvasRect* rect) override;
    void DrawRoundRect(const CanvasRect* rect) override;
    void DrawEllipse(const CanvasRect* rect) override;
    void DrawWave(const CanvasRect* rect) override;
    void DrawConcave(const CanvasRect* rect) override;
    void DrawFrame(const CanvasRect* rect) override;
    void FillRectColor(COLORREF color, const CanvasRect* rect) override;
    void FillRect(const CanvasRect* rect) override;
    void FillShadow(const CanvasRect* rect) override;
    void EraseRect(const CanvasRect* rect) override;
    void MoveTo(const POINT* point) override;
    void LineTo(const POINT* point) override;
    void DrawArc(const CanvasRect* bounds, const POINT* start, const POINT* end) override;
    void DrawAngleArc(const POINT* centre, int radius, float start, float sweep) override;
    void DrawBezier(const POINT* points, int count) override;
    void DrawPolygon(const POINT* points, int count) override;
    void DrawPolyline(const POINT* points, int count) override;
    void DrawPolyPolygon(const POINT* points, const int* counts, int polygons) override;
    void DrawPolyPolyline(const POINT* points, const int* counts, int lines) override;
    void DrawLineH(const POINT* a, const POINT* b) override;
    void DrawLineV(const POINT* a, const POINT* b) override;
    void DrawRadialArc(const POINT* a, const CanvasVector* da, const POINT* b,
                       const CanvasVector* db) override;
    void DrawHighlight(const CanvasRect* rect) override;
    void InvertRect(const CanvasRect*) override {}
    bool DrawImageData(CImage* image, const CanvasRect* rect) override;
    bool DrawBits(BYTE* const*, int, int, const CanvasRect*) override { return false; }

    // The colour as "#RRGGBB".
    static std::u16string color_Text(COLORREF color);

private:
    // A "text" element of the font's attributes holding the text.
    void write_TextElement(const CFontDesc* font, std::u16string_view text);
    void attribute(const char16_t* name, const std::u16string& value);
    void attribute(const char16_t* name, long long value);
    // fill and stroke of the current brush and pen (or "none").
    void paint_Attributes(bool filled);
    std::u16string shadow_Fill();
    void element(const char16_t* name);
    // Ends the open transform group and what was left open inside it.
    void end_Transform();
    void path(const std::u16string& d, bool filled);
    // Writes the shape once offset in the shadow's fill when the surface has a shadow, then in its own paint.
    void shadow_Then(const CanvasRect& rect, const std::function<void(const CanvasRect&)>& shape);
    bool write_Picture(CImage* image, std::u16string& name);

    com::ComPtr<ISAXContentHandler> handler_;
    com::ComPtr<IUnknown> writer_;
    com::ComPtr<IStorage> folder_;
    com::ComPtr<IStorage> images_;
    com::ComPtr<xml::CSaxAttributes> attributes_;
    std::vector<std::u16string> elements_;
    int imageCounter_ = 0;
    int shadowBrush_ = -1;
    POINT position_{0, 0};
    // The depth of the elements outside the open transform group; 0 without one.
    std::size_t transformDepth_ = 0;
    bool open_ = false;
};

}  // namespace TavGraph
