// The main program's frame menu, frame keys and frame toolbar (its strips are in res/) and the dialog
// library's keys, as the test program's own resources.
#include "platform/resources/menus.h"
#include "platform/resources/toolbars.h"
#include "platform/ui/menus/tests/fixtures.h"
#include "platform/ui/messages.h"

namespace {

// The tests reach these entries by position: 3 is 57606, 5 is 57616 and 7 is 57665, with
// separators counted. 57616 is the one entry that starts grayed, so a test can enable it and get
// MF_GRAYED back as the old state.
constexpr res::MenuItem kFile[] = {
    {57600, u"&Neu\tStrg+N"}, {57601, u"Ö&ffnen...\tStrg+O"},
    {0, {}, MF_SEPARATOR},    {57606, u"Drucker&einrichtung..."},
    {0, {}, MF_SEPARATOR},    {57616, u"Letzte Datei", MF_GRAYED},
    {0, {}, MF_SEPARATOR},    {57665, u"&Beenden"},
};
// The empty text is deliberate test data: lines_Of gives "16649 " for it, and the built wx item
// has to show one space.
constexpr res::MenuItem kToolbars[] = {{16649, u""}};
constexpr res::MenuItem kView[] = {{0, u"0x3013", 0, kToolbars}, {59393, u"S&tatusleiste"}};
constexpr res::MenuItem kSkins[] = {
    {16775, u"&Standard"}, {16779, u"MS-&Office 10"}, {16778, u"&MAC ®"},
    {16776, u"&Exotisch"}, {16780, u"Office 2003"},
};
constexpr res::MenuItem kHints[] = {
    {16673, u"&Hinweistexte"}, {16674, u"&Dialogunterdrückung"}, {16675, u"&Oberflächeneinstellungen"}};
// These commands lie two popups below the frame menu, so finding 16815 from the top proves a
// search by command goes deeper than one level.
constexpr res::MenuItem kLanguages[] = {
    {16813, u"&Deutsch"}, {16814, u"&English"}, {16815, u"&Dank"}, {16817, u"&Svensk"}};
constexpr res::MenuItem kExtras[] = {
    {0, u"0x3018", 0, kSkins},
    {0, u"0x3019", 0, kHints},
    {0, u"0x301e", 0, kLanguages},
    {16764, u"&Einstellungen"},
    {16787, u"&<Benutzerdefinierte Extras"},
};
constexpr res::MenuItem kHelp[] = {
    {57664, u"&Inf&o über Quivet..."},
    {0, {}, MF_SEPARATOR},
    {16810, u"Update"},
    {16811, u"Update"},
    {0, {}, MF_SEPARATOR},
    {8227, u"Update"},
    {8228, u"Update"},
};

}  // namespace

// The order gives the popups positions 0 to 3, with 8, 2, 5 and 7 items.
RES_MENU(uitest::kFrameMenu, {0, u"0x300e", 0, kFile}, {0, u"0x3000", 0, kView}, {0, u"0x3010", 0, kExtras},
         {0, u"0x3012", 0, kHelp});

// Order matters for commands with two keys: Ctrl+C stands before Ctrl+Insert, so 57634 is labelled
// "Ctrl+C". 57603 has a key but no menu item, so its key belongs in the frame's table.
RES_ACCELERATORS(uitest::kFrameMenu, {FCONTROL, 'N', 57600}, {FCONTROL, 'O', 57601}, {FCONTROL, 'S', 57603},
                 {FCONTROL, 'P', 57607}, {FCONTROL, 'Z', 57643}, {FCONTROL, 'X', 57635},
                 {FCONTROL, 'C', 57634}, {FCONTROL, 'V', 57637}, {FALT, VK_BACK, 57643},
                 {FSHIFT, VK_DELETE, 57635}, {FCONTROL, VK_INSERT, 57634}, {FSHIFT, VK_INSERT, 57637},
                 {0, VK_F6, 57680}, {FSHIFT, VK_F6, 57681}, {0, VK_ESCAPE, 16703});

RES_ACCELERATORS(uitest::kDialogKeys, {FCONTROL, 'D', 8041}, {0, VK_CLEAR, 16700}, {FCONTROL, 'I', 16682},
                 {FCONTROL, 'C', 57634}, {FCONTROL, VK_INSERT, 57634}, {FSHIFT, VK_DELETE, 57635},
                 {FCONTROL, 'X', 57635}, {0, VK_F3, 57636}, {FCONTROL, 'F', 57636}, {FCONTROL, 'V', 57637},
                 {FSHIFT, VK_INSERT, 57637}, {FALT, VK_BACK, 57643}, {FCONTROL, 'Z', 57643},
                 {FCONTROL, 'N', 57600}, {FCONTROL, 'O', 57601}, {FCONTROL, 'P', 57607},
                 {FCONTROL, 'S', 57603}, {0, VK_F1, 57670}, {0, VK_DIVIDE, 16672}, {FSHIFT, VK_F6, 16679},
                 {0, VK_F6, 16678}, {0, VK_ADD, 16792}, {0, VK_SUBTRACT, 16793}, {0, VK_ESCAPE, 2},
                 {0, VK_RETURN, 1});

// Of the file menu's commands, 57600, 57601 and 57665 are buttons here, while 57606 and 57616 are
// not; the image test needs both kinds.
RES_TOOLBAR(uitest::kFrameMenu, 16, 16, 57600, 57601, 57603, 16742, 0, 57635, 57634, 57637, 0, 57643, 57644,
            0, 57607, 0, 57664, 57665);
