// Template 8915: the user pane, the name above the address pane. Template 8881: the publication pane, its
// date, four texts, the editor in a user pane and the pictures. Template 8883: the publisher pane, the
// person read-only with the menu button and the person's name beside it, the comment below (menu 9072).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/sources/CPublicationDlg.h"
#include "TavDlgX/sources/CPublisherDlg.h"
#include "TavDlgX/sources/CUserDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using U = CUserDlg;
constexpr ui::Item kUserItems[] = {
    {U::kNameLabel, ui::Ctl::Static, u"Name", {0, 0, 63, 8}},
    {U::kName, ui::Ctl::Edit, u"", {0, 10, 52, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
    {U::kAddress, ui::Ctl::Control, u"", {1, 29, 72, 24}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kUser{kUserTemplate, {73, 53}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                   kUserItems};

using P = CPublicationDlg;
constexpr DWORD kText = ES_AUTOHSCROLL | WS_TABSTOP;
// The texts at the left, the editor above the pictures at the right.
constexpr ui::Item kPublicationItems[] = {
    {P::kDateLabel, ui::Ctl::Static, u"Datum", {0, 0, 75, 8}},
    {P::kTitleLabel, ui::Ctl::Static, u"Bezeichnung", {80, 0, 75, 8}},
    {P::kDate, ui::Ctl::Control, u"", {0, 10, 75, 14}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {P::kTitle, ui::Ctl::Edit, u"", {80, 10, 75, 14}, kText},
    {P::kEditionLabel, ui::Ctl::Static, u"Verlag", {0, 27, 155, 8}},
    {P::kEdition, ui::Ctl::Edit, u"", {0, 37, 155, 14}, kText},
    {P::kIssueLabel, ui::Ctl::Static, u"Ausgabe", {0, 54, 75, 8}},
    {P::kSeriesLabel, ui::Ctl::Static, u"Nummer", {80, 54, 75, 8}},
    {P::kIssue, ui::Ctl::Edit, u"", {0, 64, 75, 14}, kText},
    {P::kSeries, ui::Ctl::Edit, u"", {80, 64, 75, 14}, kText},
    {P::kEditorLabel, ui::Ctl::Static, u"Herausgeber", {161, 0, 64, 8}},
    {P::kEditor, ui::Ctl::Control, u"", {161, 10, 64, 34}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {P::kImages, ui::Ctl::Control, u"", {161, 47, 64, 34}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kPublication{
    kPublicationTemplate, {225, 81}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kPublicationItems};

using B = CPublisherDlg;
constexpr ui::Item kPublisherItems[] = {
    {B::kInfo, ui::Ctl::Control, u"", {0, 0, 53, 30}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
    {B::kMenuButton, ui::Ctl::Button, u"", {79, 0, 12, 12}},
    {B::kName, ui::Ctl::Static, u"", {79, 17, 12, 18}},
    {B::kCommentLabel, ui::Ctl::Static, u"Kommentar", {0, 31, 89, 8}},
    {B::kComment, ui::Ctl::Control, u"", {0, 41, 91, 19}, WS_TABSTOP, 0, {}, &kPanelnubClsid},
};
constexpr ui::DialogTemplate kPublisher{kPublisherTemplate, {91, 60}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                        kPublisherItems};

constexpr res::MenuItem kPublisherMenuItems[] = {
    {B::kNewPerson, u"&Neue Person"},
    {B::kFind, u"&Suchen"},
    {B::kInformation, u"&Informationen"},
    {0, {}, MF_SEPARATOR},
    {B::kRemovePerson, u"Person &l\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kUser);
RES_DIALOG(kPublication);
RES_DIALOG(kPublisher);
RES_MENU(B::kMenu, {0, u"0x300e", 0, kPublisherMenuItems});
