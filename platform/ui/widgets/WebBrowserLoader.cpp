#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/ui/widgets/DeferredBrowser.h"
#include "platform/ui/widgets/WebBrowser.h"

namespace ui {

namespace {

using Factory = WebBrowser* (*)(wxWindow*, int);

// The browser library lies beside this one.
std::string library_Path() {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&library_Path), &self) || !self.dli_fname) return {};
    std::string path = self.dli_fname;
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
           "libtavplatform_ui_web.so";
}

Factory load_Factory() {
    const std::string path = library_Path();
    if (path.empty()) return nullptr;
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

namespace {

std::unique_ptr<WebBrowser> create_Engine(wxWindow* parent, int id) {
    if (replaced_Factory()) return replaced_Factory()(parent, id);
    // The library stays loaded for the process: its windows may outlive any one caller.
    static const Factory factory = load_Factory();
    if (!factory || !parent) return nullptr;
    return std::unique_ptr<WebBrowser>(factory(parent, id));
}

}  // namespace

std::unique_ptr<WebBrowser> create_WebBrowser(wxWindow* parent, int id) {
    // A deferred browser loads the library only when its engine starts; without the library there is none.
    if (defers_BrowserEngines() && (replaced_Factory() || ::access(library_Path().c_str(), R_OK) == 0))
        return make_DeferredBrowser(parent, id, create_Engine);
    return create_Engine(parent, id);
}

}  // namespace ui
