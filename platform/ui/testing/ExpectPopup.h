// Popup menus in GUI tests. The toolkit's popup waits for a person, so under the harness a popup that no
// ExpectPopup waits for fails the test and is dismissed unshown. While an ExpectPopup lives, each popup
// goes to its script, which gets the built menu (unshown) and answers the control id to choose, or 0 to
// dismiss it; the choice then goes through the menu as a person's click would.
//
//     ui::testing::ExpectPopup pick([](wxMenu&) { return 57634; });
//     ui::TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/menus/PopupMenu.h"

class wxMenuBar;

namespace ui::testing {

// Called by install_Harness.
void install_PopupGuard();

class ExpectPopup {
public:
    explicit ExpectPopup(std::function<UINT(wxMenu&)> script);
    // Fails the test when no popup came.
    ~ExpectPopup();
    ExpectPopup(const ExpectPopup&) = delete;
    ExpectPopup& operator=(const ExpectPopup&) = delete;

    int get_Count() const { return count_; }

private:
    PopupHandler previous_;
    int count_ = 0;
};

// The labels of the menu and of its submenus, each with the path of captions above it ("Graphik > 0x3017"),
// that show a resource placeholder ("0x3007") or an id name ("ID_VIEW") instead of a text.
std::vector<std::string> placeholder_Labels(const wxMenu& menu);
std::vector<std::string> placeholder_Labels(const wxMenuBar& bar);

}  // namespace ui::testing
