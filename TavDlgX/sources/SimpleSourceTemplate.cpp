// Template 8895: the simple source pane, each value under its label (title and register number in
// auto-complete fields, the date and the pictures in their panes), the menu button at the right; menu 9085.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/sources/CSimpleSrcDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CSimpleSrcDlg;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
// Three rows of values under their labels at the left, the menu button and the label at the right.
constexpr ui::Item kSimpleSourceItems[] = {
    {D::kTitleLabel, ui::Ctl::Static, u"Bezeichnung", {0, 0, 110, 8}},
    {D::kRegisterLabel, ui::Ctl::Static, u"Register", {116, 0, 110, 8}},
    {D::kTitle, ui::Ctl::Control, u"", {0, 9, 110, 14}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kRegister, ui::Ctl::Control, u"", {116, 9, 110, 14}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kPagesLabel, ui::Ctl::Static, u"Seite(n)", {0, 26, 70, 8}},
    {D::kPositionLabel, ui::Ctl::Static, u"Position", {76, 26, 70, 8}},
    {D::kDateLabel, ui::Ctl::Static, u"Datum", {152, 26, 76, 8}},
    {D::kPages, ui::Ctl::Edit, u"", {0, 35, 70, 14}, kEdit},
    {D::kPosition, ui::Ctl::Edit, u"", {76, 35, 70, 14}, kEdit},
    {D::kDate, ui::Ctl::Control, u"", {152, 35, 76, 14}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kTextLabel, ui::Ctl::Static, u"Quellentext", {0, 52, 140, 8}},
    {D::kImagesLabel, ui::Ctl::Static, u"Graphik(en)", {146, 52, 82, 8}},
    {D::kText,
     ui::Ctl::Edit,
     u"",
     {0, 61, 140, 40},
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP},
    {D::kImages, ui::Ctl::Control, u"", {146, 61, 82, 40}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kMenuButton, ui::Ctl::Button, u"", {234, 0, 12, 12}},
    {D::kLabel, ui::Ctl::Static, u"", {234, 16, 12, 18}},
};
constexpr ui::DialogTemplate kSimpleSource{
    kSimpleSourceTemplate, {246, 101}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kSimpleSourceItems};

constexpr res::MenuItem kModeItems[] = {
    {D::kCompact, u"&Kompakt"},
    {D::kExtended, u"Erweitert"},
};
constexpr res::MenuItem kSimpleSourceMenuItems[] = {
    {D::kAttachments, u"&Anlagen"},
    {0, u"0x3007", 0, kModeItems},
};

}  // namespace

RES_DIALOG(kSimpleSource);
RES_MENU(D::kMenu, {0, u"0x300e", 0, kSimpleSourceMenuItems});
