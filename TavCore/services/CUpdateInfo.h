// The installed and the offered version of the core library, and the fetching of the offered file.
#pragma once

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IDocumentFile.h"
#include "TavCore/model/IObjectFactory.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IStreamCopier.h"
#include "TavCore/model/IUpdateInfo.h"
#include "TavCore/model/IVersionInfo.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CUpdateInfo : public IUpdateInfo,
                    public IVersionInfo,
                    public IConfigurable,
                    public IObjectFactory,
                    public IDocumentFile,
                    public IObjectInfo,
                    public IStringable {
public:
    virtual ~CUpdateInfo();
    virtual HRESULT copy_Update(ISequentialStream* target);

    LONG refs_ = 0;
    com::ComPtr<IVersionInfo> local_;
    com::ComPtr<IVersionInfo> remote_;
    // The object whose factory made this one (the family tree).
    com::ComPtr<IUnknown> creator_;
};

class CStreamCopier : public IStreamCopier {
public:
    virtual ~CStreamCopier();

    LONG refs_ = 0;
};

HRESULT create_UpdateInfo(IUpdateInfo** out, IUnknown* creator);
HRESULT create_StreamCopier(IStreamCopier** out);
