// The task allocator: memory that one module allocates and another frees (STATSTG names, out-strings).
#pragma once

#include "platform/com/unknown.h"

LPVOID CoTaskMemAlloc(SIZE_T size);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);
void CoTaskMemFree(LPVOID block);

namespace com {
// A copy of a terminated text in task memory (null for null or when out of memory).
LPOLESTR task_StrDup(LPCOLESTR text);
}  // namespace com

// The task allocator as an interface (CoGetMalloc): the same memory as CoTaskMemAlloc/CoTaskMemFree.
struct IMalloc : IUnknown {
    TAV_INTERFACE(IMalloc, IUnknown, "00000002-0000-0000-C000-000000000046")
    virtual void* Alloc(SIZE_T size) = 0;
    virtual void* Realloc(void* block, SIZE_T size) = 0;
    virtual void Free(void* block) = 0;
    // The usable size of a block (at least what was asked for); (SIZE_T)-1 for null.
    virtual SIZE_T GetSize(void* block) = 0;
    // -1: this allocator cannot tell whether it made a block.
    virtual int DidAlloc(void* block) = 0;
    virtual void HeapMinimize() = 0;
};
inline constexpr const IID& IID_IMalloc = IMalloc::tav_iid;

// The process's task allocator (a static object: AddRef and Release count nothing). The context must be 1.
HRESULT CoGetMalloc(DWORD context, IMalloc** out);
