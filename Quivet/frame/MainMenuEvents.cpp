// The menus the frame hands to the tasks bar: a menu resource wrapped into a menu object of the dialog
// library, titled with the program's name; the frame's own menu 8942 among them.
#include "Quivet/app/QuivetModule.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/res/MainResources.h"
#include "TavDlgX/menus/MenuObjects.h"
#include "platform/ui/menus/Menus.h"

namespace quivet {

HRESULT CMainFrame::FireOnMenu(UINT menuId) {
    HMENU menu = ui::LoadMenu(nullptr, menuId);
    if (!menu)
        return tavlog::log_Failure(doc_Logger(), CLogContext("CMainFrame::FireOnMenu", __FILE__, __LINE__),
                                   E_INVALIDARG);
    translate_Menu(menu);
    return FireOnMenu(menu);
}

HRESULT CMainFrame::FireOnMenu(HMENU menu) {
    const auto failed = [](HRESULT hr) {
        return tavlog::log_Failure(doc_Logger(), CLogContext("CMainFrame::FireOnMenu", __FILE__, __LINE__),
                                   hr);
    };
    if (!ui::IsMenu(menu)) return failed(E_INVALIDARG);
    ComPtr<IUnknown> wrapped;
    // The menu object takes the menu.
    const HRESULT hr = NewMenuObjectW(&wrapped, load_String(kTextProductName), menu, hwnd());
    if (FAILED(hr)) {
        ui::DestroyMenu(menu);
        return failed(hr);
    }
    return FireOnMenu(wrapped.Get());
}

HRESULT CMainFrame::fire_MainMenu() {
    return FireOnMenu(kFrameMenu);
}

}  // namespace quivet
