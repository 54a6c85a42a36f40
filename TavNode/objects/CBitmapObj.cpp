/*
 * Draws one picture file in a box sized from the pane's unit, and answers image interfaces through
 * small member faces that work on their owner's state. The file name, unit and scale live in
 * state_; laying out, loading settings and taking a new file turn them into box_, which drawing
 * and hit testing then read through get_Bounds. The file is opened late, by picture_File, and the
 * handle is kept until the name changes. Computing the size puts the box back at (0, 0), so
 * move_To has to come after lay_Out, and the width stays empty until set_FileName has read a
 * picture's size.
 */
#include "TavNode/objects/CBitmapObj.h"

#include "TavCommon/settings/IProperties.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/module/NodeModule.h"
#include "TavNode/objects/ObjectDialogs.h"
#include "general/IGeneral.h"
#include "model/IDisplayImageList.h"
#include "model/IEnumDisplayImages.h"
#include "platform/com/enum.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace node {

namespace {

constexpr UINT kBitmapObjName = 4161;
constexpr UINT kBitmapObjCaption = 4502;

HRESULT make_BitmapObjPrototype(IUnknown** out) {
    return hand_Out<CBitmapObj>(IID_IUnknown, reinterpret_cast<void**>(out));
}

HRESULT make_PictureObject(IDrawable** out) {
    return hand_Out<CBitmapObj>(IID_IDrawable, reinterpret_cast<void**>(out));
}

const DesignClassRegistration kBitmapObjRegistration{DesignCategory::object, CLSID_BitmapObj,
                                                     &make_BitmapObjPrototype};
const DesignObjectMakersRegistration kBitmapObjMakers{{.picture_Object = &make_PictureObject}};

// Turns edges into a position and a size: a RECT of 10, 20, 110, 70 becomes a Box at (10, 20), 100
// wide and 50 high.
Box to_Box(const RECT* r) {
    return Box{r->left, r->top, r->right - r->left, r->bottom - r->top};
}

// The read-only list of one picture that the object hands out as its images.
class COnePictureList final : public com::ComObject<IDisplayImageList> {
public:
    explicit COnePictureList(IDisplayImage* picture) : picture_(picture) {}
    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT get_Item(LONG position, IDisplayImage** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        // Positions count from 1, so 0 fails like any other number, with the result already set to
        // null.
        if (position != 1) return E_FAIL;
        *item = picture_.Get();
        // The caller gets a reference of its own, beside the one picture_ keeps.
        picture_->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IEnumDisplayImages** enumerator) override {
        return com::create_Enumerator<IEnumDisplayImages>({picture_.Get()}, enumerator);
    }

private:
    com::ComPtr<IDisplayImage> picture_;
};

}  // namespace

// The object stands in as its own owner through its IGeometry side, so the inherited scaling works
// against this object's box and not a pane's.
CBitmapObj::CBitmapObj() {
    state_.fitToParent = true;
    owner_ = static_cast<IGeometry*>(this);
}

CBitmapObj::~CBitmapObj() {
    forget_Parent(get_Unknown());
}

void* CBitmapObj::walk_Faces(REFIID iid) {
    // Built on the background, but no background: a pane must never take it as one.
    if (iid == IID_IBackground) return nullptr;
    return ComExtension::walk_Faces(iid);
}

// The faces are members of this object, so the pointers handed out here live only as long as it
// does. IAttachment and IFileLink share one face; what is not listed goes on to the base.
void* CBitmapObj::query_Face(REFIID iid) {
    if (iid == IID_IDisplayImage) return static_cast<IDisplayImage*>(&display_);
    if (iid == IID_IImage) return static_cast<IImage*>(&image_);
    if (iid == IID_IImageManager) return static_cast<IImageManager*>(&list_);
    if (iid == IID_IAttachment || iid == IID_IFileLink) return static_cast<IAttachment*>(&file_);
    return ComExtension::query_Face(iid);
}

// A failed load stores nothing, so the next call tries again and a file that turns up later is
// still found. After a success the same handle is returned until set_FileName or load_Settings
// drops it.
CPictureFile* CBitmapObj::picture_File() {
    if (!pictureFile_) {
        auto file = std::make_unique<CPictureFile>();
        if (file->load(state_.fileName.c_str())) pictureFile_ = std::move(file);
    }
    return pictureFile_.get();
}

bool CBitmapObj::has_Picture() {
    // The file is looked up on disk each time, even when a handle is held: a picture whose file
    // has been deleted since loading counts as missing. The cheap tests come first, so nothing is
    // loaded for an empty name.
    return !state_.fileName.empty() && general().file_Exists(state_.fileName.c_str()) && picture_File() &&
           pictureFile_->is_Loaded();
}

bool CBitmapObj::set_FileName(const char16_t* path) {
    // Zeroed before anything can fail, so an early return never leaves the old picture's size
    // beside a new name.
    pictureWidth_ = pictureHeight_ = 0;
    if (!CBitmapBackground::set_FileName(path)) return false;
    // The old handle has to go before picture_File is asked, which would otherwise return it
    // instead of loading the new name.
    pictureFile_.reset();
    if (!picture_File()) return false;
    pictureWidth_ = pictureFile_->get_Width();
    pictureHeight_ = pictureFile_->get_Height();
    return compute_Size();
}

// With a unit of 2000, a relative size of a quarter of kFractionOne, a 400 × 200 picture and no
// shadow, the height is 500 and the width 500 × 400 / 200 = 1000. A shadow at that unit is 2000 ×
// 10 / 1000 = 20.
bool CBitmapObj::compute_Size() {
    const int shadow = hasShadow_ ? MulDiv(state_.unit, 10, 1000) : 0;
    box_.x = box_.y = 0;
    box_.height = MulDiv(state_.unit, state_.relativeSize, kFractionOne) + shadow;
    // The test for a height keeps a zero divisor away from MulDiv, which would answer -1 and give
    // a negative width.
    box_.width = (pictureHeight_ > 0 ? MulDiv(box_.height, pictureWidth_, pictureHeight_) : 0) + shadow;
    return pictureWidth_ > 0 && pictureHeight_ > 0;
}

bool CBitmapObj::draw_Into(ICanvasDevice* device, const CanvasRect*) {
    if (!device || state_.fileName.empty() || state_.unit <= 0 || !prepare_Picture(device)) return false;
    Box extent{};
    get_Extent(&extent);
    // The factors are worked out again when one is still zero or when the box has come to differ
    // from state_.ownerBox, as after a new layout or move.
    if (factorX_ == 0 || factorY_ == 0 || !(extent == state_.ownerBox)) compute_Factors(state_.relativeSize);
    Box m{};
    get_Bounds(&m);
    if (hasShadow_) {
        // The shadow is computed in layout units and then scaled like the box. With a = 5 and
        // bounds of 100 × 60 at (0, 0), the bottom strip is 95 × 5 at (5, 55), the right strip 5 ×
        // 55 at (95, 5), and the picture keeps 95 × 55. Both strips start a in from the corner,
        // which makes the shadow look cast to the lower right.
        const int a = MulDiv(MulDiv(state_.unit, 10, 1000), state_.scaleNumerator, state_.scaleDenominator);
        const Box bottom{m.x + a, m.y + m.height - a, m.width - a, a};
        const Box right{m.x + m.width - a, m.y + a, a, m.height - a};
        device->fill_Rect(shadowColor_, &bottom);
        device->fill_Rect(shadowColor_, &right);
        m.width -= a;
        m.height -= a;
    }
    return SUCCEEDED(device->draw_Picture(static_cast<IDisplayImage*>(&display_), &m));
}

// The box in layout units, before scale and offset; get_Bounds gives the place on the canvas.
HRESULT CBitmapObj::get_Extent(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    *rect = box_;
    return S_OK;
}

// Fails when no picture size is known, but the unit is stored all the same and used by the next
// compute_Size.
HRESULT CBitmapObj::lay_Out(LONG unit) {
    state_.unit = unit;
    return answer(compute_Size());
}

HRESULT CBitmapObj::move_To(POINT point) {
    box_.x = point.x;
    box_.y = point.y;
    return S_OK;
}

HRESULT CBitmapObj::get_Bounds(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    *rect = map_Box(box_, state_.scaleNumerator, state_.scaleDenominator, offset_);
    return S_OK;
}

HRESULT CBitmapObj::set_Zoom(int x, int y) {
    CBitmapBackground::set_Zoom(x, y);
    // Kept here as well because get_Bounds passes offset_ to map_Box; drawing and hit testing thus
    // move together.
    offset_ = POINT{x, y};
    return S_OK;
}

// The point must be in the same scaled coordinates as get_Bounds. The bounds include the shadow,
// so a point on it hits too; a hit answers with this object under the asked interface.
HRESULT CBitmapObj::hit_Test(POINT point, const CanvasRect*, int, REFIID iid, void** out) {
    Box bounds{};
    get_Bounds(&bounds);
    if (!contains(bounds, point)) {
        if (out) *out = nullptr;
        return E_FAIL;
    }
    return QueryInterface(iid, out);
}

bool CBitmapObj::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CBitmapObj");
    // Dropped before the base reads its keys, so the next picture_File loads the stored name and
    // not the earlier picture.
    pictureFile_.reset();
    load_Base(store);
    // The store reads plain integers, so the colour passes through an int; a missing key gives
    // light grey.
    int color = 0;
    store->read_Int(u"ShadowColor", &color, 0xC0C0C0);
    shadowColor_ = static_cast<COLORREF>(color);
    store->read_Bool(u"HasShadow", &hasShadow_, false);
    compute_Size();
    return store->pop_Section();
}

bool CBitmapObj::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CBitmapObj");
    save_Base(store);
    store->write_Int(u"ShadowColor", static_cast<int>(shadowColor_));
    store->write_Int(u"HasShadow", hasShadow_ ? 1 : 0);
    return store->pop_Section();
}

bool CBitmapObj::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    // The dialog edits copies, so cancelling leaves the object as it was.
    PictureObjectValues values;
    values.path = state_.fileName;
    values.percent = relative_Percent();
    values.shadow = hasShadow_ ? 1 : 0;
    values.shadowColor = shadowColor_;
    if (run_ObjectDialog(object_Dialogs().picture_Object, values, reinterpret_cast<IUnknown*>(context),
                         owner) != kDialogOK)
        return false;
    hasShadow_ = values.shadow != 0;
    shadowColor_ = values.shadowColor;
    // Set before the file name, because set_FileName computes the box from it.
    state_.relativeSize = percent_Fraction(values.percent);
    // An unchanged name is not loaded again, unless it is empty.
    if (state_.fileName.empty() || state_.fileName != values.path) set_FileName(values.path.c_str());
    // Called ahead of the return so that it runs even when compute_Size answers false.
    const bool factors = compute_Factors(state_.relativeSize);
    return compute_Size() && factors;
}

HRESULT CBitmapObj::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<CBitmapObj> copy;
    try {
        copy = com::make_object<CBitmapObj>();
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // The copy loads its own picture when it first needs it.
    copy->copy_From(*this);
    copy->state_.fitToParent = true;
    copy->shadowColor_ = shadowColor_;
    copy->hasShadow_ = hasShadow_;
    // With the size and the box copied, the clone can be laid out without opening the file.
    copy->pictureWidth_ = pictureWidth_;
    copy->pictureHeight_ = pictureHeight_;
    copy->offset_ = offset_;
    copy->box_ = box_;
    // The caller's reference comes from this query; if the interface is not supported, the local
    // pointer holds the last one and the copy goes away.
    return copy->QueryInterface(iid, out);
}

HRESULT CBitmapObj::new_Object(REFIID iid, void** out) {
    return hand_Out<CBitmapObj>(iid, out);
}

// IImage is answered with the loaded file's own image, where query_Face gives image_. The image
// face depends on this: asking through QueryInterface would lead it back to itself.
HRESULT CBitmapObj::query_Object(REFIID iid, void** out) {
    if (iid == IID_IImage) {
        if (!out) return E_POINTER;
        *out = nullptr;
        CPictureFile* file = picture_File();
        return file ? file->query_Image(reinterpret_cast<IImage**>(out)) : E_FAIL;
    }
    return QueryInterface(iid, out);
}

HRESULT CBitmapObj::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kBitmapObjName);
    // Points into state_, so the text is good only until the file name changes.
    if (text) *text = state_.fileName.c_str();
    return S_OK;
}

HRESULT CBitmapObj::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return E_FAIL;
}

// Derived from the name alone: two objects showing the same file name get the same number.
HRESULT CBitmapObj::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = hash_Text(state_.fileName.c_str());
    return S_OK;
}

const char16_t* CBitmapObj::get_ClassName() {
    // Kept in name_ so the returned pointer outlives the call; the next call replaces the text.
    name_ = text::format(u"%s (%s)", load_String(kBitmapObjName), state_.fileName.c_str());
    return name_.c_str();
}

// The picture that shows itself.

HRESULT CBitmapObj::CDisplayFace::is_Empty() {
    // Both answers are success codes, so a caller must compare with S_OK; SUCCEEDED cannot tell
    // them apart.
    return owner_->has_Picture() ? S_FALSE : S_OK;
}

// Hands out the object's own characters, not an allocated BSTR: the caller must not free them, nor
// keep them past a change of name.
HRESULT CBitmapObj::CDisplayFace::get_Path(BSTR* path) {
    if (!path) return E_POINTER;
    *path = const_cast<BSTR>(owner_->state_.fileName.c_str());
    return S_OK;
}

HRESULT CBitmapObj::CDisplayFace::get_Size(int* width, int* height) {
    CPictureFile* file = owner_->picture_File();
    if (!file) return E_FAIL;
    if (width) *width = file->get_Width();
    if (height) *height = file->get_Height();
    return S_OK;
}

HRESULT CBitmapObj::CDisplayFace::get_Rows(void** rows) {
    CPictureFile* file = owner_->picture_File();
    if (!file || !rows) return E_FAIL;
    *rows = file->get_Frame();
    // A missing frame is turned into a failure, so success here means usable rows.
    return *rows ? S_OK : E_FAIL;
}

HRESULT CBitmapObj::CDisplayFace::draw(HDC dc, const RECT* bounds) {
    CPictureFile* file = owner_->picture_File();
    return file && bounds && file->draw(dc, to_Box(bounds)) ? S_OK : E_FAIL;
}

// The size of the preview, which can differ from the full size that get_Size reports.
HRESULT CBitmapObj::CDisplayFace::get_Dimensions(int* width, int* height) {
    CPictureFile* file = owner_->picture_File();
    if (!file) return E_FAIL;
    if (width) *width = file->get_PreviewWidth();
    if (height) *height = file->get_PreviewHeight();
    return S_OK;
}

HRESULT CBitmapObj::CDisplayFace::get_Data(void** rows) {
    CPictureFile* file = owner_->picture_File();
    if (!file || !rows) return E_FAIL;
    *rows = file->get_Data();
    return S_OK;
}

HRESULT CBitmapObj::CDisplayFace::draw_Scaled(HDC dc, const RECT* bounds) {
    CPictureFile* file = owner_->picture_File();
    return file && bounds && file->draw_Thumbnail(dc, to_Box(bounds)) ? S_OK : E_FAIL;
}

HRESULT CBitmapObj::CDisplayFace::release_Image() {
    CPictureFile* file = owner_->picture_File();
    if (!file) return E_FAIL;
    // The handle itself stays in pictureFile_, so later calls still use it.
    file->release_Reader();
    return S_OK;
}

// The image.

HRESULT CBitmapObj::CImageFace::get_Bits(void** rows) {
    com::ComPtr<IImage> picture;
    // Goes through query_Object to reach the file's image; save_File does the same.
    const HRESULT asked = owner_->query_Object(IID_IImage, reinterpret_cast<void**>(picture.GetAddressOf()));
    return SUCCEEDED(asked) ? picture->get_Bits(rows) : asked;
}

HRESULT CBitmapObj::CImageFace::load_File(const char16_t* path) {
    return answer(owner_->set_FileName(path));
}

HRESULT CBitmapObj::CImageFace::save_File(const char16_t* path) {
    com::ComPtr<IImage> picture;
    const HRESULT asked = owner_->query_Object(IID_IImage, reinterpret_cast<void**>(picture.GetAddressOf()));
    return SUCCEEDED(asked) ? picture->save_File(path) : asked;
}

// The list of one picture.

HRESULT CBitmapObj::CImageListFace::is_Empty() {
    return owner_->has_Picture() ? S_FALSE : S_OK;
}

HRESULT CBitmapObj::CImageListFace::has_Images() {
    return owner_->has_Picture() ? S_OK : S_FALSE;
}

// There is room for one picture, so adding replaces the current one, and a null path empties the
// object. The answer is S_OK whether or not the file loads.
HRESULT CBitmapObj::CImageListFace::add_Image(const char16_t* path, IAttachment** attachment) {
    owner_->set_FileName(path ? path : u"");
    if (!attachment) return S_OK;
    *attachment = &owner_->file_;
    // The face is a member of the owner, so the caller's reference is counted on the owner.
    owner_->AddRef();
    return S_OK;
}

// Only the path is taken from the given picture; the object then loads that file itself.
HRESULT CBitmapObj::CImageListFace::add_Link(IUnknown* picture, IAttachment** attachment) {
    com::ComPtr<IDisplayImage> image;
    BSTR path = nullptr;
    if (!picture || FAILED(picture->QueryInterface(IID_PPV_ARGS(&image))) || FAILED(image->get_Path(&path)))
        return E_FAIL;
    // The text is the picture's own: take a copy before the name changes hands.
    const std::u16string name = path ? path : u"";
    return add_Image(name.c_str(), attachment);
}

HRESULT CBitmapObj::CImageListFace::get_Images(IDisplayImageList** images) {
    if (!images) return E_POINTER;
    *images = nullptr;
    try {
        *images = com::make_object<COnePictureList>(static_cast<IDisplayImage*>(&owner_->display_)).Detach();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CBitmapObj::CImageListFace::remove_Image(IUnknown* picture) {
    com::ComPtr<IDisplayImage> image;
    if (!picture || FAILED(picture->QueryInterface(IID_PPV_ARGS(&image)))) return E_FAIL;
    BSTR path = nullptr;
    const HRESULT asked = image->get_Path(&path);
    // Pictures are matched by path without regard to case, so a different object showing the same
    // file also clears this one. No match is still a success.
    if (SUCCEEDED(asked) && path && text::equals_NoCase(path, owner_->state_.fileName)) clear();
    return asked;
}

HRESULT CBitmapObj::CImageListFace::clear() {
    owner_->set_FileName(u"");
    return S_OK;
}

// The linked file.

HRESULT CBitmapObj::CFileFace::get_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = owner_->state_.fileName.c_str();
    return S_OK;
}

HRESULT CBitmapObj::CFileFace::get_FullPath(const char16_t* base, const char16_t** path) {
    if (!path) return E_POINTER;
    const char16_t* name = owner_->state_.fileName.c_str();
    IGeneral& services = general();
    *path = services.is_AbsolutePath(name) ? name : services.combine_Path(base, name);
    return *path ? S_OK : E_FAIL;
}

HRESULT CBitmapObj::CFileFace::put_Path(const char16_t* path) {
    return answer(owner_->set_FileName(path));
}

}  // namespace node
