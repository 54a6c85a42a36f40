// The importer's information dialog (template 4000, "Info über ..."): OK or Abbruch. It is the plug-in's only
// window and reaches the filter through its hook, set when the plug-in file loads.
#include <wx/app.h>

#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Dialog.h"
#include "plugins/Tarvolin/TarvolinFilter.h"
#include "plugins/framework/PluginModule.h"

namespace {

// Its template is in res/about.rc.
constexpr UINT kAboutTemplate = 4000;

// The given window when it is one, else the application's main window.
HWND about_Parent(HWND owner) {
    if (owner && ui::IsWindow(owner)) return owner;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return main ? ui::hwnd_Of(main) : nullptr;
}

int run_About(HWND owner) {
    ui::Dialog dialog(kAboutTemplate, plugin::module());
    return dialog.DoModal(about_Parent(owner)) == IDOK ? 1 : 0;
}

[[maybe_unused]] const bool kHooked = (tarvolin::set_AboutDialog(&run_About), true);

}  // namespace
