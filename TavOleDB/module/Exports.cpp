/*
 * Gives COM its entry points into the provider's module. Class requests are answered by one shared
 * factory for CGEDCOMSource, while registering and unregistering run the same two scripts with the
 * flag reversed. Unloading is allowed only when neither object locks nor server locks remain.
 */
#include "TavOleDB/module/Exports.h"

#include <mutex>

#include "TavOleDB/TavOleDBIds.h"
#include "TavOleDB/module/OleDbModule.h"
#include "TavOleDB/res/RegistryScripts.h"
#include "TavOleDB/source/CGEDCOMSource.h"
#include "platform/com/classes.h"
#include "platform/win/module.h"

namespace {

std::u16string module_Path() {
    char16_t path[4096] = {};
    const DWORD length = GetModuleFileNameW(win::this_Module(), path, 4096);
    // The returned length is 0 on failure, which gives an empty path.
    return std::u16string(path, length);
}

HRESULT apply_Scripts(bool registering) {
    using namespace oledb_provider;
    const std::u16string module = module_Path();
    HRESULT hr = apply_Script(HKEY_CLASSES_ROOT, script_101(), registering, module);
    // The type library's script runs only after the first one succeeded; a failure here does not
    // undo the first.
    if (SUCCEEDED(hr)) hr = apply_Script(HKEY_CLASSES_ROOT, type_LibraryScript(), registering, module);
    return hr;
}

}  // namespace

HRESULT DllCanUnloadNow() {
    return oledb_provider::oledb_App().locks() == 0 && com::get_ServerLocks() == 0 ? S_OK : S_FALSE;
}

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_GEDCOM) return CLASS_E_CLASSNOTAVAILABLE;
    // Made once under the lock, so two threads asking at once get the same class object.
    static std::mutex guard;
    static ComPtr<IClassFactory> factory;
    {
        std::lock_guard<std::mutex> lock(guard);
        oledb_provider::oledb_App();
        if (!factory) factory = com::make_object<com::ClassFactory<oledb_provider::CGEDCOMSource>>();
    }
    return factory->QueryInterface(iid, out);
}

HRESULT DllRegisterServer() {
    return apply_Scripts(true);
}

HRESULT DllUnregisterServer() {
    return apply_Scripts(false);
}
