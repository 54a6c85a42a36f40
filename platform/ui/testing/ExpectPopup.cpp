/*
 * Replaces the popup handler for tests and searches built menus for captions that were never given
 * a text. The guard's handler fails the test and answers 0; an ExpectPopup puts its script in
 * front of whatever handler was set and restores that one when it ends. Nested ones must therefore
 * end in reverse order, as scopes do.
 */
#include "platform/ui/testing/ExpectPopup.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <cctype>

namespace ui::testing {

namespace {

// "0x" with hex digits, or "ID_", where a word starts.
bool is_PlaceholderLabel(const wxString& label) {
    const std::string text = label.utf8_string();
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = 0; at + 2 < text.size(); ++at) {
        // Only a word's start counts: "GRID_A" is passed over because a letter precedes "ID_",
        // while "MY_ID_A" is found, since an underscore is no word character here.
        if (at > 0 && word(text[at - 1])) continue;
        if (text.compare(at, 3, "ID_") == 0) return true;
        if (text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
            std::isxdigit(static_cast<unsigned char>(text[at + 2])))
            return true;
    }
    return false;
}

void collect_PlaceholderLabels(const wxMenu& menu, const std::string& path, std::vector<std::string>& found) {
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        // Mnemonic marks and the accelerator are stripped, so "&Open\tCtrl+O" is tested and
        // reported as "Open".
        const wxString label = wxMenuItem::GetLabelText(item->GetItemLabel());
        const std::string here = path.empty() ? label.utf8_string() : path + " > " + label.utf8_string();
        if (is_PlaceholderLabel(label)) found.push_back(here);
        if (const wxMenu* sub = item->GetSubMenu()) collect_PlaceholderLabels(*sub, here, found);
    }
}

}  // namespace

void install_PopupGuard() {
    set_PopupHandler([](wxMenu&, wxWindow&, const wxPoint&) -> UINT {
        ADD_FAILURE() << "a popup menu came that no ExpectPopup waits for (dismissed)";
        return 0;
    });
}

// The handler holds `this`, so the object must stay where it is while installed. The count rises
// before the script runs, so a popup counts whatever the script answers.
ExpectPopup::ExpectPopup(std::function<UINT(wxMenu&)> script)
    : previous_(set_PopupHandler([this, script = std::move(script)](wxMenu& menu, wxWindow&, const wxPoint&) {
          ++count_;
          return script(menu);
      })) {}

ExpectPopup::~ExpectPopup() {
    // The former handler comes back first, whether or not the check below fails the test.
    set_PopupHandler(std::move(previous_));
    if (count_ == 0) ADD_FAILURE() << "a popup menu was expected, none came";
}

std::vector<std::string> placeholder_Labels(const wxMenu& menu) {
    std::vector<std::string> found;
    collect_PlaceholderLabels(menu, {}, found);
    return found;
}

std::vector<std::string> placeholder_Labels(const wxMenuBar& bar) {
    std::vector<std::string> found;
    for (size_t pos = 0; pos < bar.GetMenuCount(); ++pos) {
        const wxString title = wxMenuItem::GetLabelText(bar.GetMenuLabel(pos));
        // The collector looks only at the items inside a menu, so the bar's own titles are tested
        // here.
        if (is_PlaceholderLabel(title)) found.push_back(title.utf8_string());
        collect_PlaceholderLabels(*bar.GetMenu(pos), title.utf8_string(), found);
    }
    return found;
}

}  // namespace ui::testing
