// Opening documents with the desktop's programs.
#pragma once

#include "platform/win/types.h"

// Show states of a window that a program opens (accepted, not used here).
inline constexpr INT SW_HIDE = 0;
inline constexpr INT SW_SHOWNORMAL = 1;
inline constexpr INT SW_SHOW = 5;

// ShellExecuteW results up to 32 are errors.
inline constexpr INT SE_ERR_FNF = 2;
inline constexpr INT SE_ERR_PNF = 3;
inline constexpr INT SE_ERR_ACCESSDENIED = 5;
inline constexpr INT SE_ERR_OOM = 8;
inline constexpr INT SE_ERR_NOASSOC = 31;

// Opens a document, folder or URL with the program the desktop associates with it (xdg-open, given the
// path as one argument). Only the verbs "open" (also null) and "explore" are served; "print" and others give
// SE_ERR_NOASSOC. The document is never run itself and `parameters` are not passed on. A relative file is
// taken from `folder` when one is given. The result, read as a number, is above 32 on success; otherwise
// SE_ERR_FNF or SE_ERR_PNF for a missing file or folder and SE_ERR_NOASSOC when no program can open it, with
// the matching last error. The call waits up to two seconds for the desktop's verdict and then leaves the
// opener running.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                        INT show);
