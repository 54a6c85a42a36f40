// The base library: RegTavBase registers the update helper that the options' internet page asks for. This
// platform has no update service, so a search finds nothing and updates are never searched automatically.
#include "TavBase/UpdateHelper.h"
#include "general/ClassFactory.h"
#include "platform/win/export.h"
#include "platform/win/module.h"

namespace {

class CUpdateHelper final : public opt::IUpdateHelper {
public:
    void reserved_0() override {}
    void end_Use() override {}
    void reserved_2() override {}
    bool search_Now() override { return false; }
    bool is_AutoUpdate() override { return false; }
    const char16_t* get_InstallerPath(HWND) override { return nullptr; }
};

ULONG_PTR make_Helper(DWORD code) {
    static CUpdateHelper helper;
    return code == opt::kUpdateHelperCode
               ? reinterpret_cast<ULONG_PTR>(static_cast<opt::IUpdateHelper*>(&helper))
               : 0;
}

}  // namespace

extern "C" TAV_EXPORT void RegTavBase() {
    // The class registry keeps the callback for the rest of the process: register once, and stay loaded.
    static const bool registered = [] {
        HMODULE self = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&RegTavBase), &self);
        return RegClassFactory(make_Helper);
    }();
    (void)registered;
}
