// Template 8890: the rich-text pane, the text beside the menu button; menu 9076 with its formatting commands
// and the accelerator table of the same number.
#include "TavDlgX/notes/CRichEditDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/resources/menus.h"
#include "platform/ui/Keys.h"

namespace {

using D = CRichEditDlg;
// In dialog units the text spans 3 to 105 and the button 108 to 119, which leaves a gap of 3
// between them and a margin of 3 in the pane's width of 122.
constexpr ui::Item kRichEditItems[] = {
    {D::kMenuButton, ui::Ctl::Button, u"", {108, 3, 11, 11}},
    {D::kText,
     ui::Ctl::RichEdit,
     u"",
     {3, 3, 102, 51},
     ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP},
};
constexpr ui::DialogTemplate kRichEdit{kRichEditTemplate, {122, 57}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                       kRichEditItems};

// The ids run without a gap from 16616 to 16631. Two entries share the label for green, 16618 and
// 16626, so only the id tells them apart.
constexpr res::MenuItem kColourItems[] = {
    {16616, u"Schwarz"},    {16617, u"Dunkelrot"}, {16618, u"Gr\u00fcn"},     {16619, u"Ocker"},
    {16620, u"Dunkelblau"}, {16621, u"Violett"},   {16622, u"Blaugr\u00fcn"}, {16623, u"Grau"},
    {16624, u"Hellgrau"},   {16625, u"Rot"},       {16626, u"Gr\u00fcn"},     {16627, u"Gelb"},
    {16628, u"Blau"},       {16629, u"Lila"},      {16630, u"Aquamarin"},     {16631, u"Wei\u00df"},
};
// The key name after \t is only text shown in the menu and binds nothing; a changed shortcut has
// to be changed in the accelerator table as well. An id of 0 marks either a separator, by its
// flag, or the colour submenu, by its nested items.
constexpr res::MenuItem kTextItems[] = {
    {D::kBold, u"Fett\tStrg+B"},
    {D::kItalic, u"Kursiv\tStrg+I"},
    {D::kUnderline, u"Unterstrichen\tStrg+U"},
    {D::kChooseColour, u"Farbe"},
    {0, u"Farben", 0, kColourItems},
    {0, {}, MF_SEPARATOR},
    {D::kNew, u"&Neu\tStrg+N"},
    {D::kOpen, u"\u00d6&ffnen...\tStrg+O"},
    {D::kSave, u"S&peichern\tStrg+S"},
    {D::kSaveAs, u"Speichern &unter..."},
    {0, {}, MF_SEPARATOR},
    {D::kUndo, u"&R\u00fcckg\u00e4ngig\tStrg+Z"},
    {D::kRedo, u"&Wiederholen\tStrg+Y"},
    {0, {}, MF_SEPARATOR},
    {D::kCut, u"&Ausschneiden\tStrg+X"},
    {D::kCopy, u"&Kopieren\tStrg+C"},
    {D::kPaste, u"E&inf\u00fcgen\tStrg+V"},
    {D::kPasteSpecial, u"&Inhalt einf\u00fcgen ..."},
    {0, {}, MF_SEPARATOR},
    {D::kFind, u"&Suchen\tStrg+F"},
    {D::kReplace, u"&Suchen und Ersetzen\tStrg+H"},
    {0, {}, MF_SEPARATOR},
    {D::kLeft, u"&Links\tStrg+L"},
    {D::kRight, u"Rechts\tStrg+R"},
    {D::kCentre, u"Zentriert"},
    {D::kJustify, u"&Blocksatz\tStrg+J"},
    {D::kBullets, u"Aufz\u00e4hlung"},
    {D::kNumbers, u"&Nummeriert"},
    {0, {}, MF_SEPARATOR},
    {D::kSpace, u"Leerzeichen"},
    {D::kBackspace, u"R\u00fccktaste"},
    {D::kNewLine, u"Neue Zeile"},
    {D::kTab, u"Tabulator\tTAB"},
    {0, {}, MF_SEPARATOR},
    {57670, u"Help"},
};

}  // namespace

RES_DIALOG(kRichEdit);
RES_MENU(D::kMenu, {0, u"&Popup", 0, kTextItems});
// The keys send the same command ids as the menu entries, so one handler serves both. Ctrl+1
// starts numbering although its menu text names no key; keys such as Strg+C appear in the menu but
// are not translated by this table.
RES_ACCELERATORS(D::kMenu, {FCONTROL, '1', D::kNumbers}, {FCONTROL, 'B', D::kBold}, {FCONTROL, 'F', D::kFind},
                 {FCONTROL, 'H', D::kReplace}, {FCONTROL, 'I', D::kItalic}, {FCONTROL, 'L', D::kLeft},
                 {FCONTROL, 'N', D::kNew}, {FCONTROL, 'O', D::kOpen}, {FCONTROL, 'R', D::kRight},
                 {FCONTROL, 'S', D::kSave}, {FCONTROL, 'U', D::kUnderline});
