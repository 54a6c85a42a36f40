// Templates 8817 (change a feature), 8818 (where a feature is used) and 8819 (rename the texts of the feature
// lists), and the context menus 9102 and 9032 (the change dialog shares the field's menu 9019).
#include "TavDlgX/features/FeatureDialogs.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using C = CChangeFeatureDlg;
// Positions are in dialog units. The columns run from 5 to 115, 120 to 305 and 311 to 363, which
// leaves a margin of 5 in the width of 368. There is no item with the OK id 1: the two answers are
// kGlobal and kNew, and kNew is the default button that Enter presses.
constexpr ui::Item kChangeItems[] = {
    {C::kListLabel, ui::Ctl::Static, u"Liste der Eigenschaften", {5, 5, 110, 8}},
    {C::kList,
     ui::Ctl::ListView,
     u"",
     {5, 15, 110, 122},
     LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP},
    {C::kExplanation,
     ui::Ctl::Static,
     u"Bei dem angegebenen Text handelt es sich um eine Eigenschaft, die ggf. noch von anderer Seite her "
     u"verwendet wird. M\u00f6chten Sie eine \u00c4nderung durchf\u00fchren, die globale Auswirkungen hat, "
     u"oder eine neue Eigenschaft anlegen?",
     {120, 5, 185, 40}},
    {C::kFeaturesLabel, ui::Ctl::Static, u"Eigenschaften", {120, 50, 185, 8}},
    {C::kOldLabel, ui::Ctl::Static, u"Alter Wert der Eigenschaft", {120, 62, 185, 8}},
    {C::kOldValue, ui::Ctl::Static, u"", {120, 72, 185, 16}, SS_CENTER},
    {C::kNewLabel, ui::Ctl::Static, u"Neuer Wert der Eigenschaft", {120, 92, 185, 8}},
    {C::kNewValue, ui::Ctl::Static, u"", {120, 102, 185, 16}, SS_CENTER},
    {C::kGlobal, ui::Ctl::Button, u"Global", {311, 5, 52, 14}},
    {C::kNew, ui::Ctl::DefButton, u"Neu", {311, 22, 52, 14}},
    {C::kReferencesButton, ui::Ctl::Button, u"&Referenzen", {311, 70, 52, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {311, 123, 52, 14}},
};
// Dialog units derive from the font named here, so another font or size rescales the rectangles of
// the items along with the window.
constexpr ui::DialogTemplate kChange{kChangeFeatureTemplate,
                                     {368, 142},
                                     DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                     0,
                                     u"Eigenschaft \u00e4ndern",
                                     u"MS Sans Serif",
                                     8,
                                     kChangeItems};

using U = CFeatureUsage;
// The ids 1 and 2 are the standard IDOK and IDCANCEL, and CFeatureUsage::Execute tests for the
// first. TVS_SHOWSELALWAYS keeps the selected place marked after the focus has moved to the
// information button, which acts on that selection. Control ids need to differ within one template
// only: 8723 is the tree here and the references button in the other two.
constexpr ui::Item kUsageItems[] = {
    {U::kFeatureLabel, ui::Ctl::Static, u"Eigenschaft", {5, 5, 150, 8}},
    {U::kFeature, ui::Ctl::Static, u"", {5, 15, 150, 10}},
    {U::kUsageLabel, ui::Ctl::Static, u"Vorkommen", {5, 30, 150, 8}},
    {U::kUsage,
     ui::Ctl::TreeView,
     u"",
     {5, 40, 150, 115},
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {161, 5, 54, 14}},
    {U::kInformation, ui::Ctl::Button, u"&Informationen", {161, 22, 54, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {161, 141, 54, 14}},
};
// The name kUsage means the template here, while U::kUsage is the id of its tree. The item
// rectangles are a starting point, as CFeatureUsage::OnInitDialog lays the controls out again in
// panes that follow the resizable frame.
constexpr ui::DialogTemplate kUsage{kFeatureUsageTemplate,
                                    {220, 160},
                                    DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                    0,
                                    u"Verwendung einer Eigenschaft",
                                    u"MS Sans Serif",
                                    8,
                                    kUsageItems};

using E = CEditFeaturesDlg;
// The combo box height of 100 includes the dropped-down list, which is why it reaches over the
// text list that starts at 42. The old text is read-only and no tab stop, so Tab goes past it to
// the new text.
constexpr ui::Item kEditItems[] = {
    {E::kListsLabel, ui::Ctl::Static, u"Listen", {5, 5, 140, 8}},
    {E::kLists, ui::Ctl::ComboList, u"", {5, 15, 140, 100}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {E::kTextsLabel, ui::Ctl::Static, u"Texte", {5, 32, 140, 8}},
    {E::kTexts, ui::Ctl::ListBox, u"", {5, 42, 140, 103}, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {1, ui::Ctl::DefButton, u"&OK", {241, 5, 54, 14}},
    {E::kOldLabel, ui::Ctl::Static, u"Alter Text", {151, 60, 144, 8}},
    {E::kOldText, ui::Ctl::Edit, u"", {151, 70, 144, 12}, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER},
    {E::kNewLabel, ui::Ctl::Static, u"Neuer Text", {151, 88, 144, 8}},
    {E::kNewText, ui::Ctl::Edit, u"", {151, 98, 144, 12}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {E::kChange, ui::Ctl::Button, u"&\u00c4ndern", {151, 131, 54, 14}},
    {E::kReferencesButton, ui::Ctl::Button, u"&Referenzen", {241, 131, 54, 14}},
};
constexpr ui::DialogTemplate kEdit{kEditFeaturesTemplate,
                                   {300, 150},
                                   DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                   0,
                                   u"Eigenschaften bearbeiten",
                                   u"MS Sans Serif",
                                   8,
                                   kEditItems};

// kInfo is one of the three ids that CFeatureUsage::OnInitDialog ties to show_Information, so this
// entry is enabled and disabled together with the button.
constexpr res::MenuItem kUsageMenuItems[] = {
    {U::kInfo, u"&Info"},
};
// The entry with id 0 and MF_SEPARATOR draws the dividing line and sends no command.
constexpr res::MenuItem kEditMenuItems[] = {
    {E::kReferences, u"&Referenzen"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kChange);
RES_DIALOG(kUsage);
RES_DIALOG(kEdit);
// The number is the one CFeatureUsage passes to track_MenuResource. The entries hang below a
// single popup entry with id 0, the usual form of a menu resource meant as a context menu.
RES_MENU(U::kMenu, {0, u"&Popup", 0, kUsageMenuItems});
RES_MENU(E::kMenu, {0, u"&Popup", 0, kEditMenuItems});
