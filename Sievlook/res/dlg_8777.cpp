// Template 8777: the filter viewer's about dialog.
#include "Sievlook/CAboutDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = sievlook::CAboutDlg;

// Rectangles are x, y, width and height in the units of the {207, 65} template below. The button
// ends at 150 + 50 = 200 and 44 + 14 = 58, which leaves a margin of 7 on the right and at the
// bottom.
constexpr ui::Item kItems[] = {
    {D::kIcon, ui::Ctl::Icon, u"", {11, 14, 21, 20}},
    {D::kVersion, ui::Ctl::Static, u"Sievlook Version 1.0", {40, 14, 119, 8}},
    {D::kRemark, ui::Ctl::Static, u"Zeigt die Filter einer Plug-In-Datei", {40, 26, 150, 8}},
    {1, ui::Ctl::DefButton, u"OK", {150, 44, 50, 14}, WS_TABSTOP | WS_GROUP},
};

// No WS_THICKFRAME here, so the window keeps this size.
constexpr ui::DialogTemplate kDialog{D::kTemplate,
                                     {207, 65},
                                     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                     0,
                                     u"Info \u00fcber Sievlook",
                                     u"MS Sans Serif",
                                     8,
                                     kItems};

}  // namespace

RES_DIALOG(kDialog);
