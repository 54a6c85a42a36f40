// IDocumentFile with one more operation.
#pragma once

#include "model/IDocumentFile.h"
#include "platform/com/unknown.h"

// The inherited file methods keep their vtable slots and the new one follows, so this pointer also
// serves as IDocumentFile.
struct IDocumentFile2 : IDocumentFile {
    TAV_INTERFACE(IDocumentFile2, IDocumentFile, "2F0C4221-CF04-44EC-BB9D-3774B3BD853F")
    virtual HRESULT reserved_Document(LONG_PTR first, LONG_PTR second) = 0;
};

inline constexpr const IID& IID_IDocumentFile2 = IDocumentFile2::tav_iid;
