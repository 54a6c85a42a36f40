// Finding an installed Ghostscript: its own installation keys in the registry, else the program on PATH.
#pragma once

#include <string>

#include "platform/com/unknown.h"

namespace pixelon {

struct GhostscriptInstall {
    // "8.54" for an installation key; empty for a program found on PATH (ask_GhostscriptVersion tells it).
    std::u16string version;
    // The console program.
    std::u16string program;
    // The folders of the key's GS_LIB, each followed by ';'; empty on PATH.
    std::u16string libraryPath;
};

// Looks in HKEY_CURRENT_USER before HKEY_LOCAL_MACHINE and under "SOFTWARE\GPL Ghostscript" before
// "SOFTWARE\AFPL Ghostscript"; the first key with a usable version subkey wins, its highest usable version
// is taken. Without one, "gs" on PATH. E_FAIL when neither is there or the key's program is missing.
HRESULT locate_Ghostscript(GhostscriptInstall& found);

// What the program says its version is, without the line end; empty when it cannot be run.
std::u16string ask_GhostscriptVersion(const std::u16string& program);

}  // namespace pixelon
