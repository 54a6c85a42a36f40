/*
 * Fills a rectangle with one colour and lets that colour be stored, copied and chosen in a dialog.
 * The rectangle comes from the owner given to set_Owner, cut to the clip box, or from the clip box
 * alone when there is no owner. The colour is set by the constructor, load_Settings or a confirmed
 * Configure, and the next draw_Into uses it directly.
 */
#include "TavNode/objects/CSolidBackground.h"

#include "TavCommon/settings/IProperties.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/module/NodeModule.h"
#include "TavNode/objects/ObjectDialogs.h"
#include "platform/text/format.h"

namespace node {

namespace {

constexpr UINT kSolidBackgroundCaption = 4545;
constexpr UINT kColorText = 4543;
// Three different starting colours: the registered prototype gets this one, new_Object gives pure
// white, and load_Settings passes the light grey to read_Int as the default.
constexpr COLORREF kPrototypeColor = 0xFEFEFE;
constexpr COLORREF kNewColor = 0xFFFFFF;
constexpr COLORREF kMissingColor = 0xE0E0E0;

HRESULT make_SolidBackgroundPrototype(IUnknown** out) {
    return hand_Out<CSolidBackground>(IID_IUnknown, reinterpret_cast<void**>(out), kPrototypeColor);
}

const DesignClassRegistration kSolidBackgroundRegistration{DesignCategory::background, CLSID_SolidBackground,
                                                           &make_SolidBackgroundPrototype};

}  // namespace

bool CSolidBackground::set_Owner(IGeometry* owner) {
    // Only the bare pointer is kept, with no reference taken, so the owner has to outlive its use
    // in draw_Into or be replaced first. Null clears it, although the answer is then false.
    owner_ = owner;
    return owner != nullptr;
}

HRESULT CSolidBackground::get_Parent(IUnknown** out) {
    return parent_Of(get_Unknown(), out);
}

HRESULT CSolidBackground::get_Members(IUnknown** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

bool CSolidBackground::draw_Into(ICanvasDevice* device, const CanvasRect* clip) {
    if (!device) return false;
    Box fill{};
    if (owner_) {
        Box bounds{};
        if (FAILED(owner_->get_Bounds(&bounds))) return false;
        fill = clip ? intersect(bounds, *clip) : bounds;
        // An owner outside the clip box leaves nothing to fill (no stray corner pixel).
        if (is_EmptyBox(fill)) return false;
        // Widening comes after the clipping and the empty test: an owner of 100 x 50 wholly inside
        // the clip box is filled as 101 x 51. The clip box used without an owner is filled as it
        // is.
        ++fill.width;
        ++fill.height;
    } else if (clip) {
        fill = *clip;
    } else {
        return false;
    }
    return SUCCEEDED(device->fill_Rect(color_, &fill));
}

HRESULT CSolidBackground::get_ClassText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = get_ClassName();
    return S_OK;
}

bool CSolidBackground::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CSolidBackground");
    int color = 0;
    store->read_Int(u"Color", &color, static_cast<int>(kMissingColor));
    // The store holds a signed int; the casts here and in save_Settings keep all 32 bits.
    color_ = static_cast<COLORREF>(color);
    return store->pop_Section();
}

bool CSolidBackground::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CSolidBackground");
    store->write_Int(u"Color", static_cast<int>(color_));
    return store->pop_Section();
}

bool CSolidBackground::Configure(HWND owner, IUnknown*, LONG_PTR) {
    // The dialog works on a copy, so a cancelled dialog or a missing hook leaves the colour
    // unchanged and answers false.
    COLORREF chosen = color_;
    const auto hook = object_Dialogs().color;
    if (!hook || hook(chosen, owner) != kDialogOK) return false;
    color_ = chosen;
    return true;
}

HRESULT CSolidBackground::clone_Object(REFIID iid, void** out) {
    // The copy gets the colour but no owner, and draws its own serial number for get_IconId.
    return hand_Out<CSolidBackground>(iid, out, color_);
}

HRESULT CSolidBackground::new_Object(REFIID iid, void** out) {
    return hand_Out<CSolidBackground>(iid, out, kNewColor);
}

HRESULT CSolidBackground::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kSolidBackgroundCaption);
    if (text) *text = get_ClassName();
    return S_OK;
}

HRESULT CSolidBackground::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return S_OK;
}

HRESULT CSolidBackground::get_Icon(HICON* icon) {
    if (icon) *icon = nullptr;
    return E_FAIL;
}

HRESULT CSolidBackground::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = serial_;
    return S_OK;
}

const char16_t* CSolidBackground::get_ClassName() {
    // The text lives in name_, so a returned pointer holds only until the next call, which
    // get_ClassText and get_Caption also make. The digits are the raw COLORREF with red in the
    // lowest byte: RGB(255, 0, 0) appears as #0000ff.
    name_ = text::format(u"%s (%s:#%06x)", load_String(kSolidBackgroundCaption), load_String(kColorText),
                         static_cast<unsigned>(color_));
    return name_.c_str();
}

}  // namespace node
