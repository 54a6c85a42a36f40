// The process-wide registry state behind the Reg* functions: the two hives, the table of open key handles and
// the views (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, and HKEY_CLASSES_ROOT over both).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/registry/Hive.h"
#include "platform/registry/registry.h"

namespace registry {

enum class CView { User, Machine, Classes };

// An open key: a path in a view, the rights it was opened with, and whether its key has been deleted since.
struct CHandle {
    CView view;
    CKeyPath path;
    REGSAM access;
    bool deleted = false;
};

// Where a view's key lives: a hive and the path in it. A view has one layer, HKEY_CLASSES_ROOT two (the
// user's classes, which take all writes, above the machine's).
struct CLayer {
    CHive* hive;
    CKeyPath path;
};

class CRegistry {
public:
    // Held by every Reg* call for its whole duration.
    std::mutex mutex;

    std::string get_Folder();
    void set_Folder(const std::string& folder);
    void drop_Cache();

    CHandle& get_Handle(HKEY key);
    HKEY add_Handle(CHandle handle);
    void close_Handle(HKEY key);

    std::vector<CLayer> get_Layers(CView view, const CKeyPath& path);
    // The hive's tree, up to date with its file.
    CKey& get_Root(CHive& hive);
    // The keys at a view path, topmost layer first (only those that exist).
    std::vector<const CKey*> find_Keys(CView view, const CKeyPath& path);
    bool exists(CView view, const CKeyPath& path) { return path.empty() || !find_Keys(view, path).empty(); }

    // Checks the handle's rights (ERROR_ACCESS_DENIED) and that its key still exists (ERROR_KEY_DELETED);
    // returns the keys it stands for, topmost first (none for the classes root before anything was written
    // there).
    std::vector<const CKey*> check_Handle(CHandle& handle, REGSAM need);

    // Changes the writable layer of a hive under its lock (see CHive::modify), then marks the handles whose
    // keys are gone.
    void modify(CHive& hive, const std::function<bool(CKey& root)>& change);
    // Changes the handle's key in the writable layer; the key is made there when it exists only in a lower
    // layer.
    void change_Key(CHandle& handle, REGSAM need, const std::function<bool(CKey& key)>& change);

private:
    struct CSlot {
        std::unique_ptr<CHive> hive;
        unsigned seenGeneration = 0;
    };
    CHive& get_Hive(CView view);
    void mark_DeletedHandles();

    std::string folder_;
    CSlot user_;
    CSlot machine_;
    std::map<ULONG_PTR, CHandle> handles_;
    ULONG_PTR nextHandle_ = 0x100;
    CHandle predefined_[3] = {{CView::Classes, {}, KEY_ALL_ACCESS},
                              {CView::User, {}, KEY_ALL_ACCESS},
                              {CView::Machine, {}, KEY_ALL_ACCESS}};
};

CRegistry& get_Registry();

// Runs one Reg* call under the registry's lock and turns what it throws into its return code.
template <class F>
LSTATUS run_Locked(F&& body) {
    try {
        CRegistry& reg = get_Registry();
        std::lock_guard lock(reg.mutex);
        return body(reg);
    } catch (const CRegistryError& e) {
        return e.code;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// The path below a handle: its own path followed by the subkey's names.
CKeyPath join_Path(const CKeyPath& base, const CKeyPath& sub);

}  // namespace registry
