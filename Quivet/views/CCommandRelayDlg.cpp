#include "Quivet/views/CCommandRelayDlg.h"

#include "platform/resources/dialogs.h"

namespace quivet {

namespace {

constexpr ui::DialogTemplate kRelay{kCommandRelayTemplate, {187, 95}, WS_CHILD, 0, u"",
                                    u"MS Sans Serif",      8,         {}};
RES_DIALOG(kRelay);

}  // namespace

CCommandRelayDlg::CCommandRelayDlg() : ui::Dialog(kCommandRelayTemplate) {
    commands().on_range(kFirstCommand, kLastCommand, [this](UINT id) {
        if (target_) target_->OnCommand(0, id, 0);  // the id is the second argument
        ReleaseCapture();
    });
    commands().on_update(kFirstCommand, kLastCommand, [this](ui::CmdUI& cmd) {
        BOOL enabled = TRUE, checked = FALSE;
        if (target_ && FAILED(target_->OnCommandUI(cmd.id, &enabled, &checked))) {
            enabled = TRUE;
            checked = FALSE;
        }
        cmd.Enable(enabled != FALSE);
        cmd.SetCheck(checked ? 1 : 0);
    });
}

}  // namespace quivet
