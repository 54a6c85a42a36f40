// Template 8832 (the chart dialog), its context menu 9045 and template 8790 (the check-box popup).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/chartctl/CCheckBoxDlg.h"
#include "TavDlgX/chartctl/CGraphDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CGraphDlg;

// Rectangles are left, top, width and height. The chart window ends at 2 + 98 = 100 and the right
// column runs from 102 to 114, inside the width of 116. The zoom slider (26 to 92) covers the same
// area as the curve slider and its check box (26 to 68), so only one of the two sets can be in use
// at a time. The custom item's class name must match the one under which the chart window is
// registered.
constexpr ui::Item kGraphItems[] = {
    {D::kZoomLabel, ui::Ctl::Static, u"Zoom", {2, 2, 30, 8}},
    {D::kZoomField, ui::Ctl::Combo, u"", {2, 11, 36, 60}, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
    {D::kDepthLabel, ui::Ctl::Static, u"Tiefe", {42, 2, 30, 8}},
    {D::kDepthList, ui::Ctl::ComboList, u"", {42, 11, 30, 80}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::kOverview, ui::Ctl::Control, u"", {76, 2, 24, 22}, 0, 0, {}, &kPanelnubClsid},
    {D::kMenuButton, ui::Ctl::Button, u"...", {102, 2, 12, 12}},
    {kGraphCtrlId, ui::Ctl::Custom, u"Custom1", {2, 26, 98, 66}, WS_TABSTOP, 0, u"VmoravGraphCtrl"},
    {D::kZoomSlider, ui::Ctl::Slider, u"Slider1", {102, 26, 12, 66}, TBS_VERT | WS_TABSTOP},
    {D::kCurveSlider, ui::Ctl::Slider, u"Slider1", {102, 26, 12, 30}, TBS_VERT},
    {D::kCurveCheck, ui::Ctl::Check, u"Check1", {102, 58, 12, 10}},
    {D::kStatus, ui::Ctl::Static, u"", {2, 95, 112, 8}},
};
// A child dialog made to sit inside another one: DS_CONTROL and WS_EX_CONTROLPARENT let the Tab
// key move through its controls as if they belonged to the parent.
constexpr ui::DialogTemplate kGraph{
    kGraphTemplate, {116, 105}, WS_CHILD | DS_CONTROL, WS_EX_CONTROLPARENT, u"", u"MS Sans Serif", 8,
    kGraphItems};

// The box fills the 8 by 8 popup completely, and BS_AUTOCHECKBOX makes it toggle itself on a
// click.
constexpr ui::Item kCheckBoxItems[] = {
    {CCheckBoxDlg::kCheck, ui::Ctl::Check, u"", {0, 0, 8, 8}, BS_AUTOCHECKBOX},
};
constexpr ui::DialogTemplate kCheckBox{kCheckBoxTemplate, {8, 8}, WS_CHILD, 0, u"", u"", 8, kCheckBoxItems};

// Menu 9045; the submenus' captions are the placeholders the menu translation replaces.
constexpr res::MenuItem kSettingsItems[] = {
    {16483, u"&Einstellungen"},     {16482, u"&Graphik"},      {16484, u"&Kacheln"},
    {16485, u"&Personendaten"},     {16486, u"Familiendaten"}, {16482, u"Schriftart"},
    {0, {}, MF_SEPARATOR},          {57600, u"&Neu\tStrg+N"},  {57601, u"\u00d6&ffnen...\tStrg+O"},
    {57603, u"S&peichern\tStrg+S"},
};
constexpr res::MenuItem kParentsItems[] = {{16425, u"&Neues Elternpaar"}, {16406, u"Eltern &l\u00f6schen"}};
constexpr res::MenuItem kPartnerItems[] = {
    {16426, u"&Neuen Partner"}, {16415, u"Partner &ausw\u00e4hlen"}, {16407, u"Partner &l\u00f6schen"}};
constexpr res::MenuItem kChildItems[] = {
    {16431, u"Neuen &Sohn"},          {16422, u"Neue &Tochter"},      {16421, u"Neues &Kind"},
    {16417, u"Kind &ausw\u00e4hlen"}, {16404, u"&Kind l\u00f6schen"},
};
// Descendants, ancestors, hourglass, tie and T-shirt. The identifiers do not follow the order
// shown (16447 stands before 16446), so a kind must be taken from the identifier and not from the
// position.
constexpr res::MenuItem kKindItems[] = {
    {16447, u"&Nachfahrentafel"}, {16446, u"&Ahnentafel"}, {16448, u"&Sanduhransicht"},
    {16449, u"&Krawatte"},        {16450, u"&T-Shirt"},
};
constexpr res::MenuItem kRotationItems[] = {
    {16494, u"&Linksdrehung"}, {16493, u"&Rechtsdrehung"}, {16498, u"&Spiegelung"}};
constexpr res::MenuItem kLayoutItems[] = {{16460, u"&Baum"}, {16461, u"&Liste"}, {16462, u"Baum (&kompakt)"}};
// Entries with identifier 0 are separators or submenus and send no command. The text after a tab
// is only displayed as the shortcut; the key itself has to be handled elsewhere.
constexpr res::MenuItem kGraphMenuItems[] = {
    {57634, u"&Kopieren\tStrg+C"},
    {57637, u"E&inf\u00fcgen\tStrg+V"},
    {57636, u"&Suchen\tStrg+F"},
    {0, {}, MF_SEPARATOR},
    {0, u"0x3007", 0, kSettingsItems},
    {16743, u"&Export"},
    {0, {}, MF_SEPARATOR},
    {0, u"0x3009", 0, kParentsItems},
    {0, u"0x300A", 0, kPartnerItems},
    {0, u"0x300B", 0, kChildItems},
    {0, {}, MF_SEPARATOR},
    {0, u"0x3000", 0, kKindItems},
    {0, u"0x300C", 0, kRotationItems},
    {0, u"0x300D", 0, kLayoutItems},
    {0, {}, MF_SEPARATOR},
    {16644, u"&Personenliste"},
    {16710, u"Eigenschaften"},
    {57670, u"Hilfe"},
};

}  // namespace

RES_DIALOG(kGraph);
RES_DIALOG(kCheckBox);
// The entries hang one level down under a single captioned root, so they are reached through that
// item's submenu.
RES_MENU(kGraphMenu, {0, u"0x300e", 0, kGraphMenuItems});
