// The base of the library's styled property pages (the event page's tab pages, the controls panel page):
// a template page with the module's dialog style and a help hook. A page that routes the help command to the
// hook consumes it there; the hook does nothing unless a page gives it something to do.
#pragma once

#include "TavDlgX/dialogs/TemplatePages.h"

class CStyledPage : public CTitledTemplatePage {
public:
    // The help command (ID_HELP).
    static constexpr UINT kHelpCommand = 0xE146;

    using CTitledTemplatePage::CTitledTemplatePage;

    virtual void on_Help() { do_Help(); }
    virtual void do_Help() {}

protected:
    // For a derived page's command map: the help command stops at this page.
    void route_Help() {
        commands().on(kHelpCommand, [this] { on_Help(); });
    }
};
