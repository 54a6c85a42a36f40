// The library's one export: the process's designer manager, made on the first request with its settings
// read from the user's registry and saved there again when the process ends.
#include <cstdlib>
#include <new>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavNode/manager/CDesignerManager.h"
#include "TavNode/module/NodeModule.h"
#include "platform/win/export.h"
#include "platform/win/module.h"

namespace node {

namespace {

// The process's one reference to the manager.
com::ComPtr<CDesignerManager>& held_Manager() {
    static com::ComPtr<CDesignerManager> manager;
    return manager;
}

void save_AndRelease() {
    com::ComPtr<CDesignerManager> manager = std::move(held_Manager());
    if (!manager) return;
    if (com::ComPtr<IProperties> store = create_RegistrySettings()) manager->save_Settings(store.Get());
}

// Creates the held manager; false when it cannot be made.
bool create_Holder() {
    try {
        held_Manager() = com::make_object<CDesignerManager>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A store that cannot be made leaves the construction values.
    if (com::ComPtr<IProperties> store = create_RegistrySettings())
        held_Manager()->load_Settings(store.Get());
    std::atexit(&save_AndRelease);
    return true;
}

}  // namespace

}  // namespace node

extern "C" TAV_EXPORT HRESULT CreateDesignerManagerW(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The manager and the objects it hands out outlive the loader that found this function: the library keeps
    // a reference on itself from the first request on.
    static const bool kept = [] {
        HMODULE self = nullptr;
        return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                  reinterpret_cast<LPCWSTR>(&CreateDesignerManagerW), &self) != FALSE;
    }();
    if (!kept || !node::node_App().enter()) return E_FAIL;
    static const bool created = node::create_Holder();
    if (!created) return E_OUTOFMEMORY;
    return node::held_Manager()->QueryInterface(IID_IDesignerManager, reinterpret_cast<void**>(out));
}
