/*
 * Gives each wx window a numeric handle and turns handles back into windows, through one
 * process-wide registry behind a mutex. The first request for a window fills a slot and binds its
 * destroy event, which later retires the slot. Lookups check index and generation under the lock,
 * so a handle kept past its window's end finds nothing. Functions that combine several lookups
 * take the lock anew for each one, because the mutex is not recursive.
 */
#include "platform/ui/Hwnd.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ui {

namespace {

struct Slot {
    wxWeakRef<wxWindow> window;
    wxWindow* key = nullptr;  // the window's address in byWindow_, also once the weak reference is reset
    std::uint32_t generation = 1;
    bool live = false;
    WindowInfo info;
    Window* object = nullptr;
    WindowState state;
};

class Registry {
public:
    static Registry& instance() {
        static Registry registry;
        return registry;
    }

    HWND add(wxWindow* window, const WindowInfo* info) {
        std::unique_lock lock(mutex_);
        if (auto found = byWindow_.find(window); found != byWindow_.end()) {
            Slot& slot = slots_[found->second];
            // The address alone proves nothing, since memory is reused: only a weak reference that
            // still points here shows it is the same window.
            if (slot.window.get() == window) {
                // hwnd_Of passes no info and must leave a registered record as it is;
                // register_Window replaces it.
                if (info) slot.info = *info;
                return handle(found->second, slot.generation);
            }
            // A window registered while it was being deleted never sent us its end; a new window now has
            // its address.
            retire(found->second);
        }
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.window = window;
        slot.key = window;
        slot.live = true;
        // Retiring leaves the old state and info in the slot, so a reused slot is cleared here.
        slot.object = nullptr;
        slot.state = {};
        slot.info = info ? *info : WindowInfo{};
        if (!info) slot.info.id = WxIds::to_Control(window->GetId());
        // Copied while locked: once the lock is gone, the slot may no longer be read.
        const std::uint32_t generation = slot.generation;
        byWindow_.emplace(window, index);
        // Bind runs toolkit code, which is kept outside the lock.
        lock.unlock();
        // The slot dies with the window; a child's destroy event climbing through is not ours.
        window->Bind(wxEVT_DESTROY, [this, window, index, generation](wxWindowDestroyEvent& event) {
            // The generation goes along so that a late event cannot end a newer window in the same
            // slot.
            if (event.GetEventObject() == window) release(index, generation);
            event.Skip();
        });
        return handle(index, generation);
    }

    // The live slot of a handle, with the registry locked by the caller.
    Slot* find(HWND window) {
        // Undoes handle(): 0x0000000200000005 gives generation 2 and index 5, which is slots_[4].
        // Index 0 covers the null handle.
        const auto value = reinterpret_cast<std::uintptr_t>(window);
        const std::uint32_t index = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
        const std::uint32_t generation = static_cast<std::uint32_t>(value >> 32);
        if (index == 0 || index > slots_.size()) return nullptr;
        Slot& slot = slots_[index - 1];
        if (!slot.live || slot.generation != generation) return nullptr;
        return &slot;
    }

    void release(std::uint32_t index, std::uint32_t generation) {
        std::lock_guard lock(mutex_);
        Slot& slot = slots_[index];
        if (!slot.live || slot.generation != generation) return;
        retire(index);
    }

    std::mutex& mutex() { return mutex_; }

private:
    // Frees a slot (registry locked): its handle is refused from now on.
    void retire(std::uint32_t index) {
        Slot& slot = slots_[index];
        // Looked up by key, since the weak reference may already be null; the entry goes only if
        // it still leads to this slot.
        if (auto entry = byWindow_.find(slot.key); entry != byWindow_.end() && entry->second == index)
            byWindow_.erase(entry);
        slot.key = nullptr;
        slot.live = false;
        slot.window = nullptr;
        slot.object = nullptr;
        // This outdates every handle given out for the slot so far. On wrapping round, 0 is
        // skipped.
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        // add() takes from the back, so a slot it has just retired is the one it fills next, under
        // the new generation.
        free_.push_back(index);
    }

    static HWND handle(std::uint32_t index, std::uint32_t generation) {
        // The index is stored plus one, so the handle of slot 0 is not null: slot 4 in generation
        // 2 becomes 0x0000000200000005.
        const std::uintptr_t value = (static_cast<std::uintptr_t>(generation) << 32) | (index + 1u);
        return reinterpret_cast<HWND>(value);
    }

    std::mutex mutex_;
    std::deque<Slot> slots_;  // stable addresses: state_Of hands out pointers
    std::vector<std::uint32_t> free_;
    std::unordered_map<wxWindow*, std::uint32_t> byWindow_;
};

// The live wx window of a slot; a window being deleted is gone already.
wxWindow* live_Window(Slot* slot) {
    if (!slot) return nullptr;
    wxWindow* window = slot->window.get();
    return window && !window->IsBeingDeleted() ? window : nullptr;
}

}  // namespace

HWND hwnd_Of(wxWindow* window) {
    if (!window) return nullptr;
    return Registry::instance().add(window, nullptr);
}

HWND register_Window(wxWindow* window, const WindowInfo& info) {
    if (!window) return nullptr;
    return Registry::instance().add(window, &info);
}

// The pointer is used after the lock is released, so only the thread that destroys windows may
// rely on it.
wxWindow* window_Of(HWND window) {
    Registry& registry = Registry::instance();
    std::lock_guard lock(registry.mutex());
    return live_Window(registry.find(window));
}

Window* object_Of(HWND window) {
    Registry& registry = Registry::instance();
    std::lock_guard lock(registry.mutex());
    Slot* slot = registry.find(window);
    return live_Window(slot) ? slot->object : nullptr;
}

void set_Object(HWND window, Window* object) {
    Registry& registry = Registry::instance();
    std::lock_guard lock(registry.mutex());
    // Unlike object_Of, this does not ask whether the window is being deleted, so an object can
    // still be detached during the deletion.
    if (Slot* slot = registry.find(window)) slot->object = object;
}

bool IsWindow(HWND window) {
    Registry& registry = Registry::instance();
    std::lock_guard lock(registry.mutex());
    // Reads only the slot and never touches the wx window, which is why other threads may ask. It
    // can still say true when window_Of already gives null.
    return registry.find(window) != nullptr;
}

HWND GetParent(HWND window) {
    wxWindow* wx = window_Of(window);
    if (!wx || wx->IsTopLevel()) return nullptr;
    return hwnd_Of(wx->GetParent());
}

HWND GetDlgItem(HWND parent, int id) {
    wxWindow* wx = window_Of(parent);
    if (!wx) return nullptr;
    for (wxWindow* child : wx->GetChildren()) {
        if (child->IsBeingDeleted()) continue;
        // Looking at a child registers it, so that even one never seen before can be found by its
        // wx id.
        HWND handle = hwnd_Of(child);
        const WindowInfo info = get_WindowInfo(handle);
        // A second id of 0 means none; without that test a search for 0 would match nearly any
        // child.
        if (info.id == id || (info.alsoId != 0 && info.alsoId == id)) return handle;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    return IsWindow(window) ? get_WindowInfo(window).id : 0;
}

WindowInfo get_WindowInfo(HWND window) {
    Registry& registry = Registry::instance();
    std::lock_guard lock(registry.mutex());
    Slot* slot = registry.find(window);
    return slot ? slot->info : WindowInfo{};
}

WindowState* state_Of(HWND window) {
    Registry& registry = Registry::instance();
    std::lock_guard lock(registry.mutex());
    Slot* slot = registry.find(window);
    // The pointer outlives the lock but not the window: a reused slot shows the next window's
    // state at the same address.
    return slot ? &slot->state : nullptr;
}

}  // namespace ui
