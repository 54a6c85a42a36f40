// A graphics filter library for the graphics import filter's tests: ImportGR reads the named file and, when
// it begins with "red", hands back a Windows metafile of a red 40 x 30 rectangle; any other file is refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/tests/wmf_builder.h"

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The layout of the picture record the filter fills.
struct Record {
    HGDIOBJ metafile;
    RECT bounds;
    DWORD unitsPerInch;
};

bool starts_With_Red(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char head[3] = {};
    const bool red = std::fread(head, 1, 3, file) == 3 && std::memcmp(head, "red", 3) == 0;
    std::fclose(file);
    return red;
}

}  // namespace

FIXTURE_EXPORT short GetFilterInfo(short, char*, void** preferences, unsigned) {
    *preferences = std::malloc(16);
    return 0;
}

FIXTURE_EXPORT void GetFilterPref(void*, void*, void*, unsigned short) {}

FIXTURE_EXPORT short ImportGR(void*, const unsigned char* fileRecord, Record* picture, void*) {
    if (!starts_With_Red(reinterpret_cast<const char*>(fileRecord + 8))) return -1;
    const std::vector<BYTE> wmf = tavtest::red_Rectangle_Wmf();
    picture->metafile =
        reinterpret_cast<HGDIOBJ>(SetMetaFileBitsEx(static_cast<UINT>(wmf.size()), wmf.data()));
    picture->bounds = {0, 0, 40, 30};
    picture->unitsPerInch = 96;
    return picture->metafile ? 0 : -1;
}
