/*
 * Reads and sets the selection of a drop-down list through the number stored as each entry's
 * client data, so callers never depend on entry positions.
 */
#include "TavDlgX/dialogs/ChoiceData.h"

#include <wx/choice.h>

#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"

wxChoice* choice_Of(HWND window) {
    return ui::control_Of<wxChoice>(window);
}

std::optional<long> selected_Data(wxChoice* choice) {
    if (!choice || choice->GetSelection() == wxNOT_FOUND) return std::nullopt;
    return reinterpret_cast<long>(choice->GetClientData(static_cast<unsigned>(choice->GetSelection())));
}

bool select_Data(wxChoice* choice, long data) {
    if (!choice) return false;
    // Scans from the top, so the first of several entries with equal data wins; without a match
    // the old selection stays.
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        if (reinterpret_cast<long>(choice->GetClientData(i)) == data) {
            choice->SetSelection(static_cast<int>(i));
            return true;
        }
    }
    return false;
}
