#include "platform/com/memory.h"

#include <cstdlib>
#include <cstring>

LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) { return std::realloc(block, size ? size : 1); }
void CoTaskMemFree(LPVOID block) { std::free(block); }

namespace com {
LPOLESTR task_StrDup(LPCOLESTR text) {
    if (!text) return nullptr;
    SIZE_T n = 0;
    while (text[n]) ++n;
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
    if (copy) std::memcpy(copy, text, (n + 1) * sizeof(OLECHAR));
    return copy;
}
}  // namespace com
