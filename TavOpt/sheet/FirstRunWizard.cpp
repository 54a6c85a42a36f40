/*
 * Leads the user through the first setup in one modal wizard. It enters the options module and
 * gets an agent manager from the frame's object factory before any page is built; a failure there
 * ends the run without a window. Pages and sheet live in an inner block and are gone before the
 * result is returned.
 */
#include "TavOpt/sheet/FirstRunWizard.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <initializer_list>
#include <memory>

#include "TavOpt/pages/CUpdatePage.h"
#include "TavOpt/pages/CUserPage.h"
#include "TavOpt/pages/OptModule.h"
#include "TavOpt/pages/WizardPages.h"
#include "model/IAgentManager.h"
#include "model/IObjectFactory.h"
#include "platform/log/log.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/PropertySheet.h"

namespace opt {

HRESULT run_FirstRunWizard(HWND parent, IUnknown* frame, IUnknown* owner) {
    if (!opt_App().enter()) return E_FAIL;
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> made;
    ComPtr<IAgentManager> agents;
    if (!frame || FAILED(frame->QueryInterface(factory.ReleaseAndGetAddressOf())) ||
        FAILED(factory->create_Object(IID_IAgentManager, &made)) || !made || FAILED(made.As(&agents))) {
        TAV_LOG_ERROR(tavlog::get_Logger("com.morav.qx.opt"), "Could not initialize the options dialog.");
        return E_FAIL;
    }
    // A parent that is no live window is replaced by the window with the focus.
    const HWND window = ui::IsWindow(parent) ? parent : ui::hwnd_Of(wxWindow::FindFocus());
    INT_PTR ended = 0;
    {
        CWelcomePage welcome;
        CScreenPage screen(frame);
        CAgentPage agent(agents.Get());
        CUserPage user(owner);
        CFileTypePage types;
        CExplorerPage explorer;
        // The update settings only when background downloads can be made.
        CUpdatePage update(owner);
        CFinishPage finish;
        // Declared after the pages, so it is destroyed before them.
        ui::PropertySheet sheet(u"", ui::PropertySheet::Look::wizard);
        const std::initializer_list<ui::PropertyPage*> pages = {&welcome, &screen,   &agent,  &user,
                                                                &types,   &explorer, &update, &finish};
        // The update page is always built but added only when downloads are available.
        for (ui::PropertyPage* page : pages)
            if (page != &update || CUpdatePage::is_DownloadServiceAvailable()) sheet.add_Page(page);
        // The wizard comes to the front as soon as it runs: a main window maximised just before may else
        // stand over it.
        auto running = std::make_shared<bool>(true);
        // The call is queued here and runs once DoModal handles events, when the sheet has its
        // window.
        if (wxTheApp)
            wxTheApp->CallAfter([&sheet, running] {
                // A call still queued after the wizard ended would use a destroyed sheet; the
                // shared flag outlives the block and stops it.
                if (!*running) return;
                if (auto* shown = wxDynamicCast(ui::window_Of(sheet.hwnd()), wxTopLevelWindow))
                    shown->Raise();
            });
        ended = sheet.DoModal(window);
        *running = false;
    }
    return ended == ui::ID_WIZFINISH ? S_OK : E_FAIL;
}

}  // namespace opt
