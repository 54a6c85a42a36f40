// The descriptions a surface keeps in its font, pen and brush tables, their cache order and XML lines, the
// GDI objects made from them and the shadow-size setting.
#pragma once

#include <string>

#include "platform/gdi/gdi_types.h"

struct IProperties;

namespace TavGraph {

class CPenDesc {
public:
    virtual ~CPenDesc() = default;
    // False for a negative width.
    virtual bool set(int width, COLORREF color, int style);
    virtual std::u16string& write_Xml(std::u16string& out) const;
    int width = 0;
    int style = 0;
    COLORREF color = 0;
};

class CBrushDesc {
public:
    virtual ~CBrushDesc() = default;
    virtual bool set(COLORREF color);
    virtual std::u16string& write_Xml(std::u16string& out) const;
    COLORREF color = 0;
};

class CFontDesc {
public:
    virtual ~CFontDesc() = default;
    virtual bool release() { return true; }
    // A null face is empty, a height below 1 is 1.
    virtual bool set(const char16_t* face, int height, int style, COLORREF color, int orientation);
    virtual std::u16string& write_Xml(std::u16string& out) const;
    std::u16string face;
    int height = 1;
    int style = 0;
    int orientation = 0;
    COLORREF color = 0;
};

// The cache orders: fonts by height, style, colour, orientation, then face (case-sensitive); pens by colour,
// style, width; brushes by colour.
struct FontOrder {
    bool operator()(const CFontDesc* a, const CFontDesc* b) const;
};
struct PenOrder {
    bool operator()(const CPenDesc* a, const CPenDesc* b) const;
};
struct BrushOrder {
    bool operator()(const CBrushDesc* a, const CBrushDesc* b) const;
};

// A GDI font with the metrics the surfaces lay text out by.
class CWinFont : public CFontDesc {
public:
    ~CWinFont() override;
    bool release() override;
    bool Create(const char16_t* face, int height, int style, COLORREF color, int orientation);
    HFONT handle() const { return font_; }
    int descent() const { return descent_; }
    // The step from one line's origin to the next.
    POINT line_Step() const { return step_; }
    // Where multi-line text starts in a rectangle: orientation 900 bottom-left, -900 top-right, else
    // top-left.
    POINT origin_Of(LONG x, LONG y, LONG width, LONG height) const;

private:
    HFONT font_ = nullptr;
    int descent_ = 0;
    POINT step_{0, 0};
};

class CWinPen final : public CPenDesc {
public:
    ~CWinPen() override;
    bool Create(int width, COLORREF color, int style);
    HPEN handle() const { return pen_; }

private:
    HPEN pen_ = nullptr;
};

class CWinBrush final : public CBrushDesc {
public:
    ~CWinBrush() override;
    bool Create(COLORREF color);
    HBRUSH handle() const { return brush_; }

private:
    HBRUSH brush_ = nullptr;
};

// The shadow size of a chart's settings: default 20; read from the key "SchattenGröße" of the store it is
// given, 0 when the key is missing or no number.
class CShadowSize {
public:
    int value = 20;
    bool read(IProperties* store);
    bool write(IProperties* store) const;
};

// The character set of the first font the system reports for a face (DEFAULT_CHARSET when none).
BYTE charset_Of(const char16_t* face);

}  // namespace TavGraph
