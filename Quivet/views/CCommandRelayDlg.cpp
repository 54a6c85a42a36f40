/*
 * Relays a range of commands, and the questions about their state, to the target. Without a target
 * a command reaches nobody and its state is enabled and unchecked.
 */
#include "Quivet/views/CCommandRelayDlg.h"

#include "Quivet/res/MainResources.h"

namespace quivet {

CCommandRelayDlg::CCommandRelayDlg() : ui::Dialog(kCommandRelayTemplate) {
    link_ViewTemplates();
    commands().on_range(kFirstCommand, kLastCommand, [this](UINT id) {
        if (target_) target_->OnCommand(0, id, 0);  // the id is the second argument
        ReleaseCapture();
    });
    commands().on_update(kFirstCommand, kLastCommand, [this](ui::CmdUI& cmd) {
        BOOL enabled = TRUE, checked = FALSE;
        // A target may have changed the flags before it failed, so both are set back.
        if (target_ && FAILED(target_->OnCommandUI(cmd.id, &enabled, &checked))) {
            enabled = TRUE;
            checked = FALSE;
        }
        cmd.Enable(enabled != FALSE);
        cmd.SetCheck(checked ? 1 : 0);
    });
}

}  // namespace quivet
