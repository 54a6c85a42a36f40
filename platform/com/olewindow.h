// The window an object lives in, for callers that need an owner for their dialogs.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IOleWindow : IUnknown {
    TAV_INTERFACE(IOleWindow, IUnknown, "00000114-0000-0000-C000-000000000046")
    virtual HRESULT GetWindow(HWND* window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enter) = 0;
};
