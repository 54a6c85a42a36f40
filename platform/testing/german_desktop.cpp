// Test programs run as on a German desktop. The language object's first start follows the desktop's
// locale (LC_ALL, LC_MESSAGES, LANG), and the tests read the program's own texts, which are German; only
// the messages' category changes, so a GUI test program's toolkit keeps its locale (see
// platform/ui/testing/main.cpp). A test of the choice itself sets the variables it needs.
#include <stdlib.h>

namespace {

const bool kGermanDesktop = [] {
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    return true;
}();

}  // namespace
