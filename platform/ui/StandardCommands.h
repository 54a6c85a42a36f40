// The standard command ids of the file, edit, window, application and help menus: the numbers the menus,
// tool bars and accelerators of every module share, and that the frame, the documents and the dialogs answer.
#pragma once

#include "platform/win/types.h"

namespace ui::commands {

// File.
inline constexpr UINT kFileNew = 57600, kFileOpen = 57601, kFileClose = 57602, kFileSave = 57603,
                      kFileSaveAs = 57604, kFilePageSetup = 57605, kFilePrintSetup = 57606,
                      kFilePrint = 57607, kFilePrintDirect = 57608, kFilePrintPreview = 57609,
                      kFileUpdate = 57610, kFileSaveCopyAs = 57611, kFileSendMail = 57612;
// The recent files, one command each.
inline constexpr UINT kFileRecentFirst = 57616, kFileRecentLast = 57631;
// Edit.
inline constexpr UINT kEditClear = 57632, kEditClearAll = 57633, kEditCopy = 57634, kEditCut = 57635,
                      kEditFind = 57636, kEditPaste = 57637, kEditPasteLink = 57638,
                      kEditPasteSpecial = 57639, kEditRepeat = 57640, kEditReplace = 57641,
                      kEditSelectAll = 57642, kEditUndo = 57643, kEditRedo = 57644;
// Window: a new window, arrange the icons, overlapped ("Überlappend") and side by side ("Nebeneinander").
inline constexpr UINT kWindowNew = 57648, kWindowArrange = 57649, kWindowCascade = 57650, kWindowTile = 57651,
                      kWindowTileVertical = 57652;
// The application and its help.
inline constexpr UINT kAppAbout = 57664, kAppExit = 57665, kHelpIndex = 57666, kHelpContents = 57667,
                      kHelp = 57670;

}  // namespace ui::commands
