/*
 * Keeps two counts per thread; an OLE initialisation raises both, and the uninitialise calls lower
 * them again.
 */
#include "platform/com/coinit.h"

namespace {
thread_local ULONG comCalls = 0;
thread_local ULONG oleCalls = 0;
}  // namespace

HRESULT CoInitialize(LPVOID reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(LPVOID, DWORD) {
    return ++comCalls == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (comCalls) --comCalls;
}

HRESULT OleInitialize(LPVOID reserved) {
    HRESULT hr = CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
    ++oleCalls;
    return hr;
}

void OleUninitialize() {
    // Without an OpenInitialize-style match here the component count stays untouched, since it
    // then belongs to CoInitialize callers.
    if (!oleCalls) return;
    --oleCalls;
    CoUninitialize();
}
