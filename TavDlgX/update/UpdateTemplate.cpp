// Template 8917: the update panel, the two versions over the three ways of fetching the offered one, the
// run button with the download's progress, and the offered version's page below.
#include "TavDlgX/update/CUpdateDlg.h"
#include "platform/resources/dialogs.h"

namespace {

using D = CUpdateDlg;
constexpr ui::Item kUpdateItems[] = {
    {D::kMenuButton, ui::Ctl::Button, u"...", {77, 2, 12, 12}, WS_TABSTOP},
    {D::kTitle, ui::Ctl::Static, u"Programm-Update", {2, 2, 72, 10}},
    {D::kInstalledCaption, ui::Ctl::Static, u"Installiert:", {2, 16, 40, 8}},
    {D::kInstalled, ui::Ctl::Static, u"", {44, 16, 45, 8}},
    {D::kAvailableCaption, ui::Ctl::Static, u"Verf\u00fcgbar:", {2, 26, 40, 8}},
    {D::kAvailable, ui::Ctl::Static, u"", {44, 26, 45, 8}},
    {D::kDownload, ui::Ctl::Radio, u"In einen Ordner &herunterladen", {2, 36, 87, 10}, WS_GROUP | WS_TABSTOP},
    {D::kOpenLocation, ui::Ctl::Radio, u"Download-&Adresse \u00f6ffnen", {2, 46, 87, 10}},
    {D::kOpenPage, ui::Ctl::Radio, u"&Webseite \u00f6ffnen", {2, 56, 87, 10}},
    {D::kRun, ui::Ctl::Button, u"", {2, 67, 50, 14}, WS_TABSTOP},
    {D::kProgress, ui::Ctl::Progress, u"", {54, 70, 35, 8}},
    {D::kBrowser, ui::Ctl::Custom, u"", {2, 83, 87, 4}, 0, 0, u"WebBrowser"},
};
constexpr ui::DialogTemplate kUpdate{kUpdateTemplate, {91, 89}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                     kUpdateItems};

}  // namespace

RES_DIALOG(kUpdate);
