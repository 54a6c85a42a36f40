/*
 * Makes browsers through a function looked up by name in a shared library, unless a factory was
 * set by set_WebBrowserFactory: that one is asked first, and then the library is not touched. The
 * lookup runs at the first request that needs it, and its result serves the later ones.
 */
#include <dlfcn.h>

#include <string>
#include <utility>

#include "platform/ui/widgets/WebBrowser.h"

namespace ui {

namespace {

using Factory = WebBrowser* (*)(wxWindow*, int);

// The browser library lies beside this one.
Factory load_Factory() {
    Dl_info self{};
    // The address of this very function tells which binary it was loaded from: /opt/x/lib/a.so
    // gives /opt/x/lib/libtavplatform_ui_web.so.
    if (!dladdr(reinterpret_cast<void*>(&load_Factory), &self) || !self.dli_fname) return nullptr;
    std::string path = self.dli_fname;
    const size_t slash = path.rfind('/');
    path =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "libtavplatform_ui_web.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    return reinterpret_cast<Factory>(dlsym(library, "TavCreateWebBrowser"));
}

WebBrowserFactory& replaced_Factory() {
    static WebBrowserFactory factory;
    return factory;
}

}  // namespace

WebBrowserFactory set_WebBrowserFactory(WebBrowserFactory factory) {
    return std::exchange(replaced_Factory(), std::move(factory));
}

std::unique_ptr<WebBrowser> create_WebBrowser(wxWindow* parent, int id) {
    if (replaced_Factory()) return replaced_Factory()(parent, id);
    // The library stays loaded for the process: its windows may outlive any one caller.
    static const Factory factory = load_Factory();
    // A failed load is kept as well: the static stays null and no later call tries again.
    if (!factory || !parent) return nullptr;
    return std::unique_ptr<WebBrowser>(factory(parent, id));
}

}  // namespace ui
