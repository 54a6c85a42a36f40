// Template 8838: the help pane, its title line only; browser and tool bar are made by the pane.
#include "TavDlgX/help/CHtmlHelpDlg.h"
#include "platform/resources/dialogs.h"

namespace {

constexpr ui::Item kHtmlHelpItems[] = {
    {CHtmlHelpDlg::kTitle, ui::Ctl::Static, u"", {40, 2, 48, 10}, SS_RIGHT},
};
constexpr ui::DialogTemplate kHtmlHelp{kHtmlHelpTemplate, {90, 67}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                       kHtmlHelpItems};

}  // namespace

RES_DIALOG(kHtmlHelp);
