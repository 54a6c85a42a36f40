// Template 8775: the About box.
#include "platform/resources/dialogs.h"
#include "viewers/dialogs/ViewerAboutDlg.h"

namespace {

using namespace viewers;
// -1 is the customary Windows id for a static control that code does not address.
constexpr int kNoId = -1;
constexpr DWORD kStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The text and the button both end at x = 228 (40 + 188 and 178 + 50), 7 units inside the width of
// 235.
constexpr ui::Item kItems[] = {
    {kNoId, ui::Ctl::Static, u"Lumisk Version 1.0", {40, 10, 119, 8}},
    {8308, ui::Ctl::Static, u"Bildbetrachter und -bearbeitung der Familiendatei", {40, 25, 188, 23}},
    {1, ui::Ctl::DefButton, u"&OK", {178, 7, 50, 14}, WS_GROUP | WS_TABSTOP},
};

constexpr ui::DialogTemplate kDialog{kAboutTemplate,      {235, 55},        kStyle, 0,
                                     u"Info über Lumisk", u"MS Sans Serif", 8,      kItems};

}  // namespace

RES_DIALOG(kDialog);
