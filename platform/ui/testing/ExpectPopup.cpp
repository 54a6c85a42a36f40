#include "platform/ui/testing/ExpectPopup.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

namespace ui::testing {

void install_PopupGuard() {
    set_PopupHandler([](wxMenu&, wxWindow&, const wxPoint&) -> UINT {
        ADD_FAILURE() << "a popup menu came that no ExpectPopup waits for (dismissed)";
        return 0;
    });
}

ExpectPopup::ExpectPopup(std::function<UINT(wxMenu&)> script)
    : previous_(set_PopupHandler([this, script = std::move(script)](wxMenu& menu, wxWindow&, const wxPoint&) {
          ++count_;
          return script(menu);
      })) {}

ExpectPopup::~ExpectPopup() {
    set_PopupHandler(std::move(previous_));
    if (count_ == 0) ADD_FAILURE() << "a popup menu was expected, none came";
}

}  // namespace ui::testing
