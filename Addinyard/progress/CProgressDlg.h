// The progress window of a filter run (template 9000): a bar, the time left above it and Cancel. Cancel asks
// the running filter to stop and is then disabled; Enter does nothing.
#pragma once

#include <atomic>

#include "platform/ui/dialogs/Dialog.h"

namespace addinyard {

class CProgressDlg : public ui::Dialog {
public:
    static constexpr UINT kTemplate = 9000;
    static constexpr int kBar = 9000, kText = 9003, kCancel = 2;

    // Cancel sets the flag.
    explicit CProgressDlg(std::atomic<bool>& abort);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void set_Position(int position);
    void set_Text(std::u16string_view text);

private:
    std::atomic<bool>& abort_;
};

}  // namespace addinyard
