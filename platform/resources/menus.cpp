// Menu and accelerator tables by module and id.
#include "platform/resources/menus.h"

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

// The registered tables of one kind, per module, in registration order.
template <class Table>
class TableRegistry {
public:
    // Never destroyed: modules may unregister during exit after this file's statics would be gone.
    static TableRegistry& instance() {
        static auto* registry = new TableRegistry;
        return *registry;
    }

    // The pointer itself is stored, so the table must stay at its address until remove() gets the
    // same pointer. A null module is dropped, because null means the main program in look-ups.
    void add(HMODULE module, const Table* table) {
        if (!module) return;
        std::unique_lock lock(mutex_);
        modules_[module].push_back(table);
    }

    void remove(HMODULE module, const Table* table) {
        std::unique_lock lock(mutex_);
        auto it = modules_.find(module);
        if (it == modules_.end()) return;
        std::erase(it->second, table);
        // A module leaves the map with its last table, so find() then reports
        // ERROR_RESOURCE_DATA_NOT_FOUND for it and modules() no longer lists it.
        if (it->second.empty()) modules_.erase(it);
    }

    const Table* find(HMODULE module, UINT id) {
        std::shared_lock lock(mutex_);
        auto it = modules_.find(detail::resolve(module));
        if (it == modules_.end()) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return nullptr;
        }
        // The vector is in registration order, so of two tables with id 8942 the earlier one is
        // returned. The pointer outlives the lock and is good only while its registration object
        // lives.
        auto found = std::find_if(it->second.begin(), it->second.end(),
                                  [id](const Table* table) { return table->id == id; });
        if (found == it->second.end()) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        return *found;
    }

    // The module's tables by id (among equal ids, registration order).
    std::vector<const Table*> list(HMODULE module) {
        std::shared_lock lock(mutex_);
        auto it = modules_.find(detail::resolve(module));
        if (it == modules_.end()) return {};
        // Sorting a copy keeps the registration order that find() depends on, and needs no more
        // than the shared lock.
        auto tables = it->second;
        std::stable_sort(tables.begin(), tables.end(),
                         [](const Table* a, const Table* b) { return a->id < b->id; });
        return tables;
    }

    std::vector<HMODULE> modules() {
        std::shared_lock lock(mutex_);
        std::vector<HMODULE> out;
        for (const auto& [module, tables] : modules_)
            out.push_back(module);
        return out;
    }

private:
    std::shared_mutex mutex_;
    std::map<HMODULE, std::vector<const Table*>> modules_;
};

}  // namespace

// What is registered is the address of the member, not of the argument, which is a temporary in
// RES_MENU. The object cannot be copied, so that address stays the same. The items behind the span
// are not copied and must live at least as long.
CMenuResources::CMenuResources(const MenuTable& menu) : module_(module_Of(this)), menu_(menu) {
    TableRegistry<MenuTable>::instance().add(module_, &menu_);
}

CMenuResources::CMenuResources(const AccelTableData& accelerators)
    : module_(module_Of(this)), accelerators_(accelerators) {
    TableRegistry<AccelTableData>::instance().add(module_, &accelerators_);
}

// An object registers one table, but both removals run: the address of the other member was never
// added, so its removal changes nothing.
CMenuResources::~CMenuResources() {
    if (!module_) return;
    TableRegistry<MenuTable>::instance().remove(module_, &menu_);
    TableRegistry<AccelTableData>::instance().remove(module_, &accelerators_);
}

const MenuTable* find_Menu(HMODULE module, UINT id) {
    return TableRegistry<MenuTable>::instance().find(module, id);
}

const AccelTableData* find_Accelerators(HMODULE module, UINT id) {
    return TableRegistry<AccelTableData>::instance().find(module, id);
}

std::vector<const MenuTable*> list_Menus(HMODULE module) {
    return TableRegistry<MenuTable>::instance().list(module);
}

std::vector<HMODULE> menu_Modules() {
    return TableRegistry<MenuTable>::instance().modules();
}

}  // namespace res
