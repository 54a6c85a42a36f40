// Templates of the event dialogs: 8808 (the event pane), 8794 (the modal frame around it), 8795 (the custom
// event editor) with its menu 9031, 8796 (the modal choice of an event type), 8811 (the event type list) with
// its menu 9038 and 8812 (the definition of one event type).
#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/events/CEditEventDlg.h"
#include "TavDlgX/events/CEditEventListDlg.h"
#include "TavDlgX/events/CEditEventTypeListDlg.h"
#include "TavDlgX/events/CEventDlg.h"
#include "TavDlgX/events/CEventTypeDlg.h"
#include "TavDlgX/events/CEventTypeListDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"

namespace {

using E = CEventDlg;
// Rectangles are x, y, width and height. Date and place share the left 168 units, note and sources
// lie below them, and the images fill the right side over the full height. Both halves end at 115
// (93 + 22 and 4 + 111), which leaves the margin of 4 within the height of 119.
constexpr ui::Item kEventItems[] = {
    {E::kDateLabel, ui::Ctl::Static, u"Datum", {4, 4, 80, 8}},
    {E::kDate, ui::Ctl::Control, u"", {4, 13, 80, 14}, 0, 0, {}, &kPanelnubClsid},
    {E::kPlaceLabel, ui::Ctl::Static, u"Ort", {88, 4, 80, 8}},
    {E::kPlace, ui::Ctl::Control, u"", {88, 13, 80, 14}, 0, 0, {}, &kPanelnubClsid},
    {E::kNoteLabel, ui::Ctl::Static, u"Notiz", {4, 31, 164, 8}},
    {E::kNote, ui::Ctl::Control, u"", {4, 40, 164, 40}, 0, 0, {}, &kPanelnubClsid},
    {E::kSourcesLabel, ui::Ctl::Static, u"Quelle", {4, 84, 164, 8}},
    {E::kSources, ui::Ctl::Control, u"", {4, 93, 164, 22}, 0, 0, {}, &kPanelnubClsid},
    {E::kImages, ui::Ctl::Control, u"", {172, 4, 70, 111}, 0, 0, {}, &kPanelnubClsid},
};
// A child without frame or caption, meant to sit inside another dialog; DS_CONTROL lets the
// keyboard move between its controls and those of the parent.
constexpr ui::DialogTemplate kEvent{kEventTemplate, {246, 119}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kEventItems};

// The pane has exactly the size of kEvent, 246 by 119, so a change of one needs the same change in
// the other. The frame follows from it: 7 + 246 + 7 = 260 wide, and 132 + 14 + 7 = 153 high below
// the buttons. Ids 1 and 2 are IDOK and IDCANCEL, the results of Enter and Escape in a Windows
// dialog.
constexpr ui::Item kEditEventItems[] = {
    {CEditEventDlg::kPane, ui::Ctl::Control, u"", {7, 7, 246, 119}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {149, 132, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {203, 132, 50, 14}},
};
constexpr ui::DialogTemplate kEditEvent{kEditEventTemplate,
                                        {260, 153},
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                        0,
                                        u"Ereignis bearbeiten",
                                        u"MS Sans Serif",
                                        8,
                                        kEditEventItems};

// The Abbruch button ends at 107 + 50 = 157, flush with the right edge of the tree (7 + 150), and
// 7 more units give the dialog's width of 164.
constexpr ui::Item kEditTypeListItems[] = {
    {CEditEventTypeListDlg::kTree, ui::Ctl::Control, u"", {7, 7, 150, 120}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {53, 133, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {107, 133, 50, 14}},
};
constexpr ui::DialogTemplate kEditTypeList{kEditEventTypeListTemplate,
                                           {164, 154},
                                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                           0,
                                           u"Definierte Ereignisse",
                                           u"MS Sans Serif",
                                           8,
                                           kEditTypeListItems};

using T = CEventTypeDlg;
// The picture ends at 139 + 40 = 179, the right edge of the description (7 + 172). ES_AUTOHSCROLL
// lets the one-line edits take text longer than their box; the description wraps and scrolls down
// instead.
constexpr ui::Item kEventTypeItems[] = {
    {1, ui::Ctl::DefButton, u"&OK", {7, 113, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {129, 113, 50, 14}},
    {T::kTagLabel, ui::Ctl::Static, u"GEDCOM", {7, 7, 58, 8}},
    {T::kTag, ui::Ctl::Edit, u"", {7, 16, 40, 15}, ES_AUTOHSCROLL | WS_BORDER},
    {T::kShortLabel, ui::Ctl::Static, u"Kurze Ausgabe", {7, 34, 58, 8}},
    {T::kShort, ui::Ctl::Edit, u"", {7, 43, 58, 15}, ES_AUTOHSCROLL | WS_BORDER},
    {T::kLongLabel, ui::Ctl::Static, u"Lange Ausgabe", {70, 34, 58, 8}},
    {T::kLong, ui::Ctl::Edit, u"", {70, 43, 58, 15}, ES_AUTOHSCROLL | WS_BORDER},
    {T::kDescriptionLabel, ui::Ctl::Static, u"Beschreibung", {7, 62, 172, 8}},
    {T::kDescription, ui::Ctl::Edit, u"", {7, 71, 172, 21}, ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER},
    {T::kSpacer, ui::Ctl::Static, u"", {7, 97, 172, 8}},
    {T::kPicture, ui::Ctl::Icon, u"", {139, 7, 40, 40}},
};
// The one modal template here without WS_THICKFRAME: its size is fixed, so the controls can stay
// where the table puts them.
constexpr ui::DialogTemplate kEventType{kEventTypeTemplate,
                                        {186, 134},
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                        0,
                                        u"Ereignis definieren",
                                        u"MS Sans Serif",
                                        8,
                                        kEventTypeItems};

using L = CEditEventListDlg;
// The height of 80 for the event choice covers its dropped list, not the closed box, so its
// rectangle may reach down to 97 although the pane already starts at 71. The pane is 253 wide, 7
// more than kEvent, to end at 260 like the type tree above it.
constexpr ui::Item kEditListItems[] = {
    {L::kEventsLabel, ui::Ctl::Static, u"Verwendete Ereignisse", {7, 7, 120, 8}},
    {L::kMenuButton, ui::Ctl::Button, u"", {7, 17, 12, 12}},
    {L::kEvents, ui::Ctl::ComboList, u"", {23, 17, 150, 80}, WS_VSCROLL},
    {L::kTypeTree, ui::Ctl::Control, u"", {180, 7, 80, 60}, 0, 0, {}, &kPanelnubClsid},
    {L::kEventPane, ui::Ctl::Control, u"", {7, 71, 253, 119}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"&Ok", {156, 196, 50, 14}},
    {2, ui::Ctl::Button, u"&Abbruch", {210, 196, 50, 14}},
};
constexpr ui::DialogTemplate kEditList{kEditEventListTemplate,
                                       {267, 217},
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                       0,
                                       u"Benutzerdefinierte Ereignisse",
                                       u"MS Sans Serif",
                                       8,
                                       kEditListItems};

constexpr res::MenuItem kMoveItems[] = {
    {16563, u"Nach &vorne"},
    {16564, u"V&or"},
    {16565, u"&Zur\u00fcck"},
    {16566, u"Nach &hinten"},
};
constexpr res::MenuItem kEditListMenuItems[] = {
    {L::kNew, u"&Neu"},
    {L::kEdit, u"&Bearbeiten"},
    {L::kDelete, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {L::kValidate, u"&Validieren"},
    {0, u"&Reihenfolge", MF_POPUP, kMoveItems},
    {L::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

using Y = CEventTypeListDlg;
// A compact list: the tree ends at 11 + 24 = 35, the status line at 37 + 8 = 45, the template's
// height. TVS_SHOWSELALWAYS keeps the selected type visible while another control has the focus,
// for instance the menu button.
constexpr ui::Item kTypeListItems[] = {
    {Y::kTitleImage, ui::Ctl::Static, u"", {0, 1, 8, 8}},
    {Y::kTitle, ui::Ctl::Static, u"Definierte Ereignisse", {10, 1, 60, 8}},
    {Y::kMenuButton, ui::Ctl::Button, u"", {73, 0, 12, 10}},
    {Y::kTree, ui::Ctl::TreeView, u"Tree1", {0, 11, 85, 24}, TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {Y::kStatus, ui::Ctl::Static, u"", {0, 37, 85, 8}},
};
constexpr ui::DialogTemplate kTypeList{
    kEventTypeListTemplate, {85, 45}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kTypeListItems};

// Several texts equal those of kEditListMenuItems, but the ids come from the other class, so an
// entry must not be copied between the tables without changing its id.
constexpr res::MenuItem kTypeListMenuItems[] = {
    {Y::kNew, u"&Neu"},
    {Y::kEdit, u"&Bearbeiten"},
    {Y::kDelete, u"&L\u00f6schen"},
    {0, {}, MF_SEPARATOR},
    {Y::kImport, u"&Importieren..."},
    {Y::kExport, u"&Exportieren..."},
    {0, {}, MF_SEPARATOR},
    {Y::kCopy, u"&Kopieren\tStrg+C"},
    {Y::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

// The tables above are local to this source, so a new template also needs its line here to be
// reachable from outside.
RES_DIALOG(kEvent);
RES_DIALOG(kEditEvent);
RES_DIALOG(kEditTypeList);
RES_DIALOG(kEventType);
RES_DIALOG(kEditList);
// A dialog template carries its own id as first member; a menu table has none, so the id is given
// here.
RES_MENU(L::kMenu, {0, u"0x300e", 0, kEditListMenuItems});
RES_DIALOG(kTypeList);
RES_MENU(Y::kMenu, {0, u"0x300e", 0, kTypeListMenuItems});
