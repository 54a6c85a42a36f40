/*
 * Fills the owner's bounds with a picture file, tiled at a size derived from the settings.
 * set_FileName just notes the path, because loading needs a device and so waits for the first
 * drawing; after that compute_Factors can turn the relative size or the owner's extent into 16.16
 * fractions of the unit. Drawing multiplies these by the unit and the scale, which lay_Out and
 * set_Scale store for the next paint.
 */
#include "TavNode/objects/CBitmapBackground.h"

#include "TavCommon/settings/IProperties.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/module/NodeModule.h"
#include "TavNode/objects/ObjectDialogs.h"
#include "general/IGeneral.h"
#include "model/IParentLink.h"
#include "model/IValidationResults.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace node {

namespace {

constexpr UINT kBitmapBackgroundName = 4540;
constexpr UINT kFileText = 4367;
constexpr UINT kBitmapBackgroundCaption = 4502;
constexpr UINT kMissingFileText = 4439;
// Serves both as the bit set in Validate's flags and as the severity of the message.
constexpr LONG kMissingFileSeverity = 2;

HRESULT make_BitmapBackgroundPrototype(IUnknown** out) {
    return hand_Out<CBitmapBackground>(IID_IUnknown, reinterpret_cast<void**>(out));
}

const DesignClassRegistration kBitmapBackgroundRegistration{
    DesignCategory::background, CLSID_BitmapBackground, &make_BitmapBackgroundPrototype};

// The text of a settings store that names its file; null for a store without a file.
const char16_t* store_Path(IProperties* store) {
    com::ComPtr<IStringable> named;
    const char16_t* path = nullptr;
    if (SUCCEEDED(store->QueryInterface(IID_PPV_ARGS(&named))) && named) named->get_String(&path);
    return path;
}

}  // namespace

CBitmapBackground::~CBitmapBackground() = default;

bool CBitmapBackground::set_FileName(const char16_t* path) {
    state_.fileName = path ? path : u"";
    picture_ = nullptr;
    factorX_ = factorY_ = 0;
    // No picture is held at this point, so the factors stay 0 and the call merely tells whether
    // the size is above 0.
    return compute_Factors(state_.relativeSize) && !state_.fileName.empty();
}

bool CBitmapBackground::compute_Factors(int relativeSize) {
    state_.relativeSize = relativeSize;
    if (!picture_) {
        factorX_ = factorY_ = 0;
    } else if (state_.fitToParent) {
        factorX_ = factorY_ = 0;
        // ownerBox records the extent these factors were made for, which draw_Picture compares
        // with the current one. With a unit of 1000 and an owner of 500 by 250 the factors become
        // 0x8000 and 0x4000. The unit must be above 0 because it is the divisor.
        if (owner_ && SUCCEEDED(owner_->get_Extent(&state_.ownerBox)) && state_.unit > 0) {
            factorX_ = MulDiv(kFractionOne, state_.ownerBox.width, state_.unit);
            factorY_ = MulDiv(kFractionOne, state_.ownerBox.height, state_.unit);
        }
    } else {
        const int w = picture_->get_ImageWidth();
        const int h = picture_->get_ImageHeight();
        if (w > 0 && h > 0) {
            // The longer side is RelativeSize of the unit; the shorter keeps the picture's proportions.
            if (w > h) {
                // A picture of 400 by 200 at size 13107 gets 13107 across and MulDiv(200, 13107,
                // 400) = 6554 down.
                factorX_ = relativeSize;
                factorY_ = MulDiv(h, relativeSize, w);
            } else {
                factorY_ = relativeSize;
                factorX_ = MulDiv(w, relativeSize, h);
            }
            // The short side of a very narrow picture can round to 0, which draw_Picture would
            // take for factors not yet computed.
            if (factorX_ <= 0) factorX_ = 1;
            if (factorY_ <= 0) factorY_ = 1;
        }
    }
    return relativeSize > 0;
}

bool CBitmapBackground::set_Owner(IGeometry* owner) {
    // No reference is taken, so the owner has to outlive this object or be replaced here first.
    owner_ = owner;
    return owner != nullptr;
}

bool CBitmapBackground::is_Empty() {
    return state_.fileName.empty() || state_.unit <= 0 || !owner_;
}

HRESULT CBitmapBackground::get_Parent(IUnknown** out) {
    return parent_Of(get_Unknown(), out);
}

HRESULT CBitmapBackground::get_Root(IFamilyTree** out) {
    if (!owner_) {
        if (out) *out = nullptr;
        return E_FAIL;
    }
    com::ComPtr<IParentLink> link;
    const HRESULT asked = owner_->QueryInterface(IID_PPV_ARGS(&link));
    if (FAILED(asked)) return asked;
    return link->get_Root(out);
}

HRESULT CBitmapBackground::get_Members(IUnknown** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

bool CBitmapBackground::prepare_Picture(ICanvasDevice* device) {
    if (picture_) return true;
    factorX_ = factorY_ = 0;
    picture_.Attach(device->new_Image());
    // After a failed load no picture is kept, so the next paint tries the file again.
    if (!picture_ || FAILED(picture_->load_File(state_.fileName.c_str()))) {
        picture_ = nullptr;
        return false;
    }
    return true;
}

bool CBitmapBackground::draw_Picture(ICanvasDevice* device, const CanvasRect* clip) {
    // prepare_Picture is tested last, so no file is opened when something else already rules out
    // drawing.
    if (!owner_ || !device || state_.fileName.empty() || state_.unit <= 0 || !prepare_Picture(device))
        return false;
    Box extent{};
    owner_->get_Extent(&extent);
    // A fresh load leaves the factors at 0, and a resized owner makes those of the fitted mode
    // stale; both are put right before the tile size is set.
    if (factorX_ == 0 || factorY_ == 0 || !(extent == state_.ownerBox)) compute_Factors(state_.relativeSize);
    // The clip's corner is added to the tiling origin: after set_Zoom(30, 0) a clip at x = 100
    // gives an offset of -30 + 100 = 70.
    const POINT clipAt = clip ? POINT{clip->x, clip->y} : POINT{0, 0};
    // A picture that refuses a tile value draws with its last one; the next paint sets them anew.
    (void)picture_->set_TileOffset(state_.origin.x + clipAt.x, state_.origin.y + clipAt.y);
    // A unit of 1000 at scale 1/2 gives a base of 500, and a factor of 13107 then makes the tile
    // 100 wide.
    const int base = MulDiv(state_.unit, state_.scaleNumerator, state_.scaleDenominator);
    (void)picture_->set_TileSize(MulDiv(base, factorX_, kFractionOne), MulDiv(base, factorY_, kFractionOne));
    Box bounds{};
    owner_->get_Bounds(&bounds);
    const Box fill = clip ? intersect(bounds, *clip) : bounds;
    if (is_EmptyBox(fill)) return false;
    // The tiled picture answers its drawing as 1 (drawn) or 0.
    return device->draw_Object(picture_.Get(), &fill) == 1;
}

bool CBitmapBackground::draw_Into(ICanvasDevice* device, const CanvasRect* clip) {
    return draw_Picture(device, clip);
}

HRESULT CBitmapBackground::get_ClassText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = get_ClassName();
    return S_OK;
}

bool CBitmapBackground::load_Base(IProperties* store) {
    IGeneral& services = general();
    std::u16string base;
    if (const char16_t* path = store_Path(store); path && services.file_Exists(path)) base = path;
    if (base.empty()) {
        const char16_t* current = services.get_CurrentFolder();
        base = current ? current : u"";
    }
    store->push_Section(u"CBitmapBackground");
    // Size and mode are read before set_FileName runs below, since it hands the size on to
    // compute_Factors.
    store->read_Int(u"RelativeSize", &state_.relativeSize, 13107);
    store->read_Bool(u"FitToParent", &state_.fitToParent, false);
    const char16_t* name = nullptr;
    std::u16string absolute;
    // A missing or empty name stays empty (it would name the folder of the settings otherwise).
    if (store->read_String(u"FileName", &name, nullptr) && name && *name) {
        const std::u16string stored = name;
        const std::u16string folder = base.empty() ? u"./" : services.get_FolderOrDot(base.c_str());
        const char16_t* joined = services.combine_Path(folder.c_str(), stored.c_str());
        const char16_t* full = joined ? services.get_FullPathName(joined) : nullptr;
        absolute = full ? full : stored;
    }
    // Called for an empty name too, so loading from a store without one drops the earlier file and
    // its picture.
    set_FileName(absolute.c_str());
    return store->pop_Section();
}

bool CBitmapBackground::save_Base(IProperties* store) {
    const char16_t* base = store_Path(store);
    const std::u16string basePath = base ? base : u"";
    // Works on a copy: state_ keeps its own path while the store gets one relative to its file,
    // which load_Base joins to the folder again. Without a base or a relative path the name is
    // written unchanged.
    std::u16string name = state_.fileName;
    if (!name.empty() && !basePath.empty()) {
        if (const char16_t* relative = general().get_RelativePath(name.c_str(), basePath.c_str()))
            name = relative;
    }
    store->push_Section(u"CBitmapBackground");
    store->write_String(u"FileName", name.c_str());
    store->write_Int(u"RelativeSize", state_.relativeSize);
    store->write_Int(u"FitToParent", state_.fitToParent ? 1 : 0);
    return store->pop_Section();
}

bool CBitmapBackground::load_Settings(IProperties* store) {
    return store && load_Base(store);
}

bool CBitmapBackground::save_Settings(IProperties* store) {
    return store && save_Base(store);
}

int CBitmapBackground::relative_Percent() const {
    // MulDiv rounds to the nearest, so the default 13107 shows as 20 and percent_Fraction(20)
    // gives 13107 again.
    return MulDiv(state_.relativeSize, 100, kFractionOne);
}

int CBitmapBackground::percent_Fraction(int percent) {
    return MulDiv(percent, kFractionOne, 100);
}

bool CBitmapBackground::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    BitmapBackgroundValues values;
    values.path = state_.fileName;
    values.percent = relative_Percent();
    values.mode = state_.fitToParent ? 1 : 0;
    if (run_ObjectDialog(object_Dialogs().bitmap_Background, values, reinterpret_cast<IUnknown*>(context),
                         owner) != kDialogOK)
        return false;
    // An unchanged name skips the call and so keeps the picture already loaded.
    if (state_.fileName.empty() || state_.fileName != values.path) set_FileName(values.path.c_str());
    // The mode has to be set first, because compute_Factors branches on it.
    state_.fitToParent = values.mode == 1;
    return compute_Factors(percent_Fraction(values.percent));
}

HRESULT CBitmapBackground::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<CBitmapBackground> copy;
    try {
        copy = com::make_object<CBitmapBackground>();
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // The unit, scale and origin come over with the state, but the copy draws nothing until it is
    // given an owner.
    copy->copy_From(*this);
    copy->set_FileName(state_.fileName.c_str());
    // The caller's reference is added before copy drops its own; if the interface is refused, the
    // new object is destroyed here.
    return copy->QueryInterface(iid, out);
}

HRESULT CBitmapBackground::new_Object(REFIID iid, void** out) {
    return hand_Out<CBitmapBackground>(iid, out);
}

HRESULT CBitmapBackground::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kBitmapBackgroundCaption);
    if (text) get_String(text);
    return S_OK;
}

HRESULT CBitmapBackground::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return S_OK;
}

HRESULT CBitmapBackground::get_Icon(HICON* icon) {
    if (icon) *icon = nullptr;
    return E_FAIL;
}

HRESULT CBitmapBackground::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = serial_;
    return S_OK;
}

// A fixed nominal size, independent of the picture and of the owner's extent used for drawing.
HRESULT CBitmapBackground::get_Extent(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    *rect = Box{0, 0, 256, 256};
    return S_OK;
}

HRESULT CBitmapBackground::lay_Out(LONG unit) {
    state_.unit = unit;
    return S_OK;
}

HRESULT CBitmapBackground::get_Bounds(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    *rect = Box{0, 0, 0, 0};
    return S_OK;
}

// The denominator must not be 0, as draw_Picture divides by it.
HRESULT CBitmapBackground::set_Scale(int numerator, int denominator) {
    state_.scaleNumerator = numerator;
    state_.scaleDenominator = denominator;
    return S_OK;
}

HRESULT CBitmapBackground::set_Zoom(int x, int y) {
    state_.origin = POINT{-x, -y};
    return S_OK;
}

HRESULT CBitmapBackground::Validate(IUnknown* report, LONG* flags) {
    // An empty name counts as a missing file. The flag is set even when there is no report to
    // write to, and the answer is then E_FAIL.
    if (!state_.fileName.empty() && general().file_Exists(state_.fileName.c_str())) return S_OK;
    if (flags) *flags |= kMissingFileSeverity;
    com::ComPtr<IValidationResults> results;
    if (!report || FAILED(report->QueryInterface(IID_PPV_ARGS(&results)))) return E_FAIL;
    return results->add_Message(kMissingFileSeverity,
                                format_String(kMissingFileText, state_.fileName.c_str()), owner_,
                                static_cast<IBackground*>(this));
}

const char16_t* CBitmapBackground::get_ClassName() {
    // The text lives in name_, so a pointer handed out here, or through get_ClassText, get_String
    // or get_Caption, holds until the next such call.
    name_ = text::format(u"%s (%s:\"%s\")", load_String(kBitmapBackgroundName), load_String(kFileText),
                         state_.fileName.c_str());
    return name_.c_str();
}

}  // namespace node
