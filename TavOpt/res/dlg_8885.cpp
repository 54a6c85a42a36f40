// Template 8885: the file type page of the first-run wizard.
#include "TavOpt/pages/WizardPages.h"
#include "platform/resources/dialogs.h"

namespace {

using P = opt::CFileTypePage;
// The two literals of the information are joined into one text, so the blank after "diesem" is
// needed. The endings are named by hand here; a change of the registered types must be repeated in
// this text.
constexpr ui::Item kItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 80, 120}},
    {P::kRegister, ui::Ctl::Check, u"Ausgewählte Endungen registrieren", {95, 7, 190, 10}, WS_TABSTOP},
    {P::kInformation,
     ui::Ctl::Static,
     u"Familiendateien (.ged, .gdf), Einstellungen (.sfg, .gfg) und Filter (.gfl) öffnen mit diesem "
     u"Programm.",
     {95, 24, 190, 30}},
};
constexpr ui::DialogTemplate kPage{
    P::kTemplate, {292, 134}, WS_CHILD | DS_CONTROL, 0, u"Dateitypen", u"MS Sans Serif", 8, kItems};

}  // namespace

RES_DIALOG(kPage);
