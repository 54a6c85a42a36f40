#include "general/GuiBridge.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/win/env.h"

#ifndef TAV_UI_LIBRARY
#define TAV_UI_LIBRARY "libtavplatform_ui.so"
#endif

namespace general {

namespace {

// The layer's file beside this library first, then the loader's search path.
ui::IGuiServices* load_Services() {
    std::string beside;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&load_Services), &info) && info.dli_fname) {
        beside = info.dli_fname;
        std::size_t slash = beside.rfind('/');
        beside = slash == std::string::npos ? std::string() : beside.substr(0, slash + 1) + TAV_UI_LIBRARY;
    }
    void* library = beside.empty() ? nullptr : dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) library = dlopen(TAV_UI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // The toolkit cannot be unloaded safely: the library stays for the life of the process.
    auto entry = reinterpret_cast<ui::IGuiServices* (*)()>(dlsym(library, TAV_GUI_SERVICES_ENTRY));
    return entry ? entry() : nullptr;
}

// The layer cannot start without an X11 or Wayland display: a process without one (a headless open) does
// not load the toolkit at all.
bool display_Named() {
    return !win::get_Environment(u"DISPLAY").value_or(u"").empty() ||
           !win::get_Environment(u"WAYLAND_DISPLAY").value_or(u"").empty();
}

}  // namespace

ui::IGuiServices* get_Gui() {
    static std::once_flag once;
    static std::atomic<bool> loaded = false;
    static ui::IGuiServices* services = nullptr;
    // Once loaded, the layer answers as it always did.
    if (!loaded.load(std::memory_order_acquire) && !display_Named()) return nullptr;
    std::call_once(once, [] {
        services = load_Services();
        loaded.store(true, std::memory_order_release);
    });
    return services && services->start() ? services : nullptr;
}

}  // namespace general
