#include "platform/ui/dialogs/SizeFloor.h"

#include <wx/toplevel.h>

#include <algorithm>
#include <map>

namespace ui {

namespace {

// The floors by window; an entry goes with its window.
std::map<const wxTopLevelWindow*, wxSize>& floors() {
    static std::map<const wxTopLevelWindow*, wxSize> all;
    return all;
}

bool below(const wxSize& size, const wxSize& floor) {
    return size.x < floor.x || size.y < floor.y;
}

// A later fit (a sizer's size hints) may have lowered the minimum or the window: both back to the floor.
void raise_ToFloor(wxTopLevelWindow* window) {
    const auto found = floors().find(window);
    if (found == floors().end()) return;
    const wxSize& floor = found->second;
    wxSize least = window->GetMinClientSize();
    if (below(least, floor)) {
        least.IncTo(floor);
        window->SetMinClientSize(least);
    }
    // A maximum below the floor would pin the window under it.
    const wxSize most = window->GetMaxClientSize();
    if ((most.x > 0 && most.x < least.x) || (most.y > 0 && most.y < least.y))
        window->SetMaxClientSize(
            wxSize(most.x > 0 ? std::max(most.x, least.x) : -1, most.y > 0 ? std::max(most.y, least.y) : -1));
    const wxSize client = window->GetClientSize();
    if (!below(client, floor)) return;
    wxSize grown = client;
    grown.IncTo(floor);
    window->SetClientSize(grown);
}

}  // namespace

void keep_SizeFloor(wxTopLevelWindow* window, const wxSize& client) {
    if (!window || client.x <= 0 || client.y <= 0) return;
    const bool first = floors().find(window) == floors().end();
    floors()[window].IncTo(client);
    raise_ToFloor(window);
    if (!first) return;
    window->Bind(wxEVT_SIZE, [window](wxSizeEvent& event) {
        event.Skip();
        // Sized below the floor (by the toolkit or a late measure): back to it once the toolkit is done.
        const auto found = floors().find(window);
        if (found == floors().end()) return;
        if (below(window->GetClientSize(), found->second) || below(window->GetMinClientSize(), found->second))
            window->CallAfter([window] { raise_ToFloor(window); });
    });
    window->Bind(wxEVT_SHOW, [window](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) raise_ToFloor(window);
    });
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == window) floors().erase(window);
    });
}

wxSize size_Floor(const wxTopLevelWindow* window) {
    const auto found = floors().find(window);
    return found == floors().end() ? wxSize() : found->second;
}

}  // namespace ui
