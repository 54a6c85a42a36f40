// The registry's hives, views and handle table.
#include "platform/registry/RegistryState.h"

#include <cstdlib>

namespace registry {

namespace {

// Maps handles to keys and keys to hives. A handle is resolved by its view and path at each use
// instead of holding a key pointer, because a hive replaces its whole tree when its file changes.
// get_Layers turns view and path into one hive, or for the classes view into the user's hive
// followed by the machine's; reads go through check_Handle, writes through change_Key. Both keep
// the handles' deleted marks up to date. The state is shared by the whole process and guarded by
// the registry's mutex.
const CKeyPath kClassesPath{u"Software", u"Classes"};

// TAV_REGISTRY_DIR is taken as it is; the other choices get a subfolder. A relative
// XDG_CONFIG_HOME is ignored, and without HOME the folder is relative to the working directory.
std::string default_Folder() {
    if (const char* dir = std::getenv("TAV_REGISTRY_DIR"); dir && *dir) return dir;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        config = ".config";
    return config + "/Ostrelle/registry";
}

// Sign-extended predefined key values: 0x80000000 + index.
constexpr ULONG_PTR kPredefinedBase =
    static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000)));

}  // namespace

CRegistry& get_Registry() {
    // Never destroyed, so Reg* calls from other objects' destructors at process exit still work.
    static CRegistry* const registry = new CRegistry();
    return *registry;
}

CKeyPath join_Path(const CKeyPath& base, const CKeyPath& sub) {
    CKeyPath path = base;
    path.insert(path.end(), sub.begin(), sub.end());
    return path;
}

std::string CRegistry::get_Folder() {
    // Empty means not chosen yet, so setting an empty folder goes back to the default at the next
    // call.
    if (folder_.empty()) folder_ = default_Folder();
    return folder_;
}

// The cached hives must go too, since each one fixed its file paths when it was built.
void CRegistry::set_Folder(const std::string& folder) {
    folder_ = folder;
    drop_Cache();
}

// Destroys both hives, so references to them or their keys end here. Handles stay in the table and
// are looked up in the newly loaded trees.
void CRegistry::drop_Cache() {
    user_ = CSlot{};
    machine_ = CSlot{};
}

CHive& CRegistry::get_Hive(CView view) {
    CSlot& slot = view == CView::Machine ? machine_ : user_;
    if (!slot.hive)
        slot.hive = std::make_unique<CHive>(
            view == CView::Machine ? u"HKEY_LOCAL_MACHINE" : u"HKEY_CURRENT_USER", get_Folder());
    return *slot.hive;
}

CHandle& CRegistry::get_Handle(HKEY key) {
    auto value = reinterpret_cast<ULONG_PTR>(key);
    // The subtraction is unsigned, so values below the base wrap to huge numbers and one
    // comparison checks both ends: base + 2 is predefined, base + 3 is looked up in the table.
    if (value - kPredefinedBase < 3) return predefined_[value - kPredefinedBase];
    auto it = handles_.find(value);
    if (it == handles_.end()) fail(ERROR_INVALID_HANDLE);
    return it->second;
}

HKEY CRegistry::add_Handle(CHandle handle) {
    // Handle values are never reused, so a closed handle stays invalid.
    ULONG_PTR value = nextHandle_;
    nextHandle_ += 4;
    handles_.emplace(value, std::move(handle));
    return reinterpret_cast<HKEY>(value);
}

void CRegistry::close_Handle(HKEY key) {
    auto value = reinterpret_cast<ULONG_PTR>(key);
    // Closing a predefined key succeeds and does nothing. Closing any other handle twice gives
    // ERROR_INVALID_HANDLE.
    if (value - kPredefinedBase < 3) return;
    if (handles_.erase(value) == 0) fail(ERROR_INVALID_HANDLE);
}

std::vector<CLayer> CRegistry::get_Layers(CView view, const CKeyPath& path) {
    if (view != CView::Classes) return {{&get_Hive(view), path}};
    CKeyPath full = join_Path(kClassesPath, path);
    // The user's layer comes first: find_Keys returns its key before the machine's, and change_Key
    // writes to it alone.
    return {{&get_Hive(CView::User), full}, {&get_Hive(CView::Machine), full}};
}

// Reads should come through here and not call the hive directly, or a reload would leave handles
// of vanished keys unmarked.
CKey& CRegistry::get_Root(CHive& hive) {
    CKey& root = hive.get_Root();
    CSlot& slot = &hive == machine_.hive.get() ? machine_ : user_;
    if (slot.seenGeneration != hive.get_Generation()) {
        // Another process may have deleted keys that handles of ours stand for.
        slot.seenGeneration = hive.get_Generation();
        mark_DeletedHandles();
    }
    return root;
}

// The pointers lead into the hives' trees and end with the next reload or deletion, so they must
// not be kept between calls.
std::vector<const CKey*> CRegistry::find_Keys(CView view, const CKeyPath& path) {
    std::vector<const CKey*> keys;
    for (const CLayer& layer : get_Layers(view, path))
        if (const CKey* key = get_Root(*layer.hive).find(layer.path)) keys.push_back(key);
    return keys;
}

std::vector<const CKey*> CRegistry::check_Handle(CHandle& handle, REGSAM need) {
    if ((handle.access & need) != need) fail(ERROR_ACCESS_DENIED);
    if (handle.deleted) fail(ERROR_KEY_DELETED);
    auto keys = find_Keys(handle.view, handle.path);
    // The root of a view never counts as deleted. The classes root may exist in neither hive, and
    // then the caller gets an empty list.
    if (keys.empty() && !handle.path.empty()) {
        handle.deleted = true;
        fail(ERROR_KEY_DELETED);
    }
    return keys;
}

void CRegistry::modify(CHive& hive, const std::function<bool(CKey& root)>& change) {
    try {
        hive.modify(change);
    } catch (...) {
        // The hive may have loaded a new tree before it failed, without passing through get_Root,
        // so the marks are renewed on this way out too.
        mark_DeletedHandles();
        throw;
    }
    mark_DeletedHandles();
}

void CRegistry::change_Key(CHandle& handle, REGSAM need, const std::function<bool(CKey& key)>& change) {
    check_Handle(handle, need);
    auto layers = get_Layers(handle.view, handle.path);
    const CLayer& top = layers.front();
    bool lower = false;
    // Looks for the key in the layers below before the top hive is locked; the result decides
    // whether a key missing on top was deleted or merely lives lower down.
    for (std::size_t i = 1; i < layers.size(); ++i)
        lower = lower || get_Root(*layers[i].hive).find(layers[i].path);
    modify(*top.hive, [&](CKey& root) {
        // Searches again, because the hive may have reloaded its tree after taking the lock.
        CKey* key = root.find(top.path);
        bool created = false;
        if (!key) {
            // Gone from the writable layer meanwhile (another process) and not below: the key was deleted.
            if (!lower && !handle.path.empty()) fail(ERROR_KEY_DELETED);
            ULONGLONG now = now_FileTime();
            key = &root;
            // Builds the path in the writable layer. Changing a class that only the machine's hive
            // has thus creates it under the user's Software\Classes and leaves the machine's key
            // alone.
            for (const auto& name : top.path)
                key = &key->make_Child(name, now, &created);
            created = true;
        }
        // The change must stand first, or a newly created key would skip it. The second part has
        // the file saved for the new key even when the change itself reports nothing.
        return change(*key) || created;
    });
}

// Uses peek_Root, so it reads no file and cannot call itself through get_Root. A mark is final: a
// key created again under the same path does not revive old handles.
void CRegistry::mark_DeletedHandles() {
    for (auto& [value, handle] : handles_) {
        if (handle.deleted || handle.path.empty()) continue;
        bool known = true;
        bool found = false;
        for (const CLayer& layer : get_Layers(handle.view, handle.path)) {
            const CKey* root = layer.hive->peek_Root();
            if (!root)
                known = false;
            else if (root->find(layer.path))
                found = true;
        }
        // A hive that is not readable now says nothing about the handle's key.
        if (known && !found) handle.deleted = true;
    }
}

}  // namespace registry

std::string registry::get_StorageFolder() {
    CRegistry& reg = get_Registry();
    // CRegistry's own methods here take no lock, so the entry points must hold the mutex for the
    // whole call.
    std::lock_guard lock(reg.mutex);
    return reg.get_Folder();
}

void registry::set_StorageFolder(const std::string& folder) {
    CRegistry& reg = get_Registry();
    std::lock_guard lock(reg.mutex);
    reg.set_Folder(folder);
}

void registry::drop_Cache() {
    CRegistry& reg = get_Registry();
    std::lock_guard lock(reg.mutex);
    reg.drop_Cache();
}
