// Small objects that hand the objects of a finding to the report sink and the dialogs: a pair of objects with
// kinds, a parent joined with a child, an attachment given the faces information views expect, and an item
// captioned by two message texts. None keeps state besides
// references and numbers: every answer comes from the held objects at call time.
#pragma once

#include "model/IAttachment.h"
#include "model/ICaptionItem.h"
#include "model/IConfigurable.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IObjectPair.h"
#include "model/IParentLink.h"
#include "model/IText.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

// Two objects joined for captions, icons and property rows; the pair and the linked objects share it.
class CObjectJoin {
public:
    CObjectJoin(IUnknown* first, IUnknown* second) : first_(first), second_(second) {}

protected:
    HRESULT caption_Of(const char16_t** first, const char16_t** second);
    // The IObjectInfo faces of the objects that have one, first then second.
    HRESULT properties_Of(IUnknown** out);
    // The two icon ids hashed as eight bytes; an object without an icon counts 0.
    HRESULT icon_IdOf(LONG* id);
    // One handle holds one picture: the first object's icon, else the second's.
    HRESULT icon_Of(HICON* icon);
    // The two texts formatted in the general library's text ring.
    HRESULT format_Texts(const char16_t* format, const char16_t** text);

    com::ComPtr<IUnknown> first_;
    com::ComPtr<IUnknown> second_;
};

class CObjectPair : public com::ComObject<IObjectPair, IObjectInfo, IIconSource, IStringable, IConfigurable>,
                    private CObjectJoin {
public:
    CObjectPair(IUnknown* first, LONG firstKind, IUnknown* second, LONG secondKind);

    // IObjectPair
    HRESULT get_FirstKind(LONG* kind) override;
    HRESULT get_First(REFIID iid, void** object) override;
    HRESULT get_SecondKind(LONG* kind) override;
    HRESULT get_Second(REFIID iid, void** object) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IStringable: "(first,second)"
    HRESULT get_String(const char16_t** text) override;

    // IConfigurable: nothing stored; the object-pair dialog
    bool load_Settings(IProperties* store) override { return true; }
    bool save_Settings(IProperties* store) override { return true; }
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

private:
    // 1 dates, 6 events
    LONG firstKind_;
    LONG secondKind_;
};

class CLinkedObjects : public com::ComObject<IObjectInfo, IIconSource, IStringable, IParentLink>,
                       private CObjectJoin {
public:
    CLinkedObjects(IUnknown* parent, IUnknown* child) : CObjectJoin(parent, child) {}

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IStringable: "parent/child"
    HRESULT get_String(const char16_t** text) override;

    // IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    // The child's IObjectInfo as a one-item list; empty when it has none.
    HRESULT get_Members(IUnknown** out) override;
};

// An attachment with the faces the information views expect; it shows the attachment's picture only when the
// attachment has one.
class CAttachmentRef : public com::ComExtension<com::ComObject<IAttachment, IStringable, IText, IParentLink,
                                                               IObjectInfo, IIconSource, IConfigurable>,
                                                IDisplayImage> {
public:
    explicit CAttachmentRef(IAttachment* attachment);

    // IAttachment: the attachment's own operations
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    HRESULT update_Path(const char16_t* path) override;
    HRESULT put_Path(const char16_t* path) override;
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override;
    HRESULT get_File(const char16_t** file) override;
    HRESULT file_Exists() override;

    // IStringable and IText: the attachment's file text; a new text is stored as its path
    HRESULT get_String(const char16_t** text) override { return get_File(text); }
    HRESULT get_Text(const char16_t** text) override { return get_File(text); }
    HRESULT put_Text(const char16_t* text) override { return put_Path(text); }

    // IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;

    // IDisplayImage: the paths are the attachment's, the picture its image's
    HRESULT is_Empty() override;
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_FileName(BSTR* name) override;
    HRESULT get_Size(int* width, int* height) override;
    HRESULT get_Rows(void** rows) override;
    HRESULT draw(HDC dc, const RECT* bounds) override;
    HRESULT get_Dimensions(int* width, int* height) override;
    HRESULT get_Data(void** rows) override;
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override;
    HRESULT release_Image() override;

    // IObjectInfo and IIconSource: the attachment's, asked at each call
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IConfigurable: nothing stored; the attachment dialog
    bool load_Settings(IProperties* store) override { return false; }
    bool save_Settings(IProperties* store) override { return false; }
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

protected:
    // IDisplayImage only when the attachment has a picture.
    void* walk_Faces(REFIID iid) override;

private:
    // The attachment's face for a forwarded call; E_NOINTERFACE when it has none.
    template <class I, class... Params, class... Args>
    HRESULT forward(HRESULT (I::*operation)(Params...), Args... args);

    com::ComPtr<IAttachment> attachment_;
    // asked for once at construction; null when the attachment has no picture
    com::ComPtr<IDisplayImage> image_;
};

// The two operations a caption item passes on to its inner object (the checks' rule objects).
class CCaptionTarget {
public:
    virtual HRESULT first(LONG_PTR argument) = 0;
    virtual HRESULT second(LONG_PTR argument) = 0;

protected:
    ~CCaptionTarget() = default;
};

class CCaptionItem : public com::ComObject<ICaptionItem, IObjectInfo> {
public:
    // ICaptionItem
    HRESULT get_Captions(const char16_t** first, const char16_t** second) override;
    HRESULT call_First(LONG_PTR argument) override;
    HRESULT call_Second(LONG_PTR argument) override;

    virtual HRESULT set_FirstId(LONG id);
    virtual HRESULT set_SecondId(LONG id);
    virtual HRESULT set_Inner(CCaptionTarget* inner);

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        return get_Captions(kind, text);
    }
    HRESULT get_Properties(IUnknown** collection) override;

private:
    LONG firstId_ = -1;
    LONG secondId_ = -1;
    // Not counted: the inner object outlives the item.
    CCaptionTarget* inner_ = nullptr;
};

HRESULT new_ObjectPair(IObjectPair** out, IUnknown* first, LONG firstKind, IUnknown* second, LONG secondKind);
HRESULT new_LinkedObjects(IParentLink** out, IUnknown* parent, IUnknown* child);
HRESULT new_AttachmentRef(IAttachment** out, IAttachment* attachment);
HRESULT new_CaptionItem(REFIID iid, void** out, CCaptionTarget* inner, LONG firstId, LONG secondId);
