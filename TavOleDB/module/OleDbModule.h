// The provider library's application object: its application context (made at the first entry, beside this
// library), the count of its living objects and locks, and the file chooser of the data source.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

class CAppContext;

namespace oledb_provider {

class CTavOleDBApp {
public:
    CTavOleDBApp();
    ~CTavOleDBApp();
    CTavOleDBApp(const CTavOleDBApp&) = delete;
    CTavOleDBApp& operator=(const CTavOleDBApp&) = delete;

    CAppContext* context() const { return context_.get(); }
    void lock() { locks_.fetch_add(1); }
    void unlock() { locks_.fetch_sub(1); }
    LONG locks() const { return locks_.load(); }

private:
    std::unique_ptr<CAppContext> context_;
    std::atomic<LONG> locks_{0};
};

// The library's one application object, made at its first use.
CTavOleDBApp& oledb_App();
// The library's context; never null once the application object exists.
CAppContext* get_AppContext();

// Counts one living object of the library for DllCanUnloadNow, for as long as it lives.
class ModuleLock {
public:
    ModuleLock() { oledb_App().lock(); }
    ~ModuleLock() { oledb_App().unlock(); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
};

// The standard Open dialog for a family file, owned by the window; nullopt when the user cancels or no
// dialog can be shown (no display).
std::optional<std::u16string> choose_FamilyFile(HWND owner);

}  // namespace oledb_provider
