// Template 8845: the picture with its name below and, in a narrow column on the right, the menu button, the
// second button, the spin and the counter; menu 9051 (the pane's drop-down and context menu) and menu 9086
// of the second button.
#include "TavDlgX/images/CImageDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CImageDlg;

// Each rectangle is x, y, width and height within the 39 by 33 template: the name reaches from 1
// to 1 + 37 = 38 across and from 24 to 24 + 8 = 32 down. Some places overlap: the counter and the
// second button both start at 27, 12, and the spin lies on the right end of the name. The order of
// rows counts as well, because UDS_AUTOBUDDY, by its Win32 meaning, pairs the spin with the
// control before it, here the name.
constexpr ui::Item kImageItems[] = {
    {D::kMenuButton, ui::Ctl::Button, u"", {27, 1, 11, 10}},
    {D::kPicture, ui::Ctl::Static, u"", {1, 1, 25, 22}, SS_NOTIFY},
    {D::kName, ui::Ctl::Static, u"", {1, 24, 37, 8}},
    {D::kSpin,
     ui::Ctl::Spin,
     u"Spin1",
     {27, 24, 11, 8},
     UDS_WRAP | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_HORZ | UDS_HOTTRACK},
    {D::kCounter, ui::Ctl::Static, u"", {27, 12, 11, 11}},
    {D::kSecondButton, ui::Ctl::Button, u"", {27, 12, 11, 10}},
};
constexpr ui::DialogTemplate kImage{
    kImageTemplate, {39, 33}, WS_CHILD | DS_CONTROL, 0, u"", u"MS Sans Serif", 8, kImageItems};

constexpr res::MenuItem kRotateItems[] = {
    {D::kRotateRight, u"um 90\u00b0 im Uhrzeigersinn\tStrg+rechts"},
    {D::kRotateLeft, u"um 90\u00b0 gegen den Uhrzeigersinn\tStrg+links"},
    {D::kRotateHalf, u"um 180\u00b0\tStrg+oben"}};
constexpr res::MenuItem kMirrorItems[] = {{D::kMirrorX, u"Spiegeln (&x-Achse)"},
                                          {D::kMirrorY, u"Spiegeln (&y-Achse)"}};
// A row with MF_POPUP has id 0 and names the array of its submenu, so that array must be defined
// above it. The filter items nest the rotate and mirror items this way and are themselves nested
// in the pane's menu.
constexpr res::MenuItem kFilterItems[] = {
    {0, u"0x3005", MF_POPUP, kRotateItems},
    {0, u"0x3006", MF_POPUP, kMirrorItems},
    {D::kLevels, u"AutoAusgleichung"},
};
constexpr res::MenuItem kSaveItems[] = {
    {D::kSave, u"S&peichern\tStrg+S"},
    {0, {}, MF_SEPARATOR},
    {D::kFastDisplay, u"Schnelle Anzeige"},
    {D::kOptimalDisplay, u"&Optimale Anzeige"},
};
constexpr res::MenuItem kPaneItems[] = {
    {D::kCopy, u"&Kopieren\tStrg+C"},
    {D::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {D::kViewer, u"ID_CMD_LAUNCH_VIEWER"},
    {D::kEdit, u"&Bearbeiten"},
    {D::kBrowse, u"&Durchsuchen"},
    {D::kDelete, u"&L\u00f6schen"},
    {D::kDeleteAll, u"&Alles l\u00f6schen"},
    {D::kValidate, u"&Validieren"},
    {D::kAttachments, u"&Anlagen"},
    {0, u"0x3004", MF_POPUP, kFilterItems},
    {0, {}, MF_SEPARATOR},
    {16741, u"&Daten einlesen"},
    {16745, u"Datenquelle w\u00e4hlen"},
    {0, {}, MF_SEPARATOR},
    {D::kInformation, u"&Informationen"},
    {0, u"0x3007", MF_POPUP, kSaveItems},
    {0, {}, MF_SEPARATOR},
    {57670, u"Hilfe"},
};

constexpr res::MenuItem kViewItems[] = {{16709, u"&Kompakt"}, {16749, u"Erweitert"}};
// Copy, edit and delete carry the same ids as in the pane's menu, so a handler bound to the id
// answers both menus.
constexpr res::MenuItem kButtonItems[] = {
    {D::kCopy, u"&Kopieren\tStrg+C"},
    {16725, u"&Neu"},
    {57636, u"&Suchen"},
    {D::kEdit, u"&Bearbeiten"},
    {0, {}, MF_SEPARATOR},
    {D::kDelete, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {0, u"0x3007", MF_POPUP, kViewItems},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kImage);
RES_MENU(kImageMenu, {0, u"0x3004", 0, kPaneItems});
RES_MENU(kImageButtonMenu, {0, u"0x3007", 0, kButtonItems});
