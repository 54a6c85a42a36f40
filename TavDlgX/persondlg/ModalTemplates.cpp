// Templates 8913 (the edit-person page), 8800 (the modal edit-person dialog around it) and 8799 (the modal
// parents dialog).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/persondlg/CEditParentsDlg.h"
#include "TavDlgX/persondlg/CEditPersonDlg.h"
#include "TavDlgX/persondlg/CEditPersonPage.h"
#include "platform/resources/dialogs.h"

namespace {

// The two hosts sit side by side: the first ends at x 222, the second starts at 226 and ends at
// 345, inside the page's width of 348.
constexpr ui::Item kPageItems[] = {
    {CEditPersonPage::kPersonDialog, ui::Ctl::Control, u"", {0, 0, 222, 169}, 0, 0, {}, &kPanelnubClsid},
    {CEditPersonPage::kFinder, ui::Ctl::Control, u"", {226, 0, 119, 82}, 0, 0, {}, &kPanelnubClsid},
};
// WS_CHILD with DS_CONTROL makes this a dialog to embed in another, with Tab moving through its
// controls as part of the parent's.
constexpr ui::DialogTemplate kPage{
    kEditPersonPageTemplate, {348, 170}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kPageItems};

// Ids 1 and 2 are IDOK and IDCANCEL, so Enter and Esc work too. The buttons start 62 units apart,
// and the last ends at 181, leaving the margin of 7 in a width of 188.
constexpr ui::Item kEditPersonItems[] = {
    {CEditPersonDlg::kPage, ui::Ctl::Control, u"", {7, 7, 174, 156}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {7, 170, 50, 14}},
    {CEditPersonDlg::kTakeOver, ui::Ctl::Button, u"&\u00dcbernehmen", {69, 170, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {131, 170, 50, 14}},
};
constexpr ui::DialogTemplate kEditPerson{
    kEditPersonTemplate,
    {188, 191},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
    0,
    u"Personendaten bearbeiten",
    u"MS Sans Serif",
    8,
    kEditPersonItems};

// Page and right button both end at x 167, which keeps the margin of 7 in a width of 174.
constexpr ui::Item kEditParentsItems[] = {
    {CEditParentsDlg::kPage, ui::Ctl::Control, u"", {7, 7, 160, 66}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {7, 79, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {117, 79, 50, 14}},
};
constexpr ui::DialogTemplate kEditParents{kEditParentsTemplate,
                                          {174, 100},
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                          0,
                                          u"Eltern eingeben",
                                          u"MS Sans Serif",
                                          8,
                                          kEditParentsItems};

}  // namespace

RES_DIALOG(kPage);
RES_DIALOG(kEditPerson);
RES_DIALOG(kEditParents);
