// The object face of a stored file link: works on the link in place, keeps its owner alive and asks the owner
// for the base folder. The attachment objects build on it.
#pragma once

#include "TavCore/model/IFileLink.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CFileLink;

class CFileLinkObject : public IFileLink, public IStringable {
public:
    CFileLinkObject(CFileLink* link, IUnknown* owner);
    virtual ~CFileLinkObject();

    LONG refs_ = 0;
    CFileLink* link_ = nullptr;
    com::ComPtr<IUnknown> owner_;
};
