// The command relay: an empty dialog the main frame owns that hands every command from 20000 to 60000, and
// the question of its state, to the command target the frame gives it.
#pragma once

#include "model/ICommandTarget.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/dialogs/Dialog.h"

namespace quivet {

inline constexpr UINT kCommandRelayTemplate = 8835;

class CCommandRelayDlg : public ui::Dialog {
public:
    static constexpr UINT kFirstCommand = 20000, kLastCommand = 60000;

    CCommandRelayDlg();
    void set_Target(ICommandTarget* target) { target_ = target; }
    ICommandTarget* target() const { return target_.Get(); }

private:
    ComPtr<ICommandTarget> target_;
};

}  // namespace quivet
