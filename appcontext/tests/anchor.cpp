// A library whose only use is its place: the context of the tests asks on its behalf, so the libraries beside
// it come first.
#include "platform/win/export.h"

extern "C" TAV_EXPORT int AnchorW() {
    return 1;
}
