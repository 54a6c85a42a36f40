/*
 * Keeps command handlers by id range and carries a command along a route of stops. route_Execute
 * first has route_Update settle the command's state, then offers the command to the stops in the
 * same order until one runs it.
 */
#include "platform/ui/Commands.h"

#include <algorithm>

namespace ui {

void CommandMap::on(UINT id, std::function<void()> handler) {
    // A single id is stored as the range from id to id, with a wrapper that drops the argument, so
    // execute has one list to search.
    entries_.push_back({id, id, [handler = std::move(handler)](UINT) { handler(); }});
}

void CommandMap::on_range(UINT first, UINT last, std::function<void(UINT)> handler) {
    entries_.push_back({first, last, std::move(handler)});
}

void CommandMap::on_update(UINT first, UINT last, std::function<void(CmdUI&)> handler) {
    updates_.push_back({first, last, std::move(handler)});
}

bool CommandMap::execute(UINT id) const {
    // Searched from the back: with 100 to 199 registered first and 150 after it, 150 runs the
    // later handler and 151 the earlier one.
    auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                              [id](const Entry& e) { return id >= e.first && id <= e.last; });
    if (found == entries_.rend()) return false;
    // A copy: the handler may change the map it came from.
    auto run = found->run;
    run(id);
    return true;
}

bool CommandMap::update(UINT id, CmdUI& state) const {
    auto found = std::find_if(updates_.rbegin(), updates_.rend(),
                              [id](const Update& u) { return id >= u.first && id <= u.last; });
    if (found == updates_.rend()) return false;
    auto run = found->run;
    state.id = id;
    run(state);
    return true;
}

bool CommandMap::has_Handler(UINT id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return id >= e.first && id <= e.last; });
}

CmdUI route_Update(std::span<ICommandRoute* const> route, UINT id, bool disableIfNoHandler) {
    CmdUI state;
    state.id = id;
    for (ICommandRoute* stop : route) {
        // The first stop with an update handler ends the walk, so the check for run handlers below
        // is made only when no stop had one.
        if (stop && stop->OnCmdMsg(id, &state)) return state;
    }
    if (disableIfNoHandler) {
        const bool handled = std::any_of(route.begin(), route.end(),
                                         [id](ICommandRoute* stop) { return stop && stop->has_Handler(id); });
        if (!handled) state.enabled = false;
    }
    return state;
}

bool route_Execute(std::span<ICommandRoute* const> route, UINT id) {
    // With true, a command that has neither an update handler nor a run handler comes back
    // disabled and ends here.
    if (!route_Update(route, id, true).enabled) return false;
    for (ICommandRoute* stop : route) {
        if (stop && stop->OnCmdMsg(id, nullptr)) return true;
    }
    return false;
}

}  // namespace ui
