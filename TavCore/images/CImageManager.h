// The ordered picture list of a person, an event, a publication or the tree, seen as one object. The store
// holding the image links belongs to the owner, or to the object itself when the tree's factory made it.
#pragma once

#include <memory>

#include "TavCore/model/IAttachments.h"
#include "TavCore/model/IEditCommands.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IImageManager.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IParentLink.h"
#include "TavCore/values/TearOffFaces.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CImageList;
struct IDisplayImage;
struct IProperties;

class CImageManager : public IImageManager,
                      public IAttachments,
                      public IStringable,
                      public IParentLink,
                      public IObjectInfo,
                      public IIconSource,
                      public IEditCommands,
                      public OrderedListFace,
                      public EditTableFace {
public:
    virtual ~CImageManager();
    // Takes a picture from drop data and adds it.
    virtual HRESULT drop(IUnknown* data, LONG* effect);
    virtual HRESULT can_Drop(IUnknown* data);
    virtual HRESULT copy_To(IUnknown* target);
    virtual BOOL load_Settings(IProperties* store);
    virtual BOOL save_Settings(IProperties* store);
    virtual BOOL configure(HWND parent, LONG_PTR flags, LONG_PTR context);

    LONG refs_ = 0;
    // The owner's store, or ownStore_.
    CImageList* store_ = nullptr;
    std::unique_ptr<CImageList> ownStore_;
    // Gives the family file's folder to every attachment made for an entry.
    IUnknown* baseSource_ = nullptr;
    IUnknown* owner_ = nullptr;
};
