// The application-wide commands the main frame routes to the application: the looks (16774-16781), the
// two update switches (8227, 8228) and about (57664), with the states of their menu items.
#pragma once

#include <functional>

#include "platform/com/hresult.h"
#include "platform/ui/Commands.h"
#include "platform/win/types.h"

struct IHelpTarget;

namespace quivet {

class CUpdateWatch;

struct AppCommandState {
    int skin = 0;                     // the look in use, or the stored value when it is no look's id
    bool transfers = false;           // background transfers were found at start-up
    CUpdateWatch* updates = nullptr;  // the background update check, while the program runs
};

// Adds the handlers to the map; `owner` gives the main window for the about dialog.
void add_AppCommands(ui::CommandMap& map, AppCommandState& state, std::function<HWND()> owner);

// The application's help target: each call goes to a help object of a new family tree.
IHelpTarget* get_AppHelpTarget();
// The help object of a new family tree, with one reference.
HRESULT new_HelpTarget(IHelpTarget** out);

}  // namespace quivet
