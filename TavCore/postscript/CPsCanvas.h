// The PostScript surface: drawing operations written as PostScript Level 2 text with the program's own
// prolog, text through Type 3 fonts embedded in front of the body and pictures as JPEG in base-85. The
// concrete surfaces (EPS, documents) write their headers and use the writers below; a screen context only
// measures text.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/canvas/CWndCanvas.h"
#include "TavCore/postscript/PsWriter.h"

struct IImage;

namespace TavGraph {

class CPsFont;

class CPsCanvas : public CWndCanvas {
public:
    // A font name holds at most this many characters; further ones go into further fonts of the name.
    static constexpr int kCodesPerFont = 256;

    CPsCanvas(FILE* output, const CanvasRect& page);
    ~CPsCanvas() override;

    bool SelectFont(int index) override;
    bool SelectPen(int index) override;
    bool SelectBrush(int index) override;
    bool StartPage(int page) override;
    bool EndPage() override;
    bool ResetTransform() override;
    bool SetRotation(float cosine, float sine) override;
    bool SetTransform(const XFORM* transform) override;
    bool DrawPicture(IUnknown* object, const CanvasRect* rect) override;
    bool DrawImage(IUnknown* object, const CanvasRect* rect) override;
    bool DrawImageData(CImage* image, const CanvasRect* rect) override;
    bool DrawBits(BYTE* const* rows, int width, int rowCount, const CanvasRect* rect) override;
    // The device whose styled texts draw through this surface's operations, outlines included.
    ICanvasDevice* CreateDevice(bool owns) override;
    bool TextOut(const char16_t* text, int count, const CanvasRect* rect) override;
    bool DrawText(const char16_t* text, int count, const CanvasRect* rect) override;
    void InvertRect(const CanvasRect*) override {}
    void EraseRect(const CanvasRect* rect) override;
    void FillRectColor(COLORREF color, const CanvasRect* rect) override;
    void MoveTo(const POINT* point) override;
    void LineTo(const POINT* point) override;
    void DrawArc(const CanvasRect* bounds, const POINT* start, const POINT* end) override;
    void DrawAngleArc(const POINT* centre, int radius, float start, float sweep) override;
    void DrawFrame(const CanvasRect* rect) override;
    void FillRect(const CanvasRect* rect) override;
    void FillShadow(const CanvasRect* rect) override;
    void DrawBezier(const POINT* points, int count) override;
    void DrawPolygon(const POINT* points, int count) override;
    void DrawPolyline(const POINT* points, int count) override;
    void DrawPolyPolygon(const POINT* points, const int* counts, int polygons) override;
    void DrawPolyPolyline(const POINT* points, const int* counts, int lines) override;
    void DrawLineH(const POINT* a, const POINT* b) override;
    void DrawElbowH(const POINT* a, const POINT* b) override;
    void DrawDoubleElbowH(const POINT* a, const POINT* b) override;
    void DrawCurveH(const POINT* a, const POINT* b) override;
    void DrawDoubleCurveH(const POINT* a, const POINT* b) override;
    void DrawLineV(const POINT* a, const POINT* b) override;
    void DrawElbowV(const POINT* a, const POINT* b) override;
    void DrawDoubleElbowV(const POINT* a, const POINT* b) override;
    void DrawCurveV(const POINT* a, const POINT* b) override;
    void DrawDoubleCurveV(const POINT* a, const POINT* b) override;
    void DrawCornerH(const POINT* a, const POINT* b) override;
    void DrawCurvedCornerH(const POINT* a, const POINT* b) override;
    void DrawCornerV(const POINT* a, const POINT* b) override;
    void DrawCurvedCornerV(const POINT* a, const POINT* b) override;
    void DrawRectangle(const CanvasRect* rect) override;
    void DrawRoundRect(const CanvasRect* rect) override;
    void DrawEllipse(const CanvasRect* rect) override;
    void DrawWave(const CanvasRect* rect) override;
    void DrawConcave(const CanvasRect* rect) override;
    bool IsPrinter() override { return true; }
    bool IsColor() override { return true; }
    bool IsDraft() override { return false; }
    bool UseColor(bool monochrome) override { return !monochrome; }
    int NewFont(const char16_t* face, int height, int style, COLORREF color, int orientation) override;

    // The text's lines as outlines, in no colour of their own.
    void DrawOutlinedText(const char16_t* text, int count, const CanvasRect* rect);

    // True while every write, the body buffering and the closing of the output succeeded.
    bool succeeded() const { return out_.ok() && !failed_; }
    int page_Number() const { return page_; }
    const std::vector<std::string>& document_Fonts() const { return documentFonts_; }

    // Header writers of the concrete surfaces.
    void write_Prolog();
    void write_Creator(const char16_t* title);
    void write_BoundingBox(const CanvasRect& box);
    void write_Trailer();
    // The body goes to a temporary file until finish_Body puts the fonts and then the body into the output.
    bool begin_Body();
    bool finish_Body();

protected:
    CPsWriter& out() { return out_; }
    void set_PageRect(const CanvasRect& page) { page_Rect_ = page; }
    const CanvasRect& page_Rect() const { return page_Rect_; }
    const CanvasRect& bounding_Box() const { return box_; }
    // The output stream was not opened: the document fails.
    void mark_Failed() { failed_ = true; }
    // Closes an open transform's gsave.
    void end_Transform();

    // Primitive writers.
    bool write_Point(LONG x, LONG y);
    bool write_Color(COLORREF color);
    bool write_Arc(const CanvasRect& bounds, const POINT& start, const POINT& end);

private:
    struct FontRecord {
        std::string name;
        std::map<char16_t, int> codes;
        std::vector<char16_t> characters;  // in code order
        CPsFont* font = nullptr;
        int index = -1;
        int height = 0;
    };
    // One run of a text's codes in one of the record's fonts.
    struct Run {
        int font = 0;
        std::string hex;
    };
    enum class Paint { filled, outline };

    LONG flip(LONG y) const;
    const CPsFont* ps_Font() const;
    void select_PsFont(const std::string& name, int height);
    void add_DocumentFont(const std::string& name);
    static std::string sub_FontName(const std::string& name, int k);
    std::vector<Run> runs_Of(std::u16string_view text);
    void write_String(const std::vector<Run>& runs, Paint paint);
    void write_Text(std::u16string_view text, const CanvasRect& rect);
    void write_TextLines(std::u16string_view text, const CanvasRect& rect, Paint paint);
    void write_UsedFonts();
    // The picture placed in the rectangle with its top-left pixel at the top-left corner; save writes the
    // picture as a JPEG file to the path it is given.
    bool write_Picture(const CanvasRect& rect, int width, int height,
                       const std::function<bool(const char16_t* path)>& save);
    void write_Path(std::initializer_list<POINT> points);
    void write_Curve(const POINT& a, const POINT& c1, const POINT& c2, const POINT& b);
    void write_RectPath(const CanvasRect& r);
    void write_Shadowed(const CanvasRect& r, const char* shape, int size);
    void reapply_State();

    CPsWriter out_;
    std::u16string bodyPath_;
    FILE* final_ = nullptr;
    CanvasRect page_Rect_;
    CanvasRect box_;
    int page_ = 0;
    std::vector<std::string> documentFonts_;
    std::map<std::string, FontRecord> fonts_;
    FontRecord* current_ = nullptr;
    std::string fontLine_;
    std::string penLine_;
    bool transformed_ = false;
    bool failed_ = false;
};

}  // namespace TavGraph
