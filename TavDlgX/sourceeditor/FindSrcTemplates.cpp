// Templates 8824, the source search pane, and 8825, "Quelle auswählen" around it.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/sourceeditor/CFindSrc.h"
#include "TavDlgX/sourceeditor/CFindSrcDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/MessageBox.h"

namespace {

using F = CFindSrc;
// The result list is no built-in control: it is a Panelnub made from kPanelnubClsid, as is the
// place for this pane in the frame below. Suchen is the default button here, Ok in the frame.
constexpr ui::Item kPaneItems[] = {
    {F::kMaskLabel, ui::Ctl::Static, u"Suchmaske", {6, 6, 41, 8}},
    {F::kMask, ui::Ctl::Edit, u"", {6, 15, 30, 13}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {F::kSearch, ui::Ctl::DefButton, u"&Suchen", {5, 33, 50, 14}},
    {F::kResultLabel, ui::Ctl::Static, u"Suchergebnis", {0, 48, 58, 8}},
    {F::kList, ui::Ctl::Control, u"", {0, 60, 109, 73}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {F::kMatchCase, ui::Ctl::Check, u"&Gro\u00df/Kleinschreibung", {0, 138, 85, 10}, WS_TABSTOP},
};
// WS_CHILD with DS_CONTROL lets this dialog sit inside another one and takes its controls into the
// parent's tab order.
constexpr ui::DialogTemplate kPane{
    kFindSrcTemplate, {116, 150}, WS_CHILD | DS_CONTROL, 0, u"", u"MS Sans Serif", 8, kPaneItems};

// The pane's place ends at 7 + 172 = 179, which is also the right edge of Abbruch (129 + 50); this
// leaves a margin of 7 in the frame's width of 186.
constexpr ui::Item kFrameItems[] = {
    {IDOK, ui::Ctl::DefButton, u"&Ok", {7, 127, 50, 14}},
    {IDCANCEL, ui::Ctl::Button, u"&Abbruch", {129, 127, 50, 14}},
    {CFindSrcDlg::kPane, ui::Ctl::Control, u"", {7, 7, 172, 113}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kFrame{kFindSrcDlgTemplate,
                                    {186, 148},
                                    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                    0,
                                    u"Quelle ausw\u00e4hlen",
                                    u"MS Sans Serif",
                                    8,
                                    kFrameItems};

}  // namespace

RES_DIALOG(kPane);
RES_DIALOG(kFrame);
