// The picture object of a box design: a picture file shown at a size relative to the pane's unit, keeping
// its proportions, optionally with a drop shadow. It is built on the picture background (file name,
// relative size, unit, scale, the device's picture) and is its own owner, but it is no background. Beside
// the design faces it answers the image faces of the family file (a picture that shows itself, an image, a
// list of one picture and a linked file), so that picture tools and image lists can handle it.
#pragma once

#include "Pixelon/pixels/IImage.h"
#include "TavNode/objects/CBitmapBackground.h"
#include "TavNode/objects/CPictureFile.h"
#include "model/IAttachment.h"
#include "model/IGraphHitTest.h"
#include "model/IImageManager.h"
#include "platform/com/ComExtension.h"
#include "platform/com/MemberFace.h"
#include "platform/gdi/IDisplayImage.h"

namespace node {

class CBitmapObj final : public com::ComExtension<CBitmapBackground, IGraphHitTest> {
public:
    CBitmapObj();
    ~CBitmapObj() override;

    // Takes the file, loads its picture and computes the box; false when the picture cannot be loaded.
    bool set_FileName(const char16_t* path) override;
    // The box from the unit, RelativeSize, the picture's proportions and the shadow (1 % of the unit),
    // placed at (0, 0); false without a picture size.
    bool compute_Size();

    bool has_Shadow() const { return hasShadow_; }
    COLORREF get_ShadowColor() const { return shadowColor_; }
    LONG get_PictureWidth() const { return pictureWidth_; }
    LONG get_PictureHeight() const { return pictureHeight_; }

    // IBackground is not answered; these stay for the base's drawing.
    bool is_Empty() override { return state_.fileName.empty(); }

    // IParentLink
    HRESULT get_Root(IFamilyTree** out) override { return E_NOTIMPL; }

    // IDrawable: the picture in the upper left part of its box, the shadow along its bottom and right edges.
    bool draw_Into(ICanvasDevice* device, const CanvasRect* clip) override;

    // IGeometry: the box, placed by move_To after lay_Out.
    HRESULT get_Extent(CanvasRect* rect) override;
    HRESULT lay_Out(LONG unit) override;
    HRESULT move_To(POINT point) override;
    HRESULT get_Bounds(CanvasRect* rect) override;
    HRESULT set_Zoom(int x, int y) override;

    // IGraphHitTest
    HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) override;
    HRESULT get_Selected(REFIID iid, void** out) override { return QueryInterface(iid, out); }

    // IConfigurable: the base's keys, then ShadowColor and HasShadow, under "CBitmapObj"; Configure opens
    // the picture object dialog.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource: no icon handle; the number is the hash of the file name.
    HRESULT get_IconId(LONG* id) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &CLSID_BitmapObj; }

    // Whether the file exists and its picture loads.
    bool has_Picture();

protected:
    void* walk_Faces(REFIID iid) override;
    void* query_Face(REFIID iid) override;

private:
    // The picture handle, made and loaded when none is held; null when the file cannot be loaded.
    CPictureFile* picture_File();

    struct CDisplayFace final : com::MemberFace<IDisplayImage> {
        explicit CDisplayFace(CBitmapObj* owner) : MemberFace(owner->get_Unknown()), owner_(owner) {}
        HRESULT is_Empty() override;
        HRESULT get_Path(BSTR* path) override;
        HRESULT get_FileName(BSTR* name) override { return get_Path(name); }
        HRESULT get_Size(int* width, int* height) override;
        HRESULT get_Rows(void** rows) override;
        HRESULT draw(HDC dc, const RECT* bounds) override;
        HRESULT get_Dimensions(int* width, int* height) override;
        HRESULT get_Data(void** rows) override;
        HRESULT draw_Scaled(HDC dc, const RECT* bounds) override;
        HRESULT release_Image() override;
        CBitmapObj* owner_;
    };

    struct CImageFace final : com::MemberFace<IImage> {
        explicit CImageFace(CBitmapObj* owner) : MemberFace(owner->get_Unknown()), owner_(owner) {}
        HRESULT get_Size(int* width, int* height) override {
            return owner_->display_.get_Size(width, height);
        }
        HRESULT get_Bits(void** rows) override;
        HRESULT load_File(const char16_t* path) override;
        HRESULT save_File(const char16_t* path) override;
        CBitmapObj* owner_;
    };

    // The object as a list of exactly one picture, or none.
    struct CImageListFace final : com::MemberFace<IImageManager> {
        explicit CImageListFace(CBitmapObj* owner) : MemberFace(owner->get_Unknown()), owner_(owner) {}
        HRESULT is_Empty() override;
        HRESULT has_Images() override;
        HRESULT rotate_Down(ULONG) override { return S_OK; }
        HRESULT rotate_Up(ULONG) override { return S_OK; }
        HRESULT add_Image(const char16_t* path, IAttachment** attachment) override;
        HRESULT add_Link(IUnknown* picture, IAttachment** attachment) override;
        HRESULT get_Images(IDisplayImageList** images) override;
        HRESULT remove_At(LONG) override { return E_NOTIMPL; }
        HRESULT remove_Image(IUnknown* picture) override;
        HRESULT clear() override;
        CBitmapObj* owner_;
    };

    struct CFileFace final : com::MemberFace<IAttachment> {
        explicit CFileFace(CBitmapObj* owner) : MemberFace(owner->get_Unknown()), owner_(owner) {}
        HRESULT get_Path(const char16_t** path) override;
        HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
        HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
        HRESULT put_Path(const char16_t* path) override;
        HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
        HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
        HRESULT get_File(const char16_t** file) override { return get_Path(file); }
        HRESULT file_Exists() override { return S_OK; }
        CBitmapObj* owner_;
    };

    COLORREF shadowColor_ = 0xC0C0C0;
    bool hasShadow_ = false;
    LONG pictureWidth_ = 0;
    LONG pictureHeight_ = 0;
    POINT offset_{0, 0};
    Box box_{0, 0, 0, 0};
    std::unique_ptr<CPictureFile> pictureFile_;
    CDisplayFace display_{this};
    CImageFace image_{this};
    CImageListFace list_{this};
    CFileFace file_{this};
};

}  // namespace node
