#include <dlfcn.h>

#include <string>

#include "platform/ui/widgets/DocumentView.h"

namespace ui {

namespace {

using DocumentViewFactory = DocumentView* (*)(wxWindow*, int);

// The view library lies beside this one.
DocumentViewFactory load_DocumentViewFactory() {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&load_DocumentViewFactory), &self) || !self.dli_fname) return nullptr;
    std::string path = self.dli_fname;
    const size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
           "libtavplatform_ui_docview.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    return reinterpret_cast<DocumentViewFactory>(dlsym(library, "TavCreateDocumentView"));
}

}  // namespace

std::unique_ptr<DocumentView> create_DocumentView(wxWindow* parent, int id) {
    // The library stays loaded for the process: its windows may outlive any one caller.
    static const DocumentViewFactory factory = load_DocumentViewFactory();
    if (!factory || !parent) return nullptr;
    return std::unique_ptr<DocumentView>(factory(parent, id));
}

}  // namespace ui
