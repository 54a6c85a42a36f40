// Template 8831 (the chart options dialog) and its menu 9046.
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/chartopts/CColourButton.h"
#include "TavDlgX/chartopts/CGraphOptDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using D = CGraphOptDlg;

// Item order is the tab order, so a label such as kPartnerLabel stands directly before its
// control. A rectangle is x, y, width and height in dialog units: the right column starts at 214
// and is 106 wide, ending at 320 of 327. A combo's height includes its open list, which is why
// kPartnerLine may claim 80 units from y 28 although its slider starts at 42. The preview and the
// font page name only the class of the hosting control, not the page inside. kColour names a
// window class, which has to be registered before the dialog is created.
constexpr ui::Item kGraphOptItems[] = {
    {D::kPreview, ui::Ctl::Control, u"", {7, 7, 200, 150}, 0, 0, {}, &kPanelnubClsid},
    {D::kLinesHeading, ui::Ctl::Static, u"Linientypen", {214, 7, 90, 10}},
    {D::kMenuButton, ui::Ctl::Button, u"...", {306, 5, 14, 12}},
    {D::kPartnerLabel, ui::Ctl::Static, u"Person - Partner", {214, 19, 100, 8}},
    {D::kPartnerLine,
     ui::Ctl::ComboList,
     u"",
     {214, 28, 106, 80},
     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::kPartnerDistance, ui::Ctl::Slider, u"", {214, 42, 106, 12}, WS_TABSTOP},
    {D::kChildLabel, ui::Ctl::Static, u"Partner - Person", {214, 56, 100, 8}},
    {D::kChildLine, ui::Ctl::ComboList, u"", {214, 65, 106, 80}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::kChildDistance, ui::Ctl::Slider, u"", {214, 79, 106, 12}, WS_TABSTOP},
    {D::kFramesHeading, ui::Ctl::Static, u"Rahmentypen", {214, 94, 90, 10}},
    {D::kMaleLabel, ui::Ctl::Static, u"m\u00e4nnlich", {214, 106, 100, 8}},
    {D::kMaleFrame, ui::Ctl::ComboList, u"", {214, 115, 106, 80}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::kFemaleLabel, ui::Ctl::Static, u"weiblich", {214, 129, 100, 8}},
    {D::kFemaleFrame,
     ui::Ctl::ComboList,
     u"",
     {214, 138, 106, 80},
     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::kShadow,
     ui::Ctl::Check,
     u"mit &Schatten unterlegen",
     {214, 153, 106, 10},
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {D::kPhotos, ui::Ctl::Check, u"&Bilder anzeigen", {214, 165, 106, 10}, BS_AUTOCHECKBOX | WS_TABSTOP},
    {D::kFontHeading, ui::Ctl::Static, u"Schriftart", {214, 178, 90, 10}},
    {D::kFontPage, ui::Ctl::Control, u"", {214, 190, 106, 40}, 0, 0, {}, &kPanelnubClsid},
    {D::kColoursHeading, ui::Ctl::Static, u"Farben", {7, 162, 40, 10}},
    {D::kCategoryLabel, ui::Ctl::Static, u"Kategorie", {7, 175, 40, 8}},
    {D::kCategory, ui::Ctl::ComboList, u"", {50, 173, 70, 60}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::kElementLabel, ui::Ctl::Static, u"Elemente", {7, 190, 40, 8}},
    {D::kElement, ui::Ctl::ComboList, u"", {50, 188, 70, 80}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::kColour, ui::Ctl::Custom, u"", {126, 173, 40, 14}, WS_TABSTOP, 0, kColourButtonClass},
    {D::kColourText, ui::Ctl::Static, u"", {126, 190, 80, 8}},
    {1, ui::Ctl::DefButton, u"&OK", {270, 236, 50, 14}},
};
// Dialog units follow the font, so another face or point size rescales the whole dialog. OK ends
// at 320 and 250, which leaves 7 units to the right and bottom edges.
constexpr ui::DialogTemplate kGraphOpt{kGraphOptTemplate,
                                       {327, 257},
                                       DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                       0,
                                       u"Graphikeinstellungen",
                                       u"MS Sans Serif",
                                       8,
                                       kGraphOptItems};

// Text after \t is only displayed as a shortcut hint; the key works only where something else
// handles it. Separators have id 0 and no text. The other ids are what a command handler receives,
// so an id changed here has to change there too.
constexpr res::MenuItem kGraphOptMenuItems[] = {
    {57600, u"&Neu\tStrg+N"},
    {57601, u"\u00d6&ffnen...\tStrg+O"},
    {57603, u"S&peichern\tStrg+S"},
    {0, {}, MF_SEPARATOR},
    {16485, u"&Personendaten"},
    {16486, u"Familiendaten"},
    {16763, u"&K\u00e4sten konfigurieren"},
    {16784, u"&Symbole einrichten"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kGraphOpt);
RES_MENU(kGraphOptMenu, {0, u"0x3000", 0, kGraphOptMenuItems});
