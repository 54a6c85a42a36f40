// The viewer's command, menu, tool bar and message numbers.
#pragma once

#include "platform/ui/StandardCommands.h"
#include "platform/win/types.h"

namespace viewers {

// Files and the frame.
inline constexpr UINT kNew = ui::commands::kFileNew, kOpen = ui::commands::kFileOpen,
                      kSave = ui::commands::kFileSave, kSaveAs = ui::commands::kFileSaveAs,
                      kPrintSetup = ui::commands::kFilePrintSetup;
inline constexpr UINT kPrint = ui::commands::kFilePrint, kPrintDirect = ui::commands::kFilePrintDirect,
                      kPrintPreview = ui::commands::kFilePrintPreview;
inline constexpr UINT kExit = ui::commands::kAppExit, kAbout = ui::commands::kAppAbout, kScan = 16736,
                      kSelectSource = 16740;
inline constexpr UINT kToolBar = 59392, kStatusBar = 59393;
// Editing.
inline constexpr UINT kUndo = ui::commands::kEditUndo, kRedo = ui::commands::kEditRedo,
                      kCut = ui::commands::kEditCut, kCopy = ui::commands::kEditCopy,
                      kPaste = ui::commands::kEditPaste;
// The view.
inline constexpr UINT kZoomIn = 16465, kZoomOut = 16466, kActualSize = 16468, kRedraw = 16678;
// The picture operations.
inline constexpr UINT kRotateClockwise = 16488, kRotateCounterClockwise = 16489, kRotate180 = 16490;
inline constexpr UINT kRotate = 16491, kEqualize = 16492, kMirror = 16493, kCrop = 16496, kShear = 16497;
inline constexpr UINT kAffine = 16498, kResize = 16499, kFixedFilter = 16500, kBoxFilter = 16501;
inline constexpr UINT kMedianFilter = 16502, kMinFilter = 16503, kMaxFilter = 16504;
inline constexpr UINT kPluginSettings = 16705;
// The plug-in menus: the apply commands of n plug-ins, then their About commands.
inline constexpr UINT kFirstPlugin = 1124, kLastPlugin = 1624;

// Resources.
inline constexpr UINT kFrameResource = 193, kContextMenu = 14014, kPluginToolbar = 15023;

// Texts.
inline constexpr UINT kSaveQuestion = 4568, kPluginMenuCaption = 4683, kFolderTitle = 4567,
                      kFoldersSaved = 4570;

// The messages between the viewer object and its frame.
inline constexpr UINT kMsgHandshake = 1024, kMsgQuit = 1025, kMsgToFront = 1026, kMsgCommand = 1027;
enum ViewerCode : WPARAM { kCodeOpen = 0, kCodeSave = 1, kCodeNew = 2, kCodeClose = 3 };

}  // namespace viewers
