// The about dialog of the filter viewer (template 8777, "Info über Sievlook"): the program icon, its name and
// version.
#pragma once

#include "platform/ui/dialogs/Dialog.h"

namespace sievlook {

class CAboutDlg : public ui::Dialog {
public:
    static constexpr UINT kTemplate = 8777;
    static constexpr int kIcon = 1001, kVersion = 5002, kRemark = 5003;

    CAboutDlg();

    bool OnInitDialog() override;
};

}  // namespace sievlook
