/*
 * Puts the task allocator on top of the C heap. The free functions do the work and the IMalloc
 * object forwards to them, so a block from either route can be resized or freed through the other.
 */
#include "platform/com/memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/com/StaticObject.h"

LPVOID CoTaskMemAlloc(SIZE_T size) {
    // malloc(0) may return null; asking for one byte keeps null as the sign of exhausted memory.
    return std::malloc(size ? size : 1);
}
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) {
    // Avoids realloc with size 0, which may free the block. On failure the old block stays valid
    // and still belongs to the caller.
    return std::realloc(block, size ? size : 1);
}
void CoTaskMemFree(LPVOID block) {
    std::free(block);
}

namespace com {
LPOLESTR task_StrDup(LPCOLESTR text) {
    if (!text) return nullptr;
    SIZE_T n = 0;
    while (text[n])
        ++n;
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
    if (copy) std::memcpy(copy, text, (n + 1) * sizeof(OLECHAR));
    return copy;
}
}  // namespace com

namespace {
class CTaskMalloc : public com::ComObject<IMalloc> {
public:
    void* Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
    void* Realloc(void* block, SIZE_T size) override { return CoTaskMemRealloc(block, size); }
    void Free(void* block) override { CoTaskMemFree(block); }
    SIZE_T GetSize(void* block) override {
        return block ? malloc_usable_size(block) : static_cast<SIZE_T>(-1);
    }
    int DidAlloc(void*) override { return -1; }
    void HeapMinimize() override {}
};
}  // namespace

HRESULT CoGetMalloc(DWORD context, IMalloc** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (context != 1) return E_INVALIDARG;
    // Built on the first call and shared afterwards.
    static com::StaticObject<CTaskMalloc> allocator;
    *out = &allocator;
    return S_OK;
}
