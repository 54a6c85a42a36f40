// Template 8816: the PostScript export size, margins and resolution.
#include "TavOpt/dialogs/SizeDialogs.h"
#include "platform/resources/dialogs.h"

namespace {

using opt::CPostScriptSizeDlg;
// Shared by the captions: since they carry the same id, it can't tell one from another, and a
// caption whose text must change at run time needs an id of its own.
constexpr int kNoId = -1;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Captions beside an edit start 3 units below its top, so that their 8 unit line sits in the
// middle of the 14 unit field: 19 + 3 = 22, 75 + 3 = 78, 119 + 3 = 122. The margin edits are
// reached with Tab in item order, top, bottom, left, right, so moving an entry changes the
// keyboard path too.
constexpr ui::Item kItems[] = {
    {CPostScriptSizeDlg::kDimensions, ui::Ctl::Group, u"Dimensionen", {7, 7, 196, 50}},
    {CPostScriptSizeDlg::kWidthGiven,
     ui::Ctl::Radio,
     u"&Breite vorgeben",
     {15, 21, 75, 10},
     WS_GROUP | WS_TABSTOP},
    {CPostScriptSizeDlg::kHeightGiven, ui::Ctl::Radio, u"&Höhe vorgeben", {15, 37, 75, 10}},
    {CPostScriptSizeDlg::kWidth, ui::Ctl::Edit, u"", {96, 19, 70, 14}, kField},
    {kNoId, ui::Ctl::Static, u"cm", {170, 22, 25, 8}},
    {CPostScriptSizeDlg::kHeight, ui::Ctl::Edit, u"", {96, 35, 70, 14}, kField},
    {kNoId, ui::Ctl::Static, u"cm", {170, 38, 25, 8}},
    {CPostScriptSizeDlg::kMargins, ui::Ctl::Group, u"Seitenränder", {7, 62, 196, 50}},
    {kNoId, ui::Ctl::Static, u"oben", {15, 78, 30, 8}},
    {CPostScriptSizeDlg::kTop, ui::Ctl::Edit, u"", {48, 75, 50, 14}, kField},
    {kNoId, ui::Ctl::Static, u"unten", {110, 78, 30, 8}},
    {CPostScriptSizeDlg::kBottom, ui::Ctl::Edit, u"", {143, 75, 50, 14}, kField},
    {kNoId, ui::Ctl::Static, u"links", {15, 94, 30, 8}},
    {CPostScriptSizeDlg::kLeft, ui::Ctl::Edit, u"", {48, 91, 50, 14}, kField},
    {kNoId, ui::Ctl::Static, u"rechts", {110, 94, 30, 8}},
    {CPostScriptSizeDlg::kRight, ui::Ctl::Edit, u"", {143, 91, 50, 14}, kField},
    {kNoId, ui::Ctl::Static, u"Auflösung:", {7, 122, 45, 8}},
    {CPostScriptSizeDlg::kResolution, ui::Ctl::Edit, u"", {55, 119, 50, 14}, kField},
    {kNoId, ui::Ctl::Static, u"dpi", {109, 122, 20, 8}},
    {CPostScriptSizeDlg::kFlag, ui::Ctl::Check, u"", {150, 121, 12, 10}, WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"OK", {7, 141, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {80, 141, 50, 14}},
    {CPostScriptSizeDlg::kHelp, ui::Ctl::Button, u"&Hilfe", {153, 141, 50, 14}},
};

// Both groups end at 7 + 196 = 203, as does Hilfe at 153 + 50, and the margin of 7 makes the width
// 210. The height is 141 + 14 + 7 = 162; a new row must move the buttons and raise it.
constexpr ui::DialogTemplate kDialog{opt::kPostScriptSizeTemplate,
                                     {210, 162},
                                     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                     0,
                                     u"PostScript-Export",
                                     u"MS Sans Serif",
                                     8,
                                     kItems};

}  // namespace

RES_DIALOG(kDialog);
RES_STRINGTABLE({8816, u"PostScript-Export"})
