// The two hook lists: process-wide, guarded, and empty until someone adds a hook.
#include "TavCore/foundation/settings/SettingHooks.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

// Pairs each hook with the user pointer it is called with. The mutex guards the list, not the
// calls, and adding the same pair twice keeps both entries.
template <class Hook>
class HookList {
public:
    void add(Hook hook, void* user) {
        std::lock_guard guard(mutex_);
        entries_.emplace_back(hook, user);
    }
    // Runs a copy of the list, so that a hook may add hooks without dead-locking.
    template <class... Args>
    bool run(Args... args) {
        std::vector<std::pair<Hook, void*>> entries;
        {
            // Held only while copying, since std::mutex must not be locked again by its own
            // thread. A hook added or cleared during a run takes effect from the next run, so user
            // pointers must outlive runs already under way.
            std::lock_guard guard(mutex_);
            entries = entries_;
        }
        for (const auto& [hook, user] : entries) {
            if (hook(user, args...)) return true;
        }
        return false;
    }
    void clear() {
        std::lock_guard guard(mutex_);
        entries_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<Hook, void*>> entries_;
};

HookList<SettingHook>& value_Hooks() {
    // Built on the first call, so hooks can be added even while other static objects are being
    // initialized.
    static HookList<SettingHook> hooks;
    return hooks;
}

HookList<SizedSettingHook>& sized_Hooks() {
    static HookList<SizedSettingHook> hooks;
    return hooks;
}

}  // namespace

void add_Hook(SettingHook hook, void* user) {
    if (hook) value_Hooks().add(hook, user);
}

void add_Hook(SizedSettingHook hook, void* user) {
    if (hook) sized_Hooks().add(hook, user);
}

bool run_Hooks(DWORD code, void* value) {
    return value_Hooks().run(code, value);
}

bool run_Hooks(DWORD code, void* value, std::size_t* size) {
    return sized_Hooks().run(code, value, size);
}

const char16_t* get_HookText(DWORD code) {
    const char16_t* text = nullptr;
    // A hook may answer true yet leave the pointer null; that also gives the empty text, so
    // callers never get null.
    return run_Hooks(code, static_cast<void*>(&text)) && text ? text : u"";
}

void clear_Hooks() {
    value_Hooks().clear();
    sized_Hooks().clear();
}
