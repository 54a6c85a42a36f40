// One entry of a picture list as an object: draws, sizes and saves the picture, changes the linked file,
// takes part in the clipboard and shows its information. It works on the image link in place.
#pragma once

#include "Pixelon/model/IImage.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IEditCommands.h"
#include "TavCore/model/IFileLink.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IImageFiles.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IParentLink.h"
#include "TavCore/values/TearOffFaces.h"
#include "platform/com/picture.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CImageLink;

class CImageEntry : public IDisplayImage,
                    public IPicture,
                    public IImage,
                    public IStringable,
                    public IFileLink,
                    public IParentLink,
                    public IEditCommands,
                    public IObjectInfo,
                    public IIconSource,
                    public IConfigurable,
                    public IImageFiles,
                    public EditTableFace {
public:
    virtual ~CImageEntry();

    LONG refs_ = 0;
    CImageLink* link_ = nullptr;
    // Asked for its base folder, its parent and its tree.
    IUnknown* owner_ = nullptr;
};
