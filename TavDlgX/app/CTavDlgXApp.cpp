#include "TavDlgX/app/CTavDlgXApp.h"

#include "TavDlgX/menus/MenuObjects.h"
#include "appcontext/CAppContext.h"
#include "platform/win/module.h"

CTavDlgXApp::CTavDlgXApp() = default;

CTavDlgXApp::~CTavDlgXApp() = default;

bool CTavDlgXApp::InitInstance() {
    context_ = std::make_unique<CAppContext>();
    // Sibling libraries are looked for beside this library first.
    context_->set_Module(win::this_Module());
    accelerators_ = ui::AccelTable::load(win::this_Module(), 9043);
    tavdlgx::register_CommandImages();
    return true;
}

int CTavDlgXApp::ExitInstance() {
    // The context's destruction releases what it holds and frees the libraries it loaded.
    context_.reset();
    accelerators_.reset();
    return 0;
}

CTavDlgXApp& dlgx_App() {
    static CTavDlgXApp app;
    return app;
}
