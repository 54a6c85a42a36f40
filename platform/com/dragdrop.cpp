/*
 * Maps each window to the one drop target it holds a reference on, and forwards drags to an
 * installed hook. Registering and revoking change the map under its lock, then tell the
 * registration hook with the lock released. The two hooks are atomics apart from that lock.
 */
#include "platform/com/dragdrop.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/com/ComPtr.h"

namespace {
std::mutex targets_lock;
// Never destroyed: at process exit a target's library may be gone already.
std::map<HWND, ComPtr<IDropTarget>>& targets() {
    static auto* registered = new std::map<HWND, ComPtr<IDropTarget>>;
    return *registered;
}
std::atomic<DropRegistrationHook> hook{nullptr};
std::atomic<DragSourceHook> dragHook{nullptr};

void tell_Hook(HWND window) {
    // Loaded once into a local, so that a removal on another thread cannot turn it null between
    // the test and the call.
    if (DropRegistrationHook told = hook.load()) told(window);
}
}  // namespace

void set_DropRegistrationHook(DropRegistrationHook installed) {
    hook.store(installed);
}

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
    if (!window) return DRAGDROP_E_INVALIDHWND;
    if (!target) return E_INVALIDARG;
    {
        std::lock_guard guard(targets_lock);
        // try_emplace leaves an existing entry alone, so a second registration fails and the first
        // target stays.
        if (!targets().try_emplace(window, target).second) return DRAGDROP_E_ALREADYREGISTERED;
    }
    tell_Hook(window);
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
    // Declared outside the locked block so that it outlives the guard; the reference goes at
    // return, after the hook has run.
    ComPtr<IDropTarget> old;
    {
        std::lock_guard guard(targets_lock);
        auto found = targets().find(window);
        if (found == targets().end()) return DRAGDROP_E_NOTREGISTERED;
        old = std::move(found->second);
        targets().erase(found);
    }
    // The target goes outside the lock: its last release may call back.
    tell_Hook(window);
    return S_OK;
}

HRESULT GetDropTarget(HWND window, IDropTarget** out) {
    if (!out) return E_POINTER;
    // Held through the AddRef, so a revocation on another thread cannot drop the last reference in
    // between.
    std::lock_guard guard(targets_lock);
    auto found = targets().find(window);
    *out = found == targets().end() ? nullptr : found->second.Get();
    if (!*out) return S_FALSE;
    (*out)->AddRef();
    return S_OK;
}

void set_DragSourceHook(DragSourceHook installed) {
    dragHook.store(installed);
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
    if (!data || !source || !effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    if (DragSourceHook run = dragHook.load()) return run(data, source, allowed, effect);
    return DRAGDROP_S_CANCEL;
}
