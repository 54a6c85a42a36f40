// Template 8896: the Soundex pane, a name field above its read-only code and the menu button beside them.
#include "TavDlgX/panes/CSoundExDlg.h"
#include "platform/resources/dialogs.h"

namespace {

constexpr ui::Item kSoundExItems[] = {
    {8520, ui::Ctl::Static, u"Name", {4, 4, 150, 8}},
    {CSoundExDlg::kNameField, ui::Ctl::Edit, u"", {4, 14, 150, 18}, ES_AUTOHSCROLL},
    {8680, ui::Ctl::Static, u"SoundEx Code", {4, 36, 150, 8}},
    {CSoundExDlg::kCodeField, ui::Ctl::Edit, u"", {4, 46, 150, 18}, ES_AUTOHSCROLL | ES_READONLY},
    {CSoundExDlg::kMenuButton, ui::Ctl::Button, u"...", {160, 14, 16, 14}},
};
constexpr ui::DialogTemplate kSoundEx{kSoundExTemplate, {182, 68}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                      kSoundExItems};

}  // namespace

RES_DIALOG(kSoundEx);
