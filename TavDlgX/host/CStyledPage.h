// The base of the library's styled pages (the event page's tab pages, the controls panel page): a page of
// the library (which holds the module's dialog style) with a help hook. A page that routes the help command
// to the hook consumes it there; the hook does nothing unless a page gives it something to do.
#pragma once

#include "TavDlgX/dialogs/TemplatePages.h"

template <class Page>
class CStyledPageOf : public Page {
public:
    // The help command (ID_HELP).
    static constexpr UINT kHelpCommand = 0xE146;

    using Page::Page;

    virtual void on_Help() { do_Help(); }
    virtual void do_Help() {}

protected:
    // For a derived page's command map: the help command stops at this page.
    void route_Help() {
        this->commands().on(kHelpCommand, [this] { on_Help(); });
    }
};

// The styled property page.
using CStyledPage = CStyledPageOf<CTitledTemplatePage>;
