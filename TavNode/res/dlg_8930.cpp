// Template 8930: the configuration window with the design tree, the embedded editor, the status line and
// the place of the toolbar; menu 9023, the tree's menu; menu 9025, the menu bar; toolbar 9024.
#include "Panelnub/PanelnubCtrl.h"
#include "TavNode/dialogs/CConfigDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"
#include "platform/resources/toolbars.h"

namespace {

using D = node::CConfigDlg;

// TVS_SHOWSELALWAYS keeps the selected node marked while the focus is in the editor below, so the
// user still sees which node is selected. The editor is a control made from kPanelnubClsid. The
// toolbar's place, the text and the status line start out empty.
constexpr ui::Item kItems[] = {
    {D::kToolbarPlace, ui::Ctl::Static, u"", {7, 3, 200, 14}},
    {D::kCaption, ui::Ctl::Static, u"Hierarchischer Aufbau der Graphik", {7, 20, 180, 8}},
    {D::kTree,
     ui::Ctl::TreeView,
     u"",
     {7, 30, 180, 120},
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT | WS_BORDER |
         WS_TABSTOP},
    {D::kMenuButton, ui::Ctl::Button, u"", {192, 30, 12, 12}, WS_TABSTOP},
    {D::kText, ui::Ctl::Static, u"", {192, 45, 60, 105}},
    {1, ui::Ctl::DefButton, u"&OK", {258, 30, 50, 14}, WS_TABSTOP},
    {2, ui::Ctl::Button, u"&Abbruch", {258, 47, 50, 14}, WS_TABSTOP},
    {D::kOptions, ui::Ctl::Button, u"&Optionen", {258, 119, 50, 14}, WS_TABSTOP},
    {D::kHelp, ui::Ctl::Button, u"Help", {258, 136, 50, 14}, WS_TABSTOP},
    {D::kEditor, ui::Ctl::Control, u"", {7, 155, 301, 60}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kStatus, ui::Ctl::Static, u"", {7, 219, 301, 8}},
};

// Editor, status line and the right-hand buttons end at 308, which with the margin of 7 gives 315.
constexpr ui::DialogTemplate kDialog{
    D::kTemplate,
    {315, 232},
    DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    0,
    u"Konfiguration",
    u"MS Sans Serif",
    8,
    kItems};

// Insert, delete and up carry the same ids as in the edit menu, so both menus raise the same
// commands. Separators have id 0 and no text.
constexpr res::MenuItem kTreeItems[] = {
    {D::kInformation, u"&Informationen"},
    {D::kTreeOptions, u"&Optionen"},
    {0, {}, MF_SEPARATOR},
    {D::kValidate, u"&Validieren"},
    {0, {}, MF_SEPARATOR},
    {D::kInsertObject, u"&Objekt einf\u00fcgen"},
    {D::kDelete, u"Objekt &l\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {D::kInsertContainer, u"Objekt&container einf\u00fcgen"},
    {0, {}, MF_SEPARATOR},
    {D::kUp, u"Nach o&ben"},
};

// Both closing entries use id 2, IDCANCEL, and so send the same command as the cancel button. The
// part after the tab is only shown at the right of the entry; the text alone doesn't make the key
// work.
constexpr res::MenuItem kFileItems[] = {
    {D::kOpen, u"\u00d6&ffnen...\tStrg+O"}, {2, u"&Schlie\u00dfen"}, {D::kSave, u"S&peichern\tStrg+S"},
    {D::kSaveAs, u"Speichern &unter..."},   {0, {}, MF_SEPARATOR},   {2, u"&Beenden"},
};

// Unlike the tree's menu, this one also offers down, demote and promote; these three and up are on
// the toolbar as well.
constexpr res::MenuItem kEditItems[] = {
    {D::kChooseLayout, u"&Layout ausw\u00e4hlen"},
    {0, {}, MF_SEPARATOR},
    {D::kInsertObject, u"&Objekt einf\u00fcgen"},
    {D::kDelete, u"Objekt &l\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {D::kInsertContainer, u"Objekt&container einf\u00fcgen"},
    {0, {}, MF_SEPARATOR},
    {D::kUp, u"Nach o&ben"},
    {D::kDown, u"Nach &unten"},
    {D::kDemote, u"U&nterordnen"},
    {D::kPromote, u"&\u00dcberordnen"},
};

// The first entry shares its id with the options button of the dialog and with the toolbar.
constexpr res::MenuItem kSettingsItems[] = {
    {D::kOptions, u"&Einstellungen"},
    {16763, u"&Validieren"},
};

}  // namespace

RES_DIALOG(kDialog);
// The last three strings are the titles of the menu bar. Its popups below carry the string's
// number in hexadecimal as their text: 0x300e is 12302, "&Datei", 0x300f is 12303 and 0x3010 is
// 12304. Renumbering a string means changing the popup's text with it.
RES_STRINGTABLE({8930, u"Konfiguration"}, {4540, u"Hintergrund"}, {4546, u"Objektcontainer"},
                {4556, u"Objekt"}, {12302, u"&Datei"}, {12303, u"&Bearbeiten"}, {12304, u"&Extras"})
RES_MENU(D::kTreeMenu, {0, u"", MF_POPUP, kTreeItems})
RES_MENU(D::kMenuBar, {0, u"0x300e", MF_POPUP, kFileItems}, {0, u"0x300f", MF_POPUP, kEditItems},
         {0, u"0x3010", MF_POPUP, kSettingsItems})
RES_TOOLBAR(D::kToolbar, 16, 15, D::kOpen, D::kSave, 0, D::kOptions, D::kChooseLayout, 0, D::kDown, D::kUp,
            D::kDemote, D::kPromote)
