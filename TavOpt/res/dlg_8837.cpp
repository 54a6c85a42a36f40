// Template 8837: what an export writes of each event type, and whether living persons are left out.
#include "TavOpt/pages/ExportPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CFieldSelectionPage;
// WS_GROUP on the first radio ties the three together, so one event type has one of the three
// rules. LBS_NOTIFY makes the list report a change of selection, which the radios beside it need
// in order to follow the selected type.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {P::kIgnoreLiving,
     ui::Ctl::Check,
     u"&Informationen über lebende Personen ignorieren",
     {95, 7, 190, 10},
     WS_TABSTOP},
    {-1, ui::Ctl::Static, u"Ereignis", {95, 22, 100, 8}},
    {P::kEventTypes,
     ui::Ctl::ListBox,
     u"",
     {95, 32, 110, 97},
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {-1, ui::Ctl::Group, u"Exportieren", {211, 22, 74, 56}},
    {P::kAlways, ui::Ctl::Radio, u"&Immer", {217, 34, 64, 10}, WS_GROUP | WS_TABSTOP},
    {P::kIfDeceased, ui::Ctl::Radio, u"Bei Verstorbenen", {217, 48, 64, 10}},
    {P::kNever, ui::Ctl::Radio, u"&Nie", {217, 62, 64, 10}},
    {P::kAllData, ui::Ctl::Button, u"&Alle Daten", {211, 95, 74, 14}, WS_TABSTOP},
    {P::kPrivacy, ui::Ctl::Button, u"&Datenschutz beachten", {211, 113, 74, 14}, WS_TABSTOP},
};
// The page is a child window without a frame or OK button of its own. DS_CONTROL lets Tab pass
// between its controls and those of the sheet around it.
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Daten", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
RES_STRINGTABLE({8837, u"Daten"})
