#include "general/GuiBridge.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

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

}  // namespace

ui::IGuiServices* get_Gui() {
    static ui::IGuiServices* services = load_Services();
    return services && services->start() ? services : nullptr;
}

}  // namespace general
