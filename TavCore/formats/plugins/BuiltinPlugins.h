// The core's own plug-in manager, which answers when the plug-in library is not installed: it lists the
// filters registered with it (none of plug-in files), finds them by class and has no selection dialog, so
// choosing or applying a filter fails as a cancelled choice does. Used on the main thread only.
#pragma once

#include <vector>

#include "model/IPluginManager.h"
#include "platform/com/ComObject.h"

namespace core {

class CBuiltinPlugins final : public com::ComObject<IPluginManager> {
public:
    // The first registered filter whose class information names the class; E_FAIL for none and for
    // CLSID_SelectPlugin.
    HRESULT find_Plugin(IPluginFilter** out, const GUID* classId, HWND owner) override;
    // A snapshot of the registered filters: later registrations leave it unchanged.
    HRESULT get_Plugins(IFilterCollection** out) override;
    HRESULT apply_Plugin(IUnknown* selection, IUnknown* target, IUnknown* context, HWND owner) override;

    // Adds a filter at the end of the list; a filter already listed stays where it is.
    void register_Filter(IUnknown* filter);
    void unregister_Filter(IUnknown* filter);

private:
    std::vector<ComPtr<IUnknown>> filters_;
};

// The process's one built-in manager.
CBuiltinPlugins& builtin_Plugins();

}  // namespace core
