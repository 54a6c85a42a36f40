// Initialising the component library on a thread. There is no apartment machinery behind these: they
// count calls per thread and answer as Windows does (S_OK the first time, S_FALSE after).
#pragma once

#include "platform/com/hresult.h"

enum COINIT : DWORD {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
};

HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();
// Initialises the component library too; its result is that of CoInitializeEx.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();
