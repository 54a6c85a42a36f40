// A graphics filter library for the tests: it exports ImportGR (not ImportGr), counts its calls and keeps the
// file name it was given. Its ImportGR succeeds without making a metafile.
#include <cstdlib>
#include <cstring>

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int infoCalls = 0, prefCalls = 0, importCalls = 0;
bool refuseSettings = false;
char lastName[128] = {};
}  // namespace

FIXTURE_EXPORT short GetFilterInfo(short, char*, void** preferences, unsigned) {
    ++infoCalls;
    if (!refuseSettings) *preferences = std::malloc(16);
    return 0;
}

FIXTURE_EXPORT void GetFilterPref(void*, void*, void*, unsigned short) {
    ++prefCalls;
}

FIXTURE_EXPORT short ImportGR(void*, const unsigned char* fileRecord, void*, void*) {
    ++importCalls;
    std::memcpy(lastName, fileRecord + 8, 124);
    return 0;
}

FIXTURE_EXPORT void FixtureReset(bool refuse) {
    infoCalls = prefCalls = importCalls = 0;
    refuseSettings = refuse;
    std::memset(lastName, 0, sizeof(lastName));
}

FIXTURE_EXPORT void FixtureCounts(int* info, int* pref, int* import, const char** name) {
    *info = infoCalls;
    *pref = prefCalls;
    *import = importCalls;
    *name = lastName;
}
