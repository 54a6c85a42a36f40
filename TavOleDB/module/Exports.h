// The library's four exports, through which OLE DB consumers and the registration tool reach it.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/win/export.h"

// S_OK when no object of the library lives and no class object is locked, else S_FALSE.
extern "C" TAV_EXPORT HRESULT DllCanUnloadNow();
// The class object of the provider (made once, kept for the library's life); E_POINTER for a null out,
// CLASS_E_CLASSNOTAVAILABLE for any other class.
extern "C" TAV_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
// Writes and removes the provider's class, ProgIDs and type library in the registry.
extern "C" TAV_EXPORT HRESULT DllRegisterServer();
extern "C" TAV_EXPORT HRESULT DllUnregisterServer();
