/*
 * Presents one image link as a COM object that can be shown, edited, cut, copied, pasted and
 * saved. Calls that need the picture have the link load its CImage first, against the base folder
 * that the owner supplies, while path calls work on the link's text and load nothing. Quick
 * answers such as size and scaled drawing come from the small preview, and full drawing and bits
 * from the decoded image. The link is either borrowed or held through a shared pointer, depending
 * on the constructor used. Operations that have no meaning for a linked file give fixed answers.
 */
#include "TavCore/record/images/CImageEntry.h"

#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/ObjectHelpers.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/CImage.h"
#include "TavCore/record/images/CImageLink.h"
#include "TavCore/record/images/JpegWriter.h"
#include "model/IFamilyTree.h"

namespace {

constexpr UINT kTextImageKind = 4161;

HRESULT put_Pair(int* width, int* height, LONG w, LONG h) {
    // Nothing is written unless both pointers are given.
    if (!width || !height) return E_INVALIDARG;
    *width = int(w);
    *height = int(h);
    return S_OK;
}

// Stores the text even when it is null, and reports that case as E_FAIL.
HRESULT put_Text(const char16_t** out, const char16_t* text) {
    if (!out) return E_POINTER;
    *out = text;
    return text ? S_OK : E_FAIL;
}

HRESULT clipboard_Answer(bool done) {
    // S_FALSE is a success code, so a caller that tests with FAILED does not notice an operation
    // that did nothing and has to compare with S_OK.
    return done ? S_OK : S_FALSE;
}

}  // namespace

// The link is only borrowed here and must outlive the entry.
CImageEntry::CImageEntry(CImageLink* link, IUnknown* owner) : link_(link), owner_(owner) {}

// link_ has to be declared before heldLink_, because members are initialised in declaration order
// and the move empties the argument that link.get() reads.
CImageEntry::CImageEntry(std::shared_ptr<CImageLink> link, IUnknown* owner)
    : link_(link.get()), heldLink_(std::move(link)), owner_(owner) {}

CImageEntry::~CImageEntry() = default;

// These two interfaces are served by member objects and not by the entry itself. Null means that
// the entry has no such face for the id.
void* CImageEntry::query_Face(REFIID iid) {
    if (iid == IID_IImage) return static_cast<IImage*>(&imageFace_);
    return iid == IID_IImageFiles ? static_cast<IImageFiles*>(&filesFace_) : nullptr;
}

HRESULT CImageEntry::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CEditDialogTearOff<CImageEntry>>(this, iid, out);
}

// Null without an owner, and also when the owner fails to give a folder. Callers that need the
// reason for a failure use linked_Path instead.
const char16_t* CImageEntry::base() const {
    const char16_t* folder = nullptr;
    return owner_ && SUCCEEDED(images::get_BaseFolder(owner_.Get(), &folder)) ? folder : nullptr;
}

CImage* CImageEntry::image() {
    // The base is asked for anew on each call, so a folder that has moved since is taken into
    // account. The result may be null, which the callers answer with E_POINTER.
    return link_->load(base());
}

// IDisplayImage

HRESULT CImageEntry::is_Empty() {
    return link_->is_Empty() ? S_OK : E_FAIL;
}

// Resolves the link against the owner's folder and, unlike base, hands on the owner's own error
// code. Without an owner the folder stays null and the link is asked for its path without a base.
HRESULT CImageEntry::linked_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = nullptr;
    const char16_t* folder = nullptr;
    if (owner_) {
        const HRESULT hr = images::get_BaseFolder(owner_.Get(), &folder);
        if (FAILED(hr)) return hr;
    }
    return get_FullPath(folder, path);
}

HRESULT CImageEntry::get_Path(BSTR* path) {
    if (!path) return E_POINTER;
    const char16_t* full = nullptr;
    const HRESULT hr = linked_Path(&full);
    *path = const_cast<BSTR>(full);
    return hr;
}

// Gives the stored path with its folders, relative or absolute as it stands, and not just the last
// part.
HRESULT CImageEntry::get_FileName(BSTR* name) {
    if (!name) return E_POINTER;
    *name = const_cast<BSTR>(link_->path_.c_str());
    return S_OK;
}

// The size of the full image as noted in the preview, so an image with a preview need not be
// decoded. image_Size asks the decoded image instead.
HRESULT CImageEntry::get_Size(int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    CImage* loaded = image();
    return loaded ? put_Pair(width, height, loaded->get_Width(), loaded->get_Height()) : E_POINTER;
}

HRESULT CImageEntry::get_Rows(void** rows) {
    if (!rows) return E_INVALIDARG;
    *rows = nullptr;
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    BYTE** bits = nullptr;
    const HRESULT hr = loaded->get_ImageBits(&bits);
    *rows = bits;
    // A call that succeeds without giving rows is reported as a failure too.
    return FAILED(hr) || !bits ? E_FAIL : S_OK;
}

HRESULT CImageEntry::draw(HDC dc, const RECT* bounds) {
    if (!dc || !bounds) return E_INVALIDARG;
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    // Full drawing loads the decoded image and drops it afterwards, so bits fetched earlier must
    // not be used after it.
    return loaded->draw(dc, *bounds) ? S_OK : E_FAIL;
}

// The thumbnail's size, which belongs to the rows that get_Data gives. For a 1000 x 500 image this
// is 128 x 64, while get_Size answers 1000 x 500.
HRESULT CImageEntry::get_Dimensions(int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    CImage* loaded = image();
    return loaded ? put_Pair(width, height, loaded->get_PreviewWidth(), loaded->get_PreviewHeight())
                  : E_POINTER;
}

HRESULT CImageEntry::get_Data(void** rows) {
    if (!rows) return E_INVALIDARG;
    *rows = nullptr;
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    *rows = const_cast<BYTE**>(loaded->get_Data());
    return *rows ? S_OK : E_FAIL;
}

HRESULT CImageEntry::draw_Scaled(HDC dc, const RECT* bounds) {
    if (!dc || !bounds) return E_INVALIDARG;
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    // Paints from the thumbnail, so repeated drawing does not decode the file each time.
    return loaded->draw_Thumbnail(dc, *bounds) ? S_OK : E_FAIL;
}

HRESULT CImageEntry::release_Image() {
    // Asks for the image already there instead of calling image, so that a release does not cause
    // a load. The preview is kept.
    if (CImage* loaded = link_->get_Image()) loaded->release_Reader();
    return S_OK;
}

// IPicture

HRESULT CImageEntry::get_Handle(OLE_HANDLE* handle) {
    // There is no bitmap handle to give, so callers get 0 together with S_OK and have to test the
    // value.
    if (!handle) return E_POINTER;
    *handle = 0;
    return S_OK;
}

HRESULT CImageEntry::get_hPal(OLE_HANDLE* palette) {
    return get_Handle(palette);
}

HRESULT CImageEntry::get_Type(SHORT* type) {
    if (!type) return E_POINTER;
    *type = 1;
    return S_OK;
}

HRESULT CImageEntry::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    *width = loaded->get_Width();
    return S_OK;
}

HRESULT CImageEntry::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    *height = loaded->get_Height();
    return S_OK;
}

HRESULT CImageEntry::Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC, OLE_YPOS_HIMETRIC,
                            OLE_XSIZE_HIMETRIC, OLE_YSIZE_HIMETRIC, const RECT*) {
    // The source rectangle is ignored and the whole image is drawn into the target. With x = 10
    // and cx = 100 the right edge is 110.
    const RECT bounds{x, y, x + cx, y + cy};
    return draw(dc, &bounds);
}

HRESULT CImageEntry::set_hPal(OLE_HANDLE) {
    return S_OK;
}

HRESULT CImageEntry::get_CurDC(HDC* dc) {
    if (!dc) return E_POINTER;
    *dc = nullptr;
    return S_OK;
}

HRESULT CImageEntry::SelectPicture(HDC dcIn, HDC* dcOut, OLE_HANDLE* bitmapOut) {
    // No bitmap is selected: the caller gets its own device context back, and 0 as the bitmap.
    if (dcOut) *dcOut = dcIn;
    if (bitmapOut) *bitmapOut = 0;
    return S_OK;
}

HRESULT CImageEntry::get_KeepOriginalFormat(BOOL* keep) {
    if (!keep) return E_POINTER;
    *keep = TRUE;
    return S_OK;
}

HRESULT CImageEntry::put_KeepOriginalFormat(BOOL) {
    return S_OK;
}

HRESULT CImageEntry::PictureChanged() {
    return S_OK;
}

HRESULT CImageEntry::SaveAsFile(IStream*, BOOL, LONG*) {
    return E_NOTIMPL;
}

HRESULT CImageEntry::get_Attributes(DWORD* attributes) {
    if (!attributes) return E_POINTER;
    *attributes = 1;
    return S_OK;
}

// IStringable

HRESULT CImageEntry::get_String(const char16_t** text) {
    return put_Text(text, link_->path_.c_str());
}

// IFileLink and IAttachment

HRESULT CImageEntry::get_Path(const char16_t** path) {
    return put_Text(path, link_->path_.c_str());
}

HRESULT CImageEntry::get_FullPath(const char16_t* base, const char16_t** path) {
    // A null path from the link comes back as E_FAIL with the output set to null.
    return put_Text(path, link_->get_FullPath(base));
}

HRESULT CImageEntry::update_Path(const char16_t* path) {
    const char16_t* folder = base();
    // Without a folder the link stays as it was, since there is nothing to make the path relative
    // to.
    if (!folder) return E_FAIL;
    link_->set_RelativePath(folder, path);
    return S_OK;
}

HRESULT CImageEntry::put_Path(const char16_t* path) {
    link_->set_Path(path);
    return S_OK;
}

HRESULT CImageEntry::put_RelativePath(const char16_t* base, const char16_t* path) {
    // The parameter hides the method of the same name, hence this->base(). The owner's folder
    // stands in when the caller gives none, and it may be null as well.
    link_->set_RelativePath(base ? base : this->base(), path);
    return S_OK;
}

HRESULT CImageEntry::move_Base(const char16_t* newBase, const char16_t* oldBase) {
    link_->move_Base(newBase, oldBase);
    return S_OK;
}

HRESULT CImageEntry::get_File(const char16_t** file) {
    return linked_Path(file);
}

HRESULT CImageEntry::file_Exists() {
    // The link is asked about the file directly, so no image is loaded for the answer.
    return link_->file_Exists(base()) ? S_OK : STG_E_FILENOTFOUND;
}

// IFileForm

HRESULT CImageEntry::get_KeptForm(const char16_t** form) {
    if (!form) return E_POINTER;
    *form = link_->kept_Form().c_str();
    // An empty form is no error: the pointer is still set, and S_FALSE tells the caller that
    // nothing is kept.
    return link_->kept_Form().empty() ? S_FALSE : S_OK;
}

HRESULT CImageEntry::put_KeptForm(const char16_t* form) {
    if (!form) return E_POINTER;
    link_->keep_Form(form);
    return S_OK;
}

// IParentLink

HRESULT CImageEntry::get_Parent(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return owner_ ? owner_->QueryInterface(IID_PPV_ARGS(out)) : E_FAIL;
}

HRESULT CImageEntry::get_Root(IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The owner itself is asked for the family tree interface, so this fails when the owner does
    // not offer it. The code for a missing owner also differs from that of get_Parent.
    return owner_ ? owner_->QueryInterface(IID_PPV_ARGS(out)) : E_NOTIMPL;
}

HRESULT CImageEntry::get_Members(IUnknown** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

// IEditCommands

HRESULT CImageEntry::cut() {
    return clipboard_Answer(link_->copy_AndRelease(base()));
}

HRESULT CImageEntry::copy() {
    return clipboard_Answer(link_->copy_ToClipboard(base()));
}

HRESULT CImageEntry::paste() {
    return clipboard_Answer(link_->paste_FromClipboard(base()));
}

HRESULT CImageEntry::can_Paste() {
    // The clipboard is not examined here. Whether there was something to paste shows only in the
    // result of paste.
    return S_OK;
}

// IObjectInfo

HRESULT CImageEntry::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CImageEntry::get_Caption(const char16_t** kind, const char16_t** text) {
    // Each output is optional, and the image is not loaded for a caption.
    if (kind) *kind = core::load_String(kTextImageKind);
    if (text) *text = link_->path_.c_str();
    return S_OK;
}

HRESULT CImageEntry::get_Properties(IUnknown** out) {
    if (out) *out = nullptr;
    // Success with a null object means that there are no properties to show, so callers must test
    // the pointer.
    return S_OK;
}

// IIconSource

HRESULT CImageEntry::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    return E_FAIL;
}

// Derives the id from a hash of the full path, so entries that resolve to the same path text share
// one id. Masking the top bit keeps the id from being negative and so apart from the -1 left on
// failure: a hash of 0x80000005 gives 5.
HRESULT CImageEntry::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = -1;
    const char16_t* full = nullptr;
    if (FAILED(linked_Path(&full)) || !full) return E_FAIL;
    *id = core::hash_StringW(full) & 0x7FFFFFFF;
    return S_OK;
}

// IConfigurable

bool CImageEntry::load_Settings(IProperties*) {
    return true;
}

bool CImageEntry::save_Settings(IProperties*) {
    return false;
}

bool CImageEntry::Configure(HWND parent, IUnknown*, LONG_PTR) {
    // Only S_OK counts as a change. S_FALSE, though a success code, gives false.
    return edit_InViewer(static_cast<IDisplayImage*>(this), owner_.Get(), nullptr, parent) == S_OK;
}

// The edit table

HRESULT CImageEntry::set_Objects(IUnknown*, IUnknown*) {
    return E_NOTIMPL;
}

HRESULT CImageEntry::get_Object(REFIID iid, void** object) {
    return QueryInterface(iid, object);
}

HRESULT CImageEntry::is_Modified() {
    return E_NOTIMPL;
}

HRESULT CImageEntry::validate() {
    return is_Empty();
}

HRESULT CImageEntry::apply() {
    return E_NOTIMPL;
}

HRESULT CImageEntry::reset() {
    link_->set_Path(u"");
    return S_OK;
}

// The loaded image's own faces

HRESULT CImageEntry::image_Size(int* width, int* height) {
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    LONG w = 0, h = 0;
    if (FAILED(loaded->get_ImageSize(&w, &h))) return E_FAIL;
    if (width) *width = int(w);
    if (height) *height = int(h);
    return S_OK;
}

HRESULT CImageEntry::image_Bits(void** rows) {
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    BYTE** bits = nullptr;
    const HRESULT hr = loaded->get_ImageBits(&bits);
    if (rows) *rows = bits;
    // Failure codes are folded into E_FAIL and success codes pass unchanged. Unlike get_Rows, a
    // success without rows is not turned into an error.
    return FAILED(hr) ? E_FAIL : hr;
}

HRESULT CImageEntry::image_Load(const char16_t* path) {
    // The present image has to be available before another file is taken in, otherwise the call
    // ends here and the link is not asked to load.
    if (!image()) return E_POINTER;
    return FAILED(link_->load_File(path)) ? E_FAIL : S_OK;
}

HRESULT CImageEntry::image_Save(const char16_t* path) {
    if (!image()) return E_POINTER;
    return FAILED(link_->save_File(path)) ? E_FAIL : S_OK;
}

HRESULT CImageEntry::file_Path(const char16_t** path) {
    CImage* loaded = image();
    // The path that the loaded image was opened with, which can differ from the relative text
    // stored in the link.
    return loaded ? put_Text(path, loaded->get_Path()) : E_POINTER;
}

HRESULT CImageEntry::save_Jpeg(const char16_t* path) {
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    // Works from the loaded image object, while save_PreviewJpeg below uses the other writer, for
    // the preview.
    return save_ImageAsJpeg(loaded, path) ? S_OK : E_FAIL;
}

HRESULT CImageEntry::preview_Path(const char16_t** path) {
    CImage* loaded = image();
    // No preview name, for example because the private folder could not be had, comes back as
    // E_FAIL.
    return loaded ? put_Text(path, loaded->get_PreviewFileName()) : E_POINTER;
}

HRESULT CImageEntry::save_PreviewJpeg(const char16_t* path) {
    CImage* loaded = image();
    if (!loaded) return E_POINTER;
    return save_PreviewAsJpeg(loaded, path) ? S_OK : E_FAIL;
}

// For a link that belongs to someone else: the entry keeps a bare pointer, so the link must
// outlive it.
HRESULT create_ImageEntry(CImageLink* link, IUnknown* owner, IDisplayImage** out) {
    if (!link) {
        // The output is cleared on this early exit so that the caller does not go on with an old
        // pointer.
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return com::create_object<CImageEntry, com::FailureAs<E_INVALIDARG>>(out, link, owner);
}

// For a link with shared ownership: the entry keeps its share, so the link lives at least as long
// as the entry.
HRESULT create_ImageEntry(std::shared_ptr<CImageLink> link, IUnknown* owner, IDisplayImage** out) {
    if (!link) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return com::create_object<CImageEntry, com::FailureAs<E_INVALIDARG>>(out, std::move(link), owner);
}
