// Template 8915: the user page of the options sheet and the first-run wizard.
#include "TavOpt/pages/CUserPage.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CUserPage;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Unlike the single-line fields, the address leaves out kField: without ES_AUTOHSCROLL its lines
// wrap at the edge, and the scroll bar reaches what lies beyond 40 units. ES_WANTRETURN keeps
// Enter inside the edit. The homepage edit is shorter to make room for the button: 68 + 120 = 188,
// button from 194 to 243.
constexpr ui::Item kItems[] = {
    {-1, ui::Ctl::Static, u"&Name", {7, 9, 58, 8}},
    {P::kName, ui::Ctl::Edit, u"", {68, 7, 175, 12}, kField},
    {-1, ui::Ctl::Static, u"&Adresse", {7, 25, 58, 8}},
    {P::kAddress,
     ui::Ctl::Edit,
     u"",
     {68, 23, 175, 40},
     ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {-1, ui::Ctl::Static, u"&E-Mail", {7, 71, 58, 8}},
    {P::kEmail, ui::Ctl::Edit, u"", {68, 69, 175, 12}, kField},
    {8737, ui::Ctl::Static, u"&Homepage", {7, 88, 58, 8}},  // the id names its text
    {P::kHomepage, ui::Ctl::Edit, u"", {68, 86, 120, 12}, kField},
    {P::kBrowse, ui::Ctl::Button, u"&Browse", {194, 85, 49, 14}, WS_TABSTOP},
    {-1, ui::Ctl::Static, u"&Copyright", {7, 106, 58, 8}},
    {P::kCopyright, ui::Ctl::Edit, u"", {68, 104, 175, 12}, kField},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {250, 123}, WS_CHILD | DS_CONTROL, 0, u"Benutzer", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
