/*
 * Keeps one process-wide flag in a function-local static, true until set_CompactSources changes
 * it.
 */
#include "TavDlgX/sources/CompactSources.h"

namespace tavdlgx {

namespace {

bool& compact_Flag() {
    static bool compact = true;
    return compact;
}

}  // namespace

bool is_CompactSources() {
    return compact_Flag();
}

void set_CompactSources(bool on) {
    compact_Flag() = on;
}

}  // namespace tavdlgx
