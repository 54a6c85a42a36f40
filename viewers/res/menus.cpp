// Menu 193 (the frame's menu bar), menu 14014 (the view's context menu), accelerators 193 and tool bar 15023.
#include "platform/resources/menus.h"
#include "platform/resources/toolbars.h"
#include "platform/ui/messages.h"
#include "viewers/frame/CommandIds.h"

namespace {

using namespace viewers;
// One shared entry serves all menus; it has command 0 and no text, as a separator is never chosen.
constexpr res::MenuItem kSeparator{0, {}, MF_SEPARATOR};
// The Windows virtual key code VK_F5.
constexpr WORD kF5 = 0x74;

// What follows \t is only displayed at the right of the entry. The keys for Strg+N, Strg+O, Strg+S
// and Strg+P are bound in the accelerator table at the end, so change both places together.
constexpr res::MenuItem kFile[] = {
    {kNew, u"&Neu\tStrg+N"},
    {kOpen, u"Ö&ffnen...\tStrg+O"},
    {kSave, u"S&peichern\tStrg+S"},
    {kSaveAs, u"Speichern &unter..."},
    kSeparator,
    {kScan, u"&Daten einlesen"},
    {kSelectSource, u"Datenquelle wählen"},
    kSeparator,
    {kPrint, u"&Drucken...\tStrg+P"},
    {kPrintPreview, u"Sei&tenansicht"},
    {kPrintSetup, u"Drucker&einrichtung..."},
    kSeparator,
    {kExit, u"&Beenden"},
};
constexpr res::MenuItem kEdit[] = {
    {kUndo, u"&Rückgängig\tStrg+Z"},  {kRedo, u"&Wiederherstellen"}, kSeparator,
    {kCut, u"&Ausschneiden\tStrg+X"}, {kCopy, u"&Kopieren\tStrg+C"}, {kPaste, u"E&infügen\tStrg+V"},
};
// Used by the picture menu and the context menu alike, as are kFilters and kTurns; an entry added
// here appears in both.
constexpr res::MenuItem kTransform[] = {
    {kRotate, u"&Rotation"},     {kMirror, u"&Spiegelung"},
    {kShear, u"&Scherung"},      {kAffine, u"&Affine Transformation"},
    {kResize, u"&Größe ändern"},
};
constexpr res::MenuItem kFilters[] = {
    {kFixedFilter, u"&Vordefiniert"},   {kBoxFilter, u"&Glättung (Boxfilter)"},
    {kMedianFilter, u"&Median Filter"}, {kMinFilter, u"M&inimum Filter"},
    {kMaxFilter, u"M&aximum Filter"},
};
constexpr res::MenuItem kTurns[] = {
    {kRotateClockwise, u"um 90° im Uhrzeigersinn\tStrg+rechts"},
    {kRotateCounterClockwise, u"um 90° gegen den Uhrzeigersinn\tStrg+links"},
    {kRotate180, u"um 180°\tStrg+oben"},
};
// An entry with command 0 and an array opens that array as a submenu, so it sends no command of
// its own. The arrays have to be defined above this one.
constexpr res::MenuItem kPicture[] = {
    {kCrop, u"&Zuschneiden"},      kSeparator,
    {0, u"0x300c", 0, kTransform}, {0, u"0x3020", 0, kFilters},
    {0, u"0x3005", 0, kTurns},     {kEqualize, u"AutoAusgleichung"},
};
constexpr res::MenuItem kPlugins[] = {{kPluginSettings, u"&Setup"}};
constexpr res::MenuItem kView[] = {
    {kToolBar, u"&Symbolleiste"}, {kStatusBar, u"S&tatusleiste"}, kSeparator, {kRedraw, u"&Neuzeichnen\tF5"}};
constexpr res::MenuItem kHelp[] = {{kAbout, u"Inf&o über Lumisk..."}};

// Repeats commands of the menu bar under the same ids, so one handler serves both. The texts are
// separate copies, and a changed caption has to be changed here too.
constexpr res::MenuItem kContext[] = {
    {kUndo, u"&Rückgängig\tStrg+Z"},
    {kRedo, u"&Wiederherstellen"},
    kSeparator,
    {kCut, u"&Ausschneiden\tStrg+X"},
    {kCopy, u"&Kopieren\tStrg+C"},
    {kPaste, u"E&infügen\tStrg+V"},
    kSeparator,
    {kCrop, u"&Zuschneiden"},
    {0, u"0x300c", 0, kTransform},
    {0, u"0x3020", 0, kFilters},
    {0, u"0x3005", 0, kTurns},
    kSeparator,
    {kOpen, u"Ö&ffnen...\tStrg+O"},
    {kSave, u"S&peichern\tStrg+S"},
    {kSaveAs, u"Speichern &unter..."},
};

}  // namespace

// The order given here is the order of the menus in the bar. The accelerators below use the same
// resource id, kFrameResource.
RES_MENU(kFrameResource, {0, u"0x300e", 0, kFile}, {0, u"0x300f", 0, kEdit}, {0, u"0x3004", 0, kPicture},
         {0, u"0x301f", 0, kPlugins}, {0, u"0x3000", 0, kView}, {0, u"0x3012", 0, kHelp});
// The single untitled top entry only wraps the popup, since Windows shows a context menu as a
// submenu of a loaded menu.
RES_MENU(kContextMenu, {0, u"", 0, kContext});
// Cut, copy, paste and undo each have two keys: Ctrl with X, C, V or Z, and the older
// Shift+Delete, Ctrl+Insert, Shift+Insert and Alt+Backspace. Letters are written as capitals
// because those equal the virtual key codes. kRedo has no key, in keeping with its menu text.
RES_ACCELERATORS(kFrameResource, {FCONTROL, 'C', kCopy}, {FCONTROL, 'N', kNew}, {FCONTROL, 'O', kOpen},
                 {FCONTROL, 'P', kPrint}, {FCONTROL, 'S', kSave}, {FCONTROL, 'V', kPaste},
                 {FALT, VK_BACK, kUndo}, {FSHIFT, VK_DELETE, kCut}, {0, kF5, kRedraw}, {0, VK_F6, 57680},
                 {FSHIFT, VK_F6, 57681}, {FCONTROL, VK_INSERT, kCopy}, {FSHIFT, VK_INSERT, kPaste},
                 {FCONTROL, 'X', kCut}, {FCONTROL, 'Z', kUndo});
