// Persistence: objects that save and load themselves to streams and files.
#pragma once

#include "platform/com/stream.h"

struct IPersist : IUnknown {
    TAV_INTERFACE(IPersist, IUnknown, "0000010C-0000-0000-C000-000000000046")
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

struct IPersistStream : IPersist {
    TAV_INTERFACE(IPersistStream, IPersist, "00000109-0000-0000-C000-000000000046")
    // S_OK when changed since the last save, S_FALSE otherwise.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
};

// The same operations as IPersistStream (but not derived from it), and InitNew.
struct IPersistStreamInit : IPersist {
    TAV_INTERFACE(IPersistStreamInit, IPersist, "7FD52380-4E07-101B-AE2D-08002B2EC713")
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
    virtual HRESULT InitNew() = 0;
};

struct IPersistStorage : IPersist {
    TAV_INTERFACE(IPersistStorage, IPersist, "0000010A-0000-0000-C000-000000000046")
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* storage) = 0;
    virtual HRESULT Load(IStorage* storage) = 0;
    virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* storage) = 0;
    virtual HRESULT HandsOffStorage() = 0;
};

struct IPersistFile : IPersist {
    TAV_INTERFACE(IPersistFile, IPersist, "0000010B-0000-0000-C000-000000000046")
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
    // A null name saves to the current file.
    virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
    virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
    // The current file name in task memory (CoTaskMemFree), or the default prompt and S_FALSE.
    virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;
};

inline constexpr const IID& IID_IPersist = IPersist::tav_iid;
inline constexpr const IID& IID_IPersistStream = IPersistStream::tav_iid;
inline constexpr const IID& IID_IPersistStreamInit = IPersistStreamInit::tav_iid;
inline constexpr const IID& IID_IPersistFile = IPersistFile::tav_iid;
