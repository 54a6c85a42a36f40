// Templates 8797 (font), 8853 (box layout), 8849 (person information) and 8873 (person data).
#include "TavDlgX/chartopts/HostTemplates.h"
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/chartopts/CPrintDlg.h"
#include "platform/resources/dialogs.h"

namespace {

// Without WS_THICKFRAME the user cannot drag the border to resize; of the templates below, kFont
// alone uses this style unextended.
constexpr DWORD kFixed = DS_MODALFRAME | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kSizable = kFixed | WS_THICKFRAME;

// Ids 1 and 2 are IDOK and IDCANCEL, which CPageHostDlg lays out and handles. The id of the
// hosting control has to match hostId in the HostSpec, because GetDlgItem finds the control by it.
// These rectangles are only starting positions: OnInitDialog arranges the control and the buttons
// in panes.
constexpr ui::Item kFontItems[] = {
    {8417, ui::Ctl::Control, u"", {7, 7, 160, 24}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {63, 34, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {117, 34, 50, 14}},
};
// OnInitDialog replaces this caption when the string for the spec's captionId is not empty.
constexpr ui::DialogTemplate kFont{8797, {174, 52}, kFixed, 0, u"Schriftart ausw\u00e4hlen", u"MS Sans Serif",
                                   8,    kFontItems};

constexpr ui::Item kLayoutItems[] = {
    {8484, ui::Ctl::Control, u"", {7, 7, 172, 113}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {75, 127, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {129, 127, 50, 14}},
};
constexpr ui::DialogTemplate kLayout{
    8853, {186, 148}, kSizable, 0, u"Kasten konfigurieren", u"MS Sans Serif", 8, kLayoutItems};

// There is no item with id 2, so the HostSpec has to leave cancel off, or OnInitDialog would add a
// missing button to the row. Closing other than by OK makes show_PersonInfo return E_FAIL.
constexpr ui::Item kInfoItems[] = {
    {8470, ui::Ctl::Control, u"", {7, 7, 173, 46}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {130, 57, 50, 14}},
};
constexpr ui::DialogTemplate kInfo{8849, {187, 78}, kSizable, 0, u"Personeninformationen", u"MS Sans Serif",
                                   8,    kInfoItems};

constexpr ui::Item kPersonDataItems[] = {
    {8547, ui::Ctl::Control, u"", {7, 7, 172, 116}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {75, 127, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {129, 127, 50, 14}},
};
constexpr ui::DialogTemplate kPersonData{
    8873, {186, 148}, kSizable, 0, u"Personendaten ausw\u00e4hlen", u"MS Sans Serif", 8, kPersonDataItems};

using P = CPrintDlg;
// WS_GROUP on the first radio button opens the group that the next three join, so a new choice has
// to stay in this run. The rows are 13 units apart: a fifth would span 127 to 137, past the group
// box, which ends at 130.
constexpr ui::Item kPrintItems[] = {
    {P::kHeading, ui::Ctl::Static, u"Momentane Konfiguration", {7, 7, 150, 10}},
    {P::kConfigText, ui::Ctl::Static, u"", {7, 19, 150, 40}},
    {P::kChoices, ui::Ctl::Group, u"Ausgabem\u00f6glichkeiten", {7, 62, 150, 68}},
    {P::kPrinter, ui::Ctl::Radio, u"direkt an den &Drucker", {14, 75, 136, 10}, WS_GROUP | WS_TABSTOP},
    {P::kPostScript, ui::Ctl::Radio, u"in eine &Postscript Datei exportieren", {14, 88, 136, 10}},
    {P::kGhostscript,
     ui::Ctl::Radio,
     u"\u00fcber eine Post&script Datei an den Drucker (GScript)",
     {14, 101, 136, 10}},
    {P::kPdf, ui::Ctl::Radio, u"in eine PD&F Datei exportieren (GScript)", {14, 114, 136, 10}},
    {P::kConfigure, ui::Ctl::Button, u"&Konfigurieren", {164, 7, 56, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {164, 25, 56, 14}},
    {1, ui::Ctl::DefButton, u"&Start", {164, 43, 56, 14}},
    {P::kHelp, ui::Ctl::Button, u"&Hilfe", {164, 61, 56, 14}},
};
constexpr ui::DialogTemplate kPrint{kPrintOutputTemplate,     {227, 137},       kSizable, 0,
                                    u"Mehrseitiger Ausdruck", u"MS Sans Serif", 8,        kPrintItems};

}  // namespace

RES_DIALOG(kPrint);
RES_DIALOG(kFont);
RES_DIALOG(kLayout);
RES_DIALOG(kInfo);
RES_DIALOG(kPersonData);
