// The styles a dialog hands to show_Message, and the answers it gets back.
#pragma once

#include "platform/ui/MessageBox.h"

namespace dlgx {

// A message shown as a balloon at its control, with the icon of the lower bits.
inline constexpr DWORD kBalloon = 0x10000000;
inline constexpr DWORD kBalloonStop = kBalloon | MB_ICONSTOP;
inline constexpr DWORD kBalloonExclamation = kBalloon | MB_ICONEXCLAMATION;
inline constexpr DWORD kBalloonInformation = kBalloon | MB_ICONINFORMATION;
inline constexpr DWORD kBoxYesNoCancelQuestion = MB_YESNOCANCEL | MB_ICONQUESTION;

}  // namespace dlgx
