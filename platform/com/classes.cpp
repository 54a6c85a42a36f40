/*
 * Keeps a process-wide table from class ids to creator functions, with a second map from ProgIDs
 * to class ids, and serves object creation and name lookups from it. Registration fills both maps
 * under one mutex. Creation copies the entry out, releases the lock and then runs the creator,
 * either at once or later through a class factory. Exceptions from a creator are turned into
 * HRESULTs before they reach the caller.
 */
#include "platform/com/classes.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/com/memory.h"
#include "platform/text/text.h"

namespace {

// Both names are stored with the class because removal starts from the class id and must find the
// matching keys in the ProgID map.
struct ClassEntry {
    std::u16string progId;
    std::u16string versionIndependentProgId;
    com::ClassCreator creator;
};

// ProgIDs are ASCII names with dots; they match without regard to ASCII case.
std::u16string fold_ProgId(std::u16string_view progId) {
    // Folding happens on insert, lookup and removal alike, so "TavOleDB.GEDCOM.1" and
    // "tavoledb.gedcom.1" meet at one key. A path that skipped it would miss entries.
    std::u16string key(progId);
    for (auto& c : key)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    return key;
}

class ClassTable {
public:
    void add(REFCLSID clsid, std::u16string_view progId, std::u16string_view versionIndependentProgId,
             com::ClassCreator creator) {
        std::lock_guard lock(mutex_);
        // Dropping the old entry first also drops its names; otherwise a class registered again
        // under new ProgIDs would still answer to the old ones.
        remove_Locked(clsid);
        for (auto name : {progId, versionIndependentProgId})
            if (!name.empty()) progIds_[fold_ProgId(name)] = clsid;
        classes_[clsid] =
            ClassEntry{std::u16string(progId), std::u16string(versionIndependentProgId), std::move(creator)};
    }

    bool remove(REFCLSID clsid) {
        std::lock_guard lock(mutex_);
        return remove_Locked(clsid);
    }

    // A copy, so the creator runs outside the lock (it may create further classes).
    std::optional<ClassEntry> find(REFCLSID clsid) {
        std::lock_guard lock(mutex_);
        auto it = classes_.find(clsid);
        if (it == classes_.end()) return std::nullopt;
        return it->second;
    }

    std::optional<CLSID> find(std::u16string_view progId) {
        std::lock_guard lock(mutex_);
        auto it = progIds_.find(fold_ProgId(progId));
        if (it == progIds_.end()) return std::nullopt;
        return it->second;
    }

private:
    // The caller must hold mutex_. It is not recursive, so taking it here again would deadlock add
    // and remove.
    bool remove_Locked(REFCLSID clsid) {
        auto it = classes_.find(clsid);
        if (it == classes_.end()) return false;
        // A ProgID taken over by a later class stays with that class.
        for (const auto* name : {&it->second.progId, &it->second.versionIndependentProgId}) {
            // An empty name needs no test: add stores no empty key, so the lookup finds nothing.
            auto p = progIds_.find(fold_ProgId(*name));
            if (p != progIds_.end() && p->second == clsid) progIds_.erase(p);
        }
        classes_.erase(it);
        return true;
    }

    // Guards both maps together, so no reader sees a class removed while its names remain.
    std::mutex mutex_;
    std::unordered_map<CLSID, ClassEntry> classes_;
    std::unordered_map<std::u16string, CLSID> progIds_;
};

// Never destroyed: registrations of modules may outlive the end of main.
ClassTable& table() {
    // Created on first use, so a static registration in another source file can run before this
    // file's own statics are initialised.
    static ClassTable* instance = new ClassTable;
    return *instance;
}

// Shared by all factories. The count is only kept and reported; nothing here acts on it.
std::atomic<LONG> serverLocks{0};

// Runs a creator; nothing it throws leaves the layer.
HRESULT run_Creator(const com::ClassCreator& creator, IUnknown* outer, REFIID iid, void** out) {
    if (!creator) return CLASS_E_CLASSNOTAVAILABLE;
    try {
        return creator(outer, iid, out);
    } catch (HRESULT hr) {
        // A thrown success code would look like a created object, so it is replaced: throwing S_OK
        // comes back as E_FAIL.
        return FAILED(hr) ? hr : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace

namespace com {

HRESULT register_Class(REFCLSID clsid, std::u16string_view progId,
                       std::u16string_view versionIndependentProgId, ClassCreator creator) {
    if (!creator) return E_INVALIDARG;
    try {
        table().add(clsid, progId, versionIndependentProgId, std::move(creator));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool revoke_Class(REFCLSID clsid) {
    return table().remove(clsid);
}

HRESULT CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return run_Creator(creator_, outer, iid, out);
}

HRESULT CClassFactory::LockServer(BOOL lock) {
    if (lock)
        ++serverLocks;
    else
        --serverLocks;
    return S_OK;
}

LONG get_ServerLocks() {
    return serverLocks.load();
}

}  // namespace com

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        // The local copy keeps the creator alive for the whole call, even if the class is revoked
        // or replaced meanwhile.
        auto entry = table().find(clsid);
        if (!entry) return REGDB_E_CLASSNOTREG;
        return run_Creator(entry->creator, outer, iid, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        auto entry = table().find(clsid);
        if (!entry) return REGDB_E_CLASSNOTREG;
        // The factory gets its own creator, so it goes on making objects of the class as
        // registered at this moment, whatever happens to the table later.
        return com::make_object<com::CClassFactory>(std::move(entry->creator))->QueryInterface(iid, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (!progId || !clsid) return E_INVALIDARG;
    try {
        auto found = table().find(text::view(progId));
        // Clearing the result on a miss keeps a caller that ignores the error from using an old
        // class id.
        if (!found) {
            *clsid = GUID_NULL;
            return CO_E_CLASSSTRING;
        }
        *clsid = *found;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (!progId) return E_INVALIDARG;
    *progId = nullptr;
    try {
        auto entry = table().find(clsid);
        if (!entry) return REGDB_E_CLASSNOTREG;
        // With "TavOleDB.GEDCOM.1" and "TavOleDB.GEDCOM" registered the first is returned; with an
        // empty versioned name, the second. Both empty counts as not registered.
        const std::u16string& name = entry->progId.empty() ? entry->versionIndependentProgId : entry->progId;
        if (name.empty()) return REGDB_E_CLASSNOTREG;
        *progId = com::task_StrDup(name.c_str());
        // The entry was found by now, so a null copy can only mean that memory ran out.
        return *progId ? S_OK : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
