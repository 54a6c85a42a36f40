// IProgressNotify: progress reports of a storage or stream operation.
#pragma once

#include "platform/com/unknown.h"

struct IProgressNotify : IUnknown {
    TAV_INTERFACE(IProgressNotify, IUnknown, "A9D758A0-4617-11CF-95FC-00AA00680DB4")
    virtual HRESULT OnProgress(DWORD progressCurrent, DWORD progressMaximum, BOOL accurate, BOOL owner) = 0;
};
