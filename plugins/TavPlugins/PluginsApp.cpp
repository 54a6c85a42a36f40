#include "plugins/TavPlugins/PluginsApp.h"

#include "appcontext/CAppContext.h"
#include "platform/win/module.h"
#include "plugins/TavPlugins/dialogs/DialogModule.h"

namespace plugins {

CPluginsApp::CPluginsApp() = default;

CPluginsApp::~CPluginsApp() = default;

bool CPluginsApp::InitInstance() {
    context_ = std::make_unique<CAppContext>();
    // Sibling libraries (the language library) are looked for beside this library first.
    context_->set_Module(win::this_Module());
    set_DialogContext(context_.get());
    return true;
}

int CPluginsApp::ExitInstance() {
    set_DialogContext(nullptr);
    context_.reset();
    return 0;
}

CPluginsApp& plugins_App() {
    // Never destroyed: the toolkit's end stops it (ExitInstance), and the list of started libraries it would
    // leave on destruction may be gone by then.
    static CPluginsApp* const app = new CPluginsApp;
    return *app;
}

}  // namespace plugins
