// The text object of a box design: a text (several lines with line breaks) in a font, size, angle and
// colour, optionally with a drop shadow and an outline. Its size follows the pane's unit; it measures itself
// with a screen font and draws through the device's styled text.
#pragma once

#include <string>

#include "TavNode/objects/ObjectSupport.h"
#include "model/IBoxDesign.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IGraphHitTest.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IStyledText.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace node {

class CTextField final : public com::ComObject<IDrawable, IGraphHitTest, IGeometry, IClassInfo, ICloneable,
                                               IConfigurable, IObjectInfo, IIconSource, IStringable> {
public:
    CTextField() = default;
    ~CTextField() override;

    // The designers' operations: each measures the field again. False for a null text or a size below 1 %.
    bool set_Text(const char16_t* text);
    bool set_SizePercent(int percent);

    const std::u16string& get_Text() const { return v_.text; }
    const std::u16string& get_FontFace() const { return v_.fontFace; }
    int get_FontSize() const { return v_.fontSize; }
    int get_FontOrientation() const { return v_.orientation; }
    COLORREF get_FontColor() const { return v_.fontColor; }
    bool has_Renderer() const { return renderer_ != nullptr; }

    // IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown** out) override;

    // IDrawable: draws into the device rectangle of its box (the clip box is not used).
    bool draw_Into(ICanvasDevice* device, const CanvasRect* clip) override;
    HRESULT get_ClassText(const char16_t** text) override;

    // IGraphHitTest
    HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) override;
    HRESULT get_Selected(REFIID iid, void** out) override { return QueryInterface(iid, out); }

    // IGeometry: the measured box, placed by move_To.
    bool is_Valid() override { return true; }
    HRESULT get_Extent(CanvasRect* rect) override;
    HRESULT lay_Out(LONG unit) override;
    HRESULT move_To(POINT point) override;
    HRESULT get_Bounds(CanvasRect* rect) override;
    HRESULT set_Scale(int numerator, int denominator) override;
    HRESULT set_Zoom(int x, int y) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &CLSID_TextField; }

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IConfigurable: the keys under "CTextField"; Configure opens the text format dialog and answers true
    // also when it is cancelled.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IObjectInfo: a picture of the field for IDisplayImage.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource: no icon handle; the number is the hash of the font face.
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override { return get_ClassText(text); }

private:
    // Measures the text with a screen font at the unit's size and turns the box by the angle; false when the
    // font cannot be made (the box then stays).
    bool measure_Text();
    // The font height in logical units.
    int font_Height() const;

    // Everything a copy takes.
    struct Values {
        COLORREF fontColor = 0;
        COLORREF outlineColor = 0xE0E0E0;
        COLORREF shadowColor = 0xC0C0C0;
        bool hasShadow = false;
        bool hasOutline = false;
        bool hasOutlineInFront = false;
        int unit = 0;
        int fontSize = 205;  // 5 % of the unit, in 1/4096 of it
        int orientation = 0;
        POINT offset{0, 0};
        int scaleNumerator = 1;
        int scaleDenominator = 1;
        Box box{0, 0, 0, 0};
        std::u16string fontFace = u"Arial";
        std::u16string text = u"Beispiel";
    };

    Values v_;
    com::ComPtr<IStyledText> renderer_;
    GUID rendererClass_{};
    std::u16string name_;
};

// A measured box turned by the angle (degrees) about its top-left corner: the smallest box that holds the
// four turned corners, each truncated toward zero.
Box turn_Box(const Box& box, int degrees);

}  // namespace node
