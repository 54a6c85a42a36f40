// The task allocator: memory that one module allocates and another frees (STATSTG names, out-strings).
#pragma once

#include "platform/win/types.h"

LPVOID CoTaskMemAlloc(SIZE_T size);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);
void CoTaskMemFree(LPVOID block);

namespace com {
// A copy of a terminated text in task memory (null for null or when out of memory).
LPOLESTR task_StrDup(LPCOLESTR text);
}  // namespace com
