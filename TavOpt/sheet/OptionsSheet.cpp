#include "TavOpt/sheet/OptionsSheet.h"

#include <wx/window.h>

#include <initializer_list>

#include "TavOpt/pages/CUserPage.h"
#include "TavOpt/pages/OptModule.h"
#include "TavOpt/pages/OptionsPages.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/win/module.h"

namespace opt {

namespace {

constexpr UINT kCaptionText = 4191;

// TavBase registers its update helper with the general library's class registry.
using RegTavBaseProc = void (*)();

}  // namespace

HRESULT show_OptionsSheet(HWND parent, IUnknown* owner) {
    if (!opt_App().enter()) return E_FAIL;
    HMODULE base = win::LoadLibraryW(u"TavBase.dll");
    if (!base) return E_FAIL;
    if (auto reg = reinterpret_cast<RegTavBaseProc>(win::GetProcAddress(base, "RegTavBase"))) reg();
    const HWND window = ui::IsWindow(parent) ? parent : ui::hwnd_Of(wxWindow::FindFocus());
    INT_PTR ended = 0;
    {
        // The pages go before TavBase: the internet page ends its use of TavBase's helper when it goes.
        CLangPage language;
        CInternetPage internet;
        CUserPage user(owner);
        CMiscPage misc;
        ui::PropertySheet sheet(load_String(kCaptionText));
        sheet.set_ApplyButton(true);
        const std::initializer_list<ui::PropertyPage*> pages = {&language, &internet, &user, &misc};
        for (ui::PropertyPage* page : pages)
            sheet.add_Page(page);
        ended = sheet.DoModal(window);
    }
    win::FreeLibrary(base);
    return ended == 1 ? S_OK : E_FAIL;
}

}  // namespace opt
