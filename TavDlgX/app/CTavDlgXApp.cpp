#include "TavDlgX/app/CTavDlgXApp.h"

#include "TavDlgX/menus/MenuObjects.h"
#include "appcontext/CAppContext.h"
#include "platform/ui/messages.h"
#include "platform/win/module.h"

// The library's shortcuts; the dialogs that use them load the same table.
RES_ACCELERATORS(9043, {FCONTROL, 'D', 8041}, {0, VK_CLEAR, 16700}, {FCONTROL, 'I', 16682},
                 {FCONTROL, 'C', 57634}, {FCONTROL, VK_INSERT, 57634}, {FSHIFT, VK_DELETE, 57635},
                 {FCONTROL, 'X', 57635}, {0, VK_F3, 57636}, {FCONTROL, 'F', 57636}, {FCONTROL, 'V', 57637},
                 {FSHIFT, VK_INSERT, 57637}, {FALT, VK_BACK, 57643}, {FCONTROL, 'Z', 57643},
                 {FCONTROL, 'N', 57600}, {FCONTROL, 'O', 57601}, {FCONTROL, 'P', 57607},
                 {FCONTROL, 'S', 57603}, {0, VK_F1, 57670}, {0, VK_DIVIDE, 16672}, {FSHIFT, VK_F6, 16679},
                 {0, VK_F6, 16678}, {0, VK_ADD, 16792}, {0, VK_SUBTRACT, 16793}, {0, VK_ESCAPE, 2},
                 {0, VK_RETURN, 1});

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
