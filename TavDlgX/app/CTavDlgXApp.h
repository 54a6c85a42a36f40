// The dialog library's application object: its start-up makes the library's application context (searching
// sibling libraries beside this library) and loads its accelerator table 9043; its shutdown deletes the
// context, which frees the libraries it loaded.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/ui/ModuleApp.h"
#include "platform/ui/menus/AccelTable.h"

class CAppContext;

class CTavDlgXApp : public ui::ModuleApp {
public:
    CTavDlgXApp();
    ~CTavDlgXApp() override;

    CAppContext* context() const { return context_.get(); }
    const std::optional<ui::AccelTable>& accelerators() const { return accelerators_; }
    std::set<std::u16string>& shown_Hints() { return shownHints_; }

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    std::unique_ptr<CAppContext> context_;
    std::optional<ui::AccelTable> accelerators_;
    std::set<std::u16string> shownHints_;
};

// The library's one application object; each entry of the library calls enter() on it first.
CTavDlgXApp& dlgx_App();
