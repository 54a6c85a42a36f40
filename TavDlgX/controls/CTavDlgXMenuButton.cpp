#include "TavDlgX/controls/CTavDlgXMenuButton.h"

#include "TavDlgX/app/DlgXModule.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "platform/com/ComPtr.h"
#include "platform/log/log.h"

TAV_IMPLEMENT_DYNAMIC(CTavDlgXMenuButton, CTavMenuButton)

void CTavDlgXMenuButton::TranslateMenu(HMENU menu) {
    static const auto logger = tavlog::get_Logger("com.morav.qx.dialogs");
    CAppContext* context = get_AppContext();
    ComPtr<IBabel> babel;
    const HRESULT hr = context ? context->get_Babel(&babel) : E_FAIL;
    if (FAILED(hr) || !babel) {
        tavlog::log_Failure(logger, CLogContext("CTavDlgXMenuButton::TranslateMenu", "TavDlgXMenuButton", 31),
                            FAILED(hr) ? hr : E_FAIL, CLogLastError().get_Text());
        return;
    }
    babel->translate_Menu(menu);
}
