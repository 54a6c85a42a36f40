// The ordered picture list of a person, an event, a publication or the tree, seen as one object. The store
// holding the image links belongs to the owner, or to the object itself when the tree's factory made it.
#pragma once

#include <memory>
#include <string>

#include "TavCore/foundation/info/InfoRowSink.h"
#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "model/IAttachments.h"
#include "model/IEditCommands.h"
#include "model/IIconSource.h"
#include "model/IImageManager.h"
#include "model/IObjectInfo.h"
#include "model/IParentLink.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CImageList;
struct IDisplayImage;
struct IProperties;

// The row of a picture list that has none (its manager's caption, "Bilder: Keine Bilder") for a sink that
// takes captions only; false, with nothing added, when the manager must be made. The list may be null.
bool add_NoImagesRow(CInfoRowSink& rows, const CImageList* list);

class CImageManager : public com::ComObject<IImageManager, IAttachments, IStringable, IParentLink,
                                            IObjectInfo, IIconSource, IEditCommands, IInfoRowSource>,
                      public OrderedListFace,
                      public EditTableFace,
                      public CopyTableFace {
public:
    // A null store: the object owns an empty one. The owner is not held; its tree is.
    CImageManager(CImageList* store, IUnknown* owner);
    ~CImageManager() override;

    HRESULT is_Empty() override;
    HRESULT has_Images() override;
    HRESULT rotate_Down(ULONG count) override;
    HRESULT rotate_Up(ULONG count) override;
    HRESULT add_Image(const char16_t* path, IAttachment** attachment) override;
    HRESULT add_Link(IUnknown* picture, IAttachment** attachment) override;
    HRESULT get_Images(IDisplayImageList** images) override;
    HRESULT remove_At(LONG index) override;
    HRESULT remove_Image(IUnknown* picture) override;
    HRESULT clear() override;

    HRESULT get_Attachments(IUnknown** out) override;
    HRESULT get_String(const char16_t** text) override;

    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;
    // IInfoRowSource: each picture's own information.
    HRESULT describe_Properties(CInfoRowSink& rows) override;

    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    HRESULT cut() override;
    HRESULT copy() override;
    // Adds the clipboard's files in their order, so the last ends first; fails when it cannot be read.
    HRESULT paste() override;
    HRESULT can_Paste() override;

    HRESULT move_Up(IUnknown* item) override;
    HRESULT move_Down(IUnknown* item) override;
    HRESULT move_Before(IUnknown* before, IUnknown* item) override;
    HRESULT remove_Item(IUnknown* item) override;

    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** object) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

    // Takes a picture from drop data and adds it.
    virtual HRESULT drop(IUnknown* data, LONG* effect);
    virtual HRESULT can_Drop(IUnknown* data);
    // Replaces the target's pictures with these, in this order.
    HRESULT copy_To(IUnknown* target) override;
    virtual BOOL load_Settings(IProperties* store);
    virtual BOOL save_Settings(IProperties* store);
    virtual BOOL configure(HWND parent, IUnknown* other, LONG_PTR context);

protected:
    // IOrderedList, ICopyTo, IConfigurable, IObjectDropTarget and IEditDialog are new tear-offs.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    // A new entry object over the link at the index, made for the base source.
    HRESULT new_Entry(int index, IDisplayImage** out) const;
    // A list of the kind over an entry object for every link, in order, each asked for Item: later changes
    // of the store do not show in it.
    template <class List, class Item>
    HRESULT snapshot(List** out) const;
    // The first entry of get_Images.
    HRESULT first_Picture(ComPtr<IDisplayImage>& picture);

    // The folder the stored paths are relative to; null without one.
    const char16_t* base() const;
    // The picture's file name in stored form; empty when it has none.
    std::u16string stored_Path(IUnknown* picture) const;
    // The entry of the picture, or -1.
    int position_Of(IUnknown* picture) const;
    // n taken modulo the count with unsigned wrap-around, as the rotations count; false without entries.
    bool position_Of(ULONG n, int& at) const;

    std::unique_ptr<CImageList> ownStore_;
    // The owner's store, or ownStore_.
    CImageList* store_ = nullptr;
    // The owner's tree: gives the family file's folder and keeps the owner's store alive.
    com::ComPtr<IUnknown> baseSource_;
    // not owned
    IUnknown* owner_ = nullptr;
};

// A list of its own over an empty store, as the tree's object factory makes it.
HRESULT create_ImageManager(IUnknown* tree, IUnknown** out);
