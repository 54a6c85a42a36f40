// A loadable module for the module tests. PROBE_ANSWER tells the builds apart.
#include "platform/win/module.h"

extern "C" __attribute__((visibility("default"))) int probe_Answer() {
    return PROBE_ANSWER;
}

// Loads a library as this module asks for it, so the search starts in this module's folder.
extern "C" __attribute__((visibility("default"))) HMODULE probe_Load(const char16_t* name) {
    return LoadLibraryW(name);
}
