// Template 8895: the simple source pane, each value under its label (title and register number in
// auto-complete fields, the date and the pictures in their panes), the menu button at the right; menu 9085.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/sources/CSimpleSrcDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CSimpleSrcDlg;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr ui::Item kSimpleSourceItems[] = {
    {D::kTitleLabel, ui::Ctl::Static, u"Bezeichnung", {0, 0, 28, 8}},
    {D::kTitle, ui::Ctl::Control, u"", {0, 9, 28, 14}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kRegisterLabel, ui::Ctl::Static, u"Register", {39, 0, 50, 8}},
    {D::kRegister, ui::Ctl::Control, u"", {39, 10, 50, 13}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kPagesLabel, ui::Ctl::Static, u"Seite(n)", {99, 2, 52, 8}},
    {D::kPages, ui::Ctl::Edit, u"", {99, 12, 52, 14}, kEdit},
    {D::kPositionLabel, ui::Ctl::Static, u"Position", {155, 2, 52, 8}},
    {D::kPosition, ui::Ctl::Edit, u"", {155, 12, 52, 14}, kEdit},
    {D::kDateLabel, ui::Ctl::Static, u"Datum", {181, 0, 50, 8}},
    {D::kDate, ui::Ctl::Control, u"", {181, 10, 50, 13}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kTextLabel, ui::Ctl::Static, u"Quellentext", {0, 23, 98, 8}},
    {D::kText,
     ui::Ctl::Edit,
     u"",
     {0, 32, 98, 37},
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP},
    {D::kImagesLabel, ui::Ctl::Static, u"Graphik(en)", {121, 41, 50, 8}},
    {D::kImages, ui::Ctl::Control, u"", {121, 50, 50, 13}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {D::kMenuButton, ui::Ctl::Button, u"", {229, 0, 12, 12}},
    {D::kLabel, ui::Ctl::Static, u"", {219, 37, 12, 18}},
};
constexpr ui::DialogTemplate kSimpleSource{
    kSimpleSourceTemplate, {241, 69}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kSimpleSourceItems};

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
