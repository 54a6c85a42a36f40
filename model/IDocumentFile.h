// The file operations of a document object.
#pragma once

#include "platform/com/unknown.h"

struct IDocumentFile : IUnknown {
    TAV_INTERFACE(IDocumentFile, IUnknown, "77F0D57C-2B64-42A3-865D-A79FA32D2AEA")
    // A null path asks the user.
    virtual HRESULT FileOpen(const char16_t* path, HWND owner) = 0;
    virtual HRESULT FileSave(HWND owner) = 0;
    virtual HRESULT FileSaveAs(const char16_t* path, HWND owner) = 0;
};

inline constexpr const IID& IID_IDocumentFile = IDocumentFile::tav_iid;
