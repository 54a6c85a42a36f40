// One entry of a picture list as an object: draws, sizes and saves the picture, changes the linked file,
// takes part in the clipboard and shows its information. It works on the image link in place.
#pragma once

#include <memory>

#include "Pixelon/pixels/IImage.h"
#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "TavCore/record/images/IFileForm.h"
#include "model/IAttachment.h"
#include "model/IConfigurable.h"
#include "model/IEditCommands.h"
#include "model/IIconSource.h"
#include "model/IImageFiles.h"
#include "model/IObjectInfo.h"
#include "model/IParentLink.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/MemberFace.h"
#include "platform/com/picture.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CImage;
class CImageLink;

class CImageEntry
    : public com::ComObject<IDisplayImage, IPicture, IStringable, IAttachment, IFileForm, IParentLink,
                            IEditCommands, IObjectInfo, IIconSource, IConfigurable>,
      public EditTableFace {
public:
    // The link must outlive the entry; the owner gives the base folder, the parent and the tree, and is kept
    // alive by the entry.
    CImageEntry(CImageLink* link, IUnknown* owner);
    // An entry that holds its link, so it stays valid when the link's store drops it.
    CImageEntry(std::shared_ptr<CImageLink> link, IUnknown* owner);
    ~CImageEntry() override;

    // IDisplayImage. Without a loaded image the sizes, rows and drawing answer E_POINTER.
    HRESULT is_Empty() override;
    // The full path against the owner's folder.
    HRESULT get_Path(BSTR* path) override;
    // The stored path.
    HRESULT get_FileName(BSTR* name) override;
    // The full picture's size as its preview records it.
    HRESULT get_Size(int* width, int* height) override;
    HRESULT get_Rows(void** rows) override;
    // S_OK when drawn, E_FAIL when not.
    HRESULT draw(HDC dc, const RECT* bounds) override;
    // The preview's size, rows and drawing.
    HRESULT get_Dimensions(int* width, int* height) override;
    HRESULT get_Data(void** rows) override;
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override;
    HRESULT release_Image() override;

    // IPicture for hosts of OLE pictures: a bitmap of the full size that renders through draw.
    HRESULT get_Handle(OLE_HANDLE* handle) override;
    HRESULT get_hPal(OLE_HANDLE* palette) override;
    HRESULT get_Type(SHORT* type) override;
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override;
    HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;
    HRESULT set_hPal(OLE_HANDLE palette) override;
    HRESULT get_CurDC(HDC* dc) override;
    HRESULT SelectPicture(HDC dcIn, HDC* dcOut, OLE_HANDLE* bitmapOut) override;
    HRESULT get_KeepOriginalFormat(BOOL* keep) override;
    HRESULT put_KeepOriginalFormat(BOOL keep) override;
    HRESULT PictureChanged() override;
    HRESULT SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) override;
    HRESULT get_Attributes(DWORD* attributes) override;

    // IStringable: the stored path.
    HRESULT get_String(const char16_t** text) override;

    // IFileLink and IAttachment
    HRESULT get_Path(const char16_t** path) override;
    // E_FAIL for an empty link.
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    // Relative to the owner's folder; E_FAIL, leaving the link, without an owner or its folder.
    HRESULT update_Path(const char16_t* path) override;
    // Drops the loaded image; a null path keeps the stored one.
    HRESULT put_Path(const char16_t* path) override;
    // A null base is the owner's folder.
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override;
    HRESULT get_File(const char16_t** file) override;
    // S_OK when the file is there, else STG_E_FILENOTFOUND.
    HRESULT file_Exists() override;

    // IFileForm
    HRESULT get_KeptForm(const char16_t** form) override;
    HRESULT put_KeptForm(const char16_t* form) override;

    // IParentLink: the owner and its tree.
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;

    // IEditCommands: the link's clipboard operations; S_FALSE when the link answers false.
    HRESULT cut() override;
    HRESULT copy() override;
    HRESULT paste() override;
    HRESULT can_Paste() override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;

    // IIconSource: an image has no icon handle; its number is a hash of the full path.
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IConfigurable: the image viewer edits the picture.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND parent, IUnknown* other, LONG_PTR context) override;

    // The edit table of the IEditDialog tear-off.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** object) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    // Empties the link.
    HRESULT reset() override;

    // IImage of the loaded image: E_POINTER without one, E_FAIL when it is not ready.
    HRESULT image_Size(int* width, int* height);
    HRESULT image_Bits(void** rows);
    HRESULT image_Load(const char16_t* path);
    HRESULT image_Save(const char16_t* path);
    // IImageFiles: E_POINTER without an image; the writers E_FAIL when nothing was written.
    HRESULT file_Path(const char16_t** path);
    HRESULT save_Jpeg(const char16_t* path);
    HRESULT preview_Path(const char16_t** path);
    HRESULT save_PreviewJpeg(const char16_t* path);

private:
    // The owner's folder, or null.
    const char16_t* base() const;
    // The full path against the owner's folder; the owner's failure when it has none.
    HRESULT linked_Path(const char16_t** path);
    // The loaded image, loaded now when needed; null without one.
    CImage* image();

    // An interface whose identity and counting are the entry's.
    template <class Face>
    struct Inner : com::MemberFace<Face> {
        explicit Inner(CImageEntry* owner) : com::MemberFace<Face>(owner->get_Unknown()), entry(owner) {}
        CImageEntry* entry;
    };
    struct ImageFace final : Inner<IImage> {
        using Inner::Inner;
        HRESULT get_Size(int* width, int* height) override { return entry->image_Size(width, height); }
        HRESULT get_Bits(void** rows) override { return entry->image_Bits(rows); }
        HRESULT load_File(const char16_t* path) override { return entry->image_Load(path); }
        HRESULT save_File(const char16_t* path) override { return entry->image_Save(path); }
    };
    struct FilesFace final : Inner<IImageFiles> {
        using Inner::Inner;
        HRESULT get_Path(const char16_t** path) override { return entry->file_Path(path); }
        HRESULT save_Jpeg(const char16_t* path) override { return entry->save_Jpeg(path); }
        HRESULT get_PreviewPath(const char16_t** path) override { return entry->preview_Path(path); }
        HRESULT save_PreviewJpeg(const char16_t* path) override { return entry->save_PreviewJpeg(path); }
    };

    CImageLink* link_;
    std::shared_ptr<CImageLink> heldLink_;
    com::ComPtr<IUnknown> owner_;
    ImageFace imageFace_{this};
    FilesFace filesFace_{this};

protected:
    // IImage and IImageFiles are faces of their own (their operations share names with IDisplayImage's and
    // IFileLink's); IEditDialog is a new tear-off.
    void* query_Face(REFIID iid) override;
    HRESULT query_TearOff(REFIID iid, void** out) override;
};

// A new entry over the link for the owner, with one reference; null and E_INVALIDARG when it cannot be made.
HRESULT create_ImageEntry(CImageLink* link, IUnknown* owner, IDisplayImage** out);
// The same for an entry that holds its link.
HRESULT create_ImageEntry(std::shared_ptr<CImageLink> link, IUnknown* owner, IDisplayImage** out);
