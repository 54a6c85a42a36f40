// Template 8888: the zoom control on the left, the menu button and a placeholder in a narrow column on the
// right; menu 9099, the pane's drop-down and context menu.
#include "TavDlgX/picture/CPictureDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

// The template creates only these two controls. The button covers x 102 to 114 of a dialog 116
// units wide, and the placeholder runs from y 26 to 104 of 105, so the area left of x 102 stays
// free for the zoom control, which has its own id, kZoom, and no entry here.
constexpr ui::Item kPictureItems[] = {
    {CPictureDlg::kMenuButton, ui::Ctl::Button, u"", {102, 10, 12, 12}},
    {CPictureDlg::kPlaceholder, ui::Ctl::Static, u"", {102, 26, 12, 78}},
};
// WS_CHILD with DS_CONTROL lets the pane sit inside another dialog and take part in its keyboard
// navigation. Sizes are dialog units, so they scale with the font named here.
constexpr ui::DialogTemplate kPicture{kPictureTemplate, {116, 105}, WS_CHILD | DS_CONTROL, 0, u"",
                                      u"MS Sans Serif", 8,          kPictureItems};

// An "&" marks the access key, and the text after "\t" is only displayed as the shortcut; the menu
// entry itself does not make the key work. Separators have id 0 and no text.
constexpr res::MenuItem kSettingsItems[] = {
    {16483, u"&Einstellungen"},     {16482, u"&Graphik"},      {16484, u"&Kacheln"},
    {16485, u"&Personendaten"},     {16486, u"Familiendaten"}, {16487, u"Schriftart"},
    {0, {}, MF_SEPARATOR},          {57600, u"&Neu\tStrg+N"},  {57601, u"\u00d6&ffnen...\tStrg+O"},
    {57603, u"S&peichern\tStrg+S"},
};
constexpr res::MenuItem kParentItems[] = {
    {16425, u"&Neues Elternpaar"}, {0, {}, MF_SEPARATOR}, {16406, u"Eltern &l\u00f6schen"}};
constexpr res::MenuItem kPartnerItems[] = {{16426, u"&Neuen Partner"},
                                           {16415, u"Partner &ausw\u00e4hlen"},
                                           {0, {}, MF_SEPARATOR},
                                           {16407, u"Partner &l\u00f6schen"}};
constexpr res::MenuItem kChildItems[] = {{16431, u"Neuen &Sohn"}, {16422, u"Neue &Tochter"},
                                         {16421, u"Neues &Kind"}, {16417, u"Kind &ausw\u00e4hlen"},
                                         {0, {}, MF_SEPARATOR},   {16404, u"&Kind l\u00f6schen"}};
// The ids do not follow the order shown: 16579 stands before 16578. Code that maps a choice to a
// command has to go by id, not by position.
constexpr res::MenuItem kPersonSetItems[] = {{16577, u"&Person"},        {16579, u"&Nachfahren"},
                                             {16578, u"&Vorfahren"},     {16580, u"Vor- und N&achfahren"},
                                             {16581, u"A&lle Personen"}, {16582, u"A&uswahl"},
                                             {16583, u"Personen&liste"}};
constexpr res::MenuItem kTurnItems[] = {
    {16494, u"&Linksdrehung"}, {16493, u"&Rechtsdrehung"}, {16498, u"&Spiegelung"}};
// The entries are named after the Graphviz layout programs. Here too the order differs from the
// ids, as 16466 comes before 16465.
constexpr res::MenuItem kLayoutItems[] = {
    {16463, u"&Dot"}, {16464, u"&Neato"}, {16466, u"&Circo"}, {16465, u"&Fdp"}, {16467, u"&Twopi"}};

// Numbers are written out here, so they must stay equal to the constants of CPictureDlg: 16743 is
// kExport and 16644 is kPersonList. The submenu arrays have to be defined above this one because
// the popup entries refer to them.
constexpr res::MenuItem kPaneItems[] = {
    {57634, u"&Kopieren\tStrg+C"},
    {57637, u"E&inf\u00fcgen\tStrg+V"},
    {57636, u"&Suchen\tStrg+F"},
    {0, {}, MF_SEPARATOR},
    {0, u"0x3007", MF_POPUP, kSettingsItems},
    {16743, u"&Export"},
    {0, {}, MF_SEPARATOR},
    {0, u"0x3009", MF_POPUP, kParentItems},
    {0, u"0x300A", MF_POPUP, kPartnerItems},
    {0, u"0x300B", MF_POPUP, kChildItems},
    {0, {}, MF_SEPARATOR},
    {0, u"0x3000", MF_POPUP, kPersonSetItems},
    {0, u"0x300C", MF_POPUP, kTurnItems},
    {0, u"0x300D", MF_POPUP, kLayoutItems},
    {0, {}, MF_SEPARATOR},
    {16644, u"&Personenliste"},
    {16710, u"Eigenschaften"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Hilfe"},
};

}  // namespace

RES_DIALOG(kPicture);
// The pane's entries hang below one outer entry, so they form a submenu that can drop down and are
// not the top level of the menu.
RES_MENU(kPictureMenu, {0, u"0x300e", 0, kPaneItems});
