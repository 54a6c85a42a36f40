// Fuzz target: any bytes as a compound file, read the way the programs read one: opened, every storage
// walked, every stream read whole and asked for its size.
#include <cstddef>
#include <cstdint>

#include "platform/com/ComPtr.h"
#include "platform/com/CompoundStorage.h"
#include "platform/com/memory.h"

// libgsf keeps a directory entry of some damaged files that it refuses while it opens them; the leak's stack
// ends in glib's allocator (neither library keeps frame pointers), which only libgsf calls here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
}

namespace {

void read_Storage(IStorage* storage, int depth) {
    ComPtr<IEnumSTATSTG> elements;
    if (depth > 80 || FAILED(storage->EnumElements(0, nullptr, 0, &elements))) return;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        if (stat.type == STGTY_STORAGE) {
            ComPtr<IStorage> inner;
            if (SUCCEEDED(storage->OpenStorage(stat.pwcsName, nullptr, STGM_READ, nullptr, 0, &inner)))
                read_Storage(inner.Get(), depth + 1);
        } else {
            ComPtr<IStream> stream;
            if (SUCCEEDED(storage->OpenStream(stat.pwcsName, nullptr, STGM_READ, 0, &stream))) {
                char piece[4096];
                ULONG got = 0;
                while (SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0) {
                }
                STATSTG size{};
                if (SUCCEEDED(stream->Stat(&size, STATFLAG_DEFAULT))) CoTaskMemFree(size.pwcsName);
            }
        }
        CoTaskMemFree(stat.pwcsName);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ComPtr<IStorage> storage;
    if (SUCCEEDED(compound::open_Bytes(data, size, &storage))) read_Storage(storage.Get(), 0);
    return 0;
}
