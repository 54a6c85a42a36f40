// Commands by control id: a map of handlers per window or object, and the route a command takes through the
// objects that may handle it (a frame's view, document, child frame, main frame and application, in that
// order). Asking the route for a command's state and running it go the same way; running first asks for
// the state, so a disabled command (a menu item or an accelerator) runs nothing.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "platform/win/types.h"

namespace ui {

// A command's state as update handlers set it.
struct CmdUI {
    UINT id = 0;
    bool enabled = true;
    int check = 0;
    bool touched = false;  // an update handler ran
    bool checkSet = false;
    void Enable(bool on = true) {
        enabled = on;
        touched = true;
    }
    void SetCheck(int state = 1) {
        check = state;
        checkSet = true;
        touched = true;
    }
};

class CommandMap {
public:
    void on(UINT id, std::function<void()> handler);
    void on_range(UINT first, UINT last, std::function<void(UINT)> handler);
    void on_update(UINT first, UINT last, std::function<void(CmdUI&)> handler);
    void on_update(UINT id, std::function<void(CmdUI&)> handler) { on_update(id, id, std::move(handler)); }

    // Runs the handler of the id; false when there is none.
    bool execute(UINT id) const;
    // Runs the update handler of the id; false when there is none.
    bool update(UINT id, CmdUI& state) const;
    bool has_Handler(UINT id) const;

private:
    struct Entry {
        UINT first, last;
        std::function<void(UINT)> run;
    };
    struct Update {
        UINT first, last;
        std::function<void(CmdUI&)> run;
    };
    // Later entries win over earlier ones for the same id.
    std::vector<Entry> entries_;
    std::vector<Update> updates_;
};

// One stop on a command's route.
struct ICommandRoute {
    // query null: run the command; else run its update handler. True when this object had the handler.
    virtual bool OnCmdMsg(UINT id, CmdUI* query) = 0;
    // Whether this object would run the command (no update handler asked).
    virtual bool has_Handler(UINT id) = 0;

protected:
    ~ICommandRoute() = default;
};

// A route stop over a command map.
class CommandTarget : public ICommandRoute {
public:
    CommandMap& commands() { return commands_; }
    bool OnCmdMsg(UINT id, CmdUI* query) override {
        return query ? commands_.update(id, *query) : commands_.execute(id);
    }
    bool has_Handler(UINT id) override { return commands_.has_Handler(id); }

protected:
    ~CommandTarget() = default;

private:
    CommandMap commands_;
};

// The command's state along the route: the first update handler decides; without one, a command nobody
// handles is disabled when `disableIfNoHandler` (menus and toolbars of frames), enabled otherwise.
CmdUI route_Update(std::span<ICommandRoute* const> route, UINT id, bool disableIfNoHandler);
// Runs the command at the first stop that handles it, if its state (asked with disableIfNoHandler) is
// enabled. False when nothing ran.
bool route_Execute(std::span<ICommandRoute* const> route, UINT id);

}  // namespace ui
