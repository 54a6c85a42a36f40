/*
 * Measures, places, draws and stores a styled text. The font size is a share of the unit that
 * lay_Out hands in; measure_Text turns text, font, unit and angle into the box, and get_Bounds
 * maps that box by scale and offset to where draw_Into paints it. Drawing goes through a renderer
 * obtained from the device and kept between calls, while the values that a copy or the settings
 * need sit together in v_. Before lay_Out the unit is 0, and a font height of 0 makes GDI choose a
 * default height.
 */
#include "TavNode/objects/CTextField.h"

#include <algorithm>
#include <cmath>

#include "TavCommon/settings/IProperties.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/module/NodeModule.h"
#include "TavNode/objects/ObjectDialogs.h"
#include "TavNode/pane/CPanePicture.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/scopes.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace node {

namespace {

constexpr UINT kTextFieldName = 4157;
constexpr UINT kMissingText = 4096;
// 3.1415 / 180: 90 degrees come out slightly less than a right angle.
constexpr double kRadiansPerDegree = 0.01745277777777778;

HRESULT make_TextFieldPrototype(IUnknown** out) {
    return hand_Out<CTextField>(IID_IUnknown, reinterpret_cast<void**>(out));
}

// The designers' text field: a new one with the text and the size.
HRESULT make_TextField(IDrawable** out, const char16_t* text, int sizePercent) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<CTextField> field;
    // Running out of memory becomes an error code here, so no bad_alloc leaves through the
    // function pointer in the registration.
    try {
        field = com::make_object<CTextField>();
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // A null text or a percentage below 1 is refused and leaves the default value in place; the
    // caller still gets a field.
    field->set_Text(text);
    field->set_SizePercent(sizePercent);
    return field->QueryInterface(IID_PPV_ARGS(out));
}

const DesignClassRegistration kTextFieldRegistration{DesignCategory::object, CLSID_TextField,
                                                     &make_TextFieldPrototype};
const DesignObjectMakersRegistration kTextFieldMakers{{.text_Field = &make_TextField}};

LONG truncated(double value) {
    return static_cast<LONG>(std::trunc(value));
}

}  // namespace

// With the box at (10, 20) sized 100 x 50 and 90 degrees, the top right corner goes to (10, 119)
// and the bottom left to (-39, 20). The result is at (-39, 20) and 49 x 99 large: the angle just
// short of a right angle gives 119.99 and -39.99, and truncation drops the fractions.
Box turn_Box(const Box& box, int degrees) {
    const double angle = degrees * kRadiansPerDegree;
    const double c = std::cos(angle), s = std::sin(angle);
    const POINT origin{box.x, box.y};
    const POINT along{truncated(box.x + box.width * c), truncated(box.y + box.width * s)};
    const POINT down{truncated(box.x - box.height * s), truncated(box.y + box.height * c)};
    // The fourth corner is the sum of the two turned edges, so it fits the truncated corners
    // exactly and is not rounded a second time.
    const POINT far{along.x + down.x - origin.x, along.y + down.y - origin.y};
    const LONG left = std::min({origin.x, along.x, down.x, far.x});
    const LONG top = std::min({origin.y, along.y, down.y, far.y});
    const LONG right = std::max({origin.x, along.x, down.x, far.x});
    const LONG bottom = std::max({origin.y, along.y, down.y, far.y});
    return Box{left, top, right - left, bottom - top};
}

CTextField::~CTextField() {
    // get_Parent looks the parent up by this same pointer, so the link has to go together with the
    // object.
    forget_Parent(get_Unknown());
}

int CTextField::font_Height() const {
    // The size counts in 1/4096 of the unit, and MulDiv rounds to the nearest whole number: unit
    // 1000 with size 205 gives 50.
    return MulDiv(v_.unit, v_.fontSize, 4096);
}

bool CTextField::measure_Text() {
    // The angle is not put into the font: the text is measured lying flat, and turn_Box turns the
    // result. Zeroed fields leave weight, width and character set to GDI's defaults and end the
    // face name with a null.
    LOGFONTW description{};
    description.lfHeight = font_Height();
    // The description holds 31 characters of the face name and its terminator.
    const std::size_t length = std::min<std::size_t>(v_.fontFace.size(), LF_FACESIZE - 1);
    std::copy_n(v_.fontFace.begin(), length, description.lfFaceName);
    CGdiObject<HFONT> font(CreateFontIndirectW(&description));
    if (!font) return false;
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    RECT extent{0, 0, 0, 0};
    {
        // The inner scope ends the selection before the screen DC is released and before the font
        // is deleted, since GDI does not delete a font that is still selected.
        CSelectObject selected(screen, font.get());
        // DT_CALCRECT draws nothing and only sets extent to the size the text needs.
        DrawTextW(screen, v_.text.c_str(), -1, &extent, DT_CALCRECT | DT_NOCLIP);
    }
    ReleaseDC(nullptr, screen);
    const Box measured{v_.box.x, v_.box.y, extent.right - extent.left, extent.bottom - extent.top};
    v_.box = v_.orientation == 0 ? measured : turn_Box(measured, v_.orientation);
    return true;
}

bool CTextField::set_Text(const char16_t* text) {
    if (!text) return false;
    v_.text = text;
    return measure_Text();
}

bool CTextField::set_SizePercent(int percent) {
    if (percent < 1) return false;
    // 5 percent becomes 204.8 and is rounded to 205, the default size. Configure's way back gives
    // 5.004, thus 5 again, so whole percentages survive the round trip.
    v_.fontSize = MulDiv(percent, 4096, 100);
    return measure_Text();
}

HRESULT CTextField::get_Parent(IUnknown** out) {
    return parent_Of(get_Unknown(), out);
}

HRESULT CTextField::get_Members(IUnknown** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

bool CTextField::draw_Into(ICanvasDevice* device, const CanvasRect*) {
    if (!device) return false;
    // A renderer belongs to one kind of device: another kind makes its own.
    com::ComPtr<IClassInfo> deviceClass;
    device->QueryInterface(IID_PPV_ARGS(&deviceClass));
    const GUID* classId = deviceClass ? deviceClass->get_ClassId() : nullptr;
    // A device that names no class keeps the present renderer, as there is nothing to compare.
    if (renderer_ && classId && *classId != rendererClass_) renderer_ = nullptr;
    if (!renderer_) {
        // Attach takes over the reference that new_Text returns without adding another.
        renderer_.Attach(device->new_Text());
        if (!renderer_) return false;
        rendererClass_ = classId ? *classId : GUID{};
        // Text and style are handed over only when a renderer is made. load_Settings and Configure
        // therefore drop the old one, and the next draw arrives here with the new values.
        renderer_->set_Text(v_.text.c_str());
        StyledTextSettings style;
        style.face = v_.fontFace;
        style.textColor = v_.fontColor;
        style.orientation = v_.orientation;
        style.shadow = v_.hasShadow;
        style.shadowColor = v_.shadowColor;
        style.outline = v_.hasOutline;
        style.fillFirst = v_.hasOutlineInFront;
        style.outlineColor = v_.outlineColor;
        renderer_->set_Style(&style);
    }
    // Catches a field that has no measured box yet. A failure is not reported here; drawing goes
    // on with the box as it stands.
    if (v_.box.width == 0 || v_.box.height == 0) measure_Text();
    // The size is sent on each draw, so a new unit or scale needs no new renderer. The font takes
    // the same scale as the box: height 50 at scale 1/2 is drawn with 25.
    renderer_->set_Size(MulDiv(font_Height(), v_.scaleNumerator, v_.scaleDenominator));
    Box bounds{};
    get_Bounds(&bounds);
    return SUCCEEDED(renderer_->draw(device, &bounds));
}

HRESULT CTextField::get_ClassText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = get_ClassName();
    return S_OK;
}

HRESULT CTextField::hit_Test(POINT point, const CanvasRect*, int, REFIID iid, void** out) {
    Box bounds{};
    get_Bounds(&bounds);
    // The point is compared with the mapped box, so it must be in device coordinates. For a
    // slanted text the blank corners of the enclosing box count as hits too.
    if (!contains(bounds, point)) {
        if (out) *out = nullptr;
        return E_FAIL;
    }
    return QueryInterface(iid, out);
}

HRESULT CTextField::get_Extent(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    // Measures on first use. The box returned is the one before scale and offset, unlike that of
    // get_Bounds.
    if (v_.box.height == 0 && !measure_Text()) return E_FAIL;
    *rect = v_.box;
    return S_OK;
}

HRESULT CTextField::lay_Out(LONG unit) {
    // The unit is kept even if measuring fails, so a later measurement uses it.
    v_.unit = unit;
    return answer(measure_Text());
}

HRESULT CTextField::move_To(POINT point) {
    v_.box.x = point.x;
    v_.box.y = point.y;
    return S_OK;
}

HRESULT CTextField::get_Bounds(CanvasRect* rect) {
    // The mapping is worked out anew on each call and v_.box stays unscaled; that is why set_Scale
    // and set_Zoom only store their values. Nothing is measured here.
    if (!rect) return E_POINTER;
    *rect = map_Box(v_.box, v_.scaleNumerator, v_.scaleDenominator, v_.offset);
    return S_OK;
}

HRESULT CTextField::set_Scale(int numerator, int denominator) {
    v_.scaleNumerator = numerator;
    v_.scaleDenominator = denominator;
    return S_OK;
}

HRESULT CTextField::set_Zoom(int x, int y) {
    v_.offset = POINT{x, y};
    return S_OK;
}

const char16_t* CTextField::get_ClassName() {
    // The pointer returned is into name_ and holds until the next call.
    name_ = text::format(u"%s (%s)", load_String(kTextFieldName), v_.text.c_str());
    return name_.c_str();
}

HRESULT CTextField::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<CTextField> copy;
    try {
        copy = com::make_object<CTextField>();
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // Takes over the measured box, scale and offset along with the text and style. The renderer
    // stays behind, so the copy gets its own on its first draw.
    copy->v_ = v_;
    return copy->QueryInterface(iid, out);
}

HRESULT CTextField::new_Object(REFIID iid, void** out) {
    return hand_Out<CTextField>(iid, out);
}

bool CTextField::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CTextField");
    // A read text lives until the store's next read.
    const char16_t* read = nullptr;
    store->read_String(u"FontFace", &read, u"Arial");
    // Copied at once, because the read of "Text" below ends the life of this string.
    v_.fontFace = read ? read : u"Arial";
    const char16_t* missingText = load_String(kMissingText);
    store->read_String(u"Text", &read, missingText);
    v_.text = read ? read : u"";
    int value = 0;
    store->read_Int(u"FontSize", &v_.fontSize, 205);
    store->read_Int(u"FontOrientation", &v_.orientation, 0);
    store->read_Int(u"FontColor", &value, 0);
    v_.fontColor = static_cast<COLORREF>(value);
    store->read_Int(u"ShadowColor", &value, 0xC0C0C0);
    v_.shadowColor = static_cast<COLORREF>(value);
    store->read_Int(u"OutlineColor", &value, 0xE0E0E0);
    v_.outlineColor = static_cast<COLORREF>(value);
    store->read_Bool(u"HasOutline", &v_.hasOutline, false);
    store->read_Bool(u"HasOutlineInFront", &v_.hasOutlineInFront, false);
    store->read_Bool(u"HasShadow", &v_.hasShadow, false);
    // The next draw makes a renderer with the loaded values. The box is not measured here; lay_Out
    // does that.
    renderer_ = nullptr;
    return store->pop_Section();
}

bool CTextField::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CTextField");
    store->write_String(u"FontFace", v_.fontFace.c_str());
    store->write_String(u"Text", v_.text.c_str());
    store->write_Int(u"FontSize", v_.fontSize);
    store->write_Int(u"FontOrientation", v_.orientation);
    store->write_Int(u"FontColor", static_cast<int>(v_.fontColor));
    store->write_Int(u"ShadowColor", static_cast<int>(v_.shadowColor));
    // The flags are written as the numbers 1 and 0, while load_Settings reads the same keys with
    // read_Bool.
    store->write_Int(u"HasShadow", v_.hasShadow ? 1 : 0);
    store->write_Int(u"OutlineColor", static_cast<int>(v_.outlineColor));
    store->write_Int(u"HasOutline", v_.hasOutline ? 1 : 0);
    store->write_Int(u"HasOutlineInFront", v_.hasOutlineInFront ? 1 : 0);
    return store->pop_Section();
}

bool CTextField::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    // The dialog edits this copy, and only OK brings the values back into the field. The context
    // has to be zero or an IUnknown pointer, since it is cast to one below.
    TextFieldValues values;
    values.fontFace = v_.fontFace;
    values.text = v_.text;
    // The dialog shows whole percentages, so OK also rounds a size in between: 100 is shown as 2
    // and comes back as 82.
    values.percent = static_cast<unsigned>(MulDiv(v_.fontSize, 100, 4096));
    values.shadow = v_.hasShadow ? 1 : 0;
    values.fontColor = v_.fontColor;
    values.shadowColor = v_.shadowColor;
    values.outlineColor = v_.outlineColor;
    values.outlineInFront = v_.hasOutlineInFront ? 1 : 0;
    values.outline = v_.hasOutline ? 1 : 0;
    values.orientation = v_.orientation;
    if (run_ObjectDialog(object_Dialogs().text_Field, values, reinterpret_cast<IUnknown*>(context), owner) ==
        kDialogOK) {
        v_.fontFace = values.fontFace;
        v_.text = values.text;
        v_.fontSize = MulDiv(static_cast<int>(values.percent), 4096, 100);
        v_.hasShadow = values.shadow != 0;
        v_.fontColor = values.fontColor;
        v_.shadowColor = values.shadowColor;
        v_.outlineColor = values.outlineColor;
        v_.hasOutlineInFront = values.outlineInFront != 0;
        v_.hasOutline = values.outline != 0;
        v_.orientation = values.orientation;
        renderer_ = nullptr;
    }
    return true;
}

HRESULT CTextField::query_Object(REFIID iid, void** out) {
    // Lists show the text as a small picture of the field.
    if (iid == IID_IDisplayImage) {
        if (!out) return E_POINTER;
        *out = nullptr;
        Box box{};
        // Measures the field if it has no height yet; if that fails, the box passed on is still
        // all zero.
        get_Extent(&box);
        return create_PanePicture(reinterpret_cast<IDisplayImage**>(out), this, box);
    }
    return QueryInterface(iid, out);
}

HRESULT CTextField::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTextFieldName);
    // Points straight into the field's text, so it holds only until the text changes.
    if (text) *text = v_.text.c_str();
    return S_OK;
}

HRESULT CTextField::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return E_FAIL;
}

HRESULT CTextField::get_Icon(HICON* icon) {
    if (icon) *icon = nullptr;
    return E_FAIL;
}

HRESULT CTextField::get_IconId(LONG* id) {
    // Fields with the same font face get the same number, whatever their text or size.
    if (!id) return E_POINTER;
    *id = hash_Text(v_.fontFace.c_str());
    return S_OK;
}

}  // namespace node
