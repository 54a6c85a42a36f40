#include "Sievlook/CSievlookApp.h"

#include <memory>

#include "Sievlook/CSievlookDlg.h"
#include "appcontext/CAppContext.h"
#include "platform/ui/WxText.h"
#include "platform/win/module.h"
#include "plugins/TavPlugins/dialogs/DialogModule.h"

namespace sievlook {

bool CSievlookApp::OnInit() {
    ui::App::OnInit();
    // The program's context gives the dialogs their translated texts for the run.
    auto context = std::make_unique<CAppContext>();
    context->set_Module(win::this_Module());
    plugins::set_DialogContext(context.get());
    {
        // The shell's open command gives the file as the one argument.
        const std::u16string file = argc > 1 ? ui::from_Wx(argv[1]) : std::u16string();
        CSievlookDlg dialog(file.c_str(), nullptr);
        dialog.DoModal();
    }
    plugins::set_DialogContext(nullptr);
    context.reset();
    return false;
}

}  // namespace sievlook
