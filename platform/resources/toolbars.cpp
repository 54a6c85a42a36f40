// Toolbar tables by module.
#include "platform/resources/toolbars.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/resources/registry.h"
#include "platform/win/error.h"

namespace res {
namespace {

// Registration takes the mutex exclusively, lookups share it. A module has an entry only while at
// least one of its tables is registered.
struct Toolbars {
    std::shared_mutex mutex;
    std::map<HMODULE, std::vector<const Toolbar*>> byModule;
};

// Never destroyed: modules unregister during exit.
Toolbars& toolbars() {
    // Built on first use, so registrations made by static initializers of other source files find
    // it ready.
    static auto* instance = new Toolbars;
    return *instance;
}

}  // namespace

CToolbarRegistration::CToolbarRegistration(const Toolbar& toolbar)
    : module_(module_Of(&toolbar)), toolbar_(&toolbar) {
    // Without a module nothing is recorded, and the destructor skips its work by the same test.
    if (!module_) return;
    auto& all = toolbars();
    std::unique_lock lock(all.mutex);
    all.byModule[module_].push_back(toolbar_);
}

CToolbarRegistration::~CToolbarRegistration() {
    if (!module_) return;
    auto& all = toolbars();
    std::unique_lock lock(all.mutex);
    auto it = all.byModule.find(module_);
    if (it == all.byModule.end()) return;
    std::erase(it->second, toolbar_);
    if (it->second.empty()) all.byModule.erase(it);
}

const Toolbar* find_Toolbar(HMODULE module, int id) {
    auto& all = toolbars();
    std::shared_lock lock(all.mutex);
    auto it = all.byModule.find(detail::resolve(module));
    if (it != all.byModule.end()) {
        // The search follows registration order, so of two tables with the same id in one module
        // the earlier one wins.
        auto found = std::find_if(it->second.begin(), it->second.end(),
                                  [id](const Toolbar* t) { return t->id == id; });
        if (found != it->second.end()) return *found;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

std::vector<const Toolbar*> list_Toolbars() {
    auto& all = toolbars();
    std::shared_lock lock(all.mutex);
    std::vector<const Toolbar*> out;
    // Modules come in the map's key order, tables within a module in registration order. The
    // pointers are borrowed from the registered tables.
    for (const auto& [module, tables] : all.byModule)
        out.insert(out.end(), tables.begin(), tables.end());
    return out;
}

}  // namespace res
