// Every test program keeps its registry in a folder of its own run, so that it reads nothing the developer's
// own settings hold (a stored language, say) and sees nothing another test program stores at the same time.
// Programs a test starts inherit the folder; a test that needs a fresh one still makes a TestRegistry.
#include <stdlib.h>

#include <cstdlib>

#include "platform/testing/TempFolder.h"

namespace {

const bool kPrivateRegistry = [] {
    if (const char* inherited = std::getenv("TAV_REGISTRY_DIR"); inherited && *inherited) return false;
    static tavtest::TempFolder folder("tav-test-registry");
    ::setenv("TAV_REGISTRY_DIR", folder.path().c_str(), 1);
    return true;
}();

}  // namespace
