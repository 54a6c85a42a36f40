// Small objects that hand the objects of a finding to the report sink and the dialogs: a pair of objects with
// kinds, a parent joined with a child, an attachment given the faces information views expect, and an item
// captioned by two message texts.
#pragma once

#include "TavCore/model/IAttachment.h"
#include "TavCore/model/ICaptionItem.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IObjectPair.h"
#include "TavCore/model/IParentLink.h"
#include "TavCore/model/IText.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CObjectPair : public IObjectPair,
                    public IObjectInfo,
                    public IIconSource,
                    public IStringable,
                    public IConfigurable {
public:
    virtual ~CObjectPair();

    LONG refs_ = 0;
    com::ComPtr<IUnknown> first_;
    com::ComPtr<IUnknown> second_;
    // 1 dates, 6 events.
    LONG firstKind_ = 0;
    LONG secondKind_ = 0;
};

class CLinkedObjects : public IObjectInfo, public IIconSource, public IStringable, public IParentLink {
public:
    virtual ~CLinkedObjects();

    LONG refs_ = 0;
    com::ComPtr<IUnknown> parent_;
    com::ComPtr<IUnknown> child_;
};

class CAttachmentRef : public IAttachment,
                       public IStringable,
                       public IText,
                       public IParentLink,
                       public IDisplayImage,
                       public IObjectInfo,
                       public IIconSource,
                       public IConfigurable {
public:
    virtual ~CAttachmentRef();

    LONG refs_ = 0;
    com::ComPtr<IAttachment> attachment_;
    // Asked for once at construction; null when the attachment has no picture.
    com::ComPtr<IDisplayImage> image_;
};

class CCaptionItem : public ICaptionItem, public IObjectInfo {
public:
    virtual ~CCaptionItem();
    virtual HRESULT set_FirstId(LONG id);
    virtual HRESULT set_SecondId(LONG id);
    virtual HRESULT set_Inner(IUnknown* inner);

    LONG firstId_ = -1;
    LONG secondId_ = -1;
    // Not counted.
    IUnknown* inner_ = nullptr;
    LONG refs_ = 0;
};

HRESULT new_ObjectPair(IObjectPair** out, IUnknown* first, LONG firstKind, IUnknown* second, LONG secondKind);
HRESULT new_LinkedObjects(IParentLink** out, IUnknown* parent, IUnknown* child);
HRESULT new_AttachmentRef(IAttachment** out, IAttachment* attachment);
HRESULT new_CaptionItem(REFIID iid, void** out, IUnknown* inner, LONG firstId, LONG secondId);
