// A text converter library for the document filters' tests. It takes files that begin with "TCV": import
// gives "{\rtf1 " and the rest of the file and "}", in blocks of at most 4096 bytes; a file whose rest begins
// with "FAIL" fails after its first block. Export writes "TCV" and the RTF it is given, and fails on input
// that is not RTF. Memory handles point at the memory itself.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Callback = long (*)(long bytes, long percent);
constexpr size_t BLOCK_SIZE = 4096;

bool read_File(const char* path, std::string& content) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char buffer[512];
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        content.append(buffer, got);
    std::fclose(file);
    return true;
}

bool is_Ours(const char* path) {
    std::string content;
    return read_File(path, content) && content.rfind("TCV", 0) == 0;
}

}  // namespace

FIXTURE_EXPORT long InitConverter32(void*, const char*) {
    return 1;
}

FIXTURE_EXPORT short IsFormatCorrect32(void* fileName, void* className) {
    std::strcpy(static_cast<char*>(className), "TestText");
    return is_Ours(static_cast<const char*>(fileName)) ? 1 : 0;
}

FIXTURE_EXPORT short ForeignToRtf32(void* fileName, void*, void* buffer, void*, void*, Callback callback) {
    std::string content;
    if (!read_File(static_cast<const char*>(fileName), content) || content.rfind("TCV", 0) != 0) return -2;
    const bool failing = content.compare(3, 4, "FAIL") == 0;
    const std::string rtf = "{\\rtf1 " + content.substr(3) + "}";
    for (size_t offset = 0; offset < rtf.size(); offset += BLOCK_SIZE) {
        const size_t piece = std::min(BLOCK_SIZE, rtf.size() - offset);
        std::memcpy(buffer, rtf.data() + offset, piece);
        const long answer = callback(static_cast<long>(piece), static_cast<long>(offset * 100 / rtf.size()));
        if (answer != 0) return static_cast<short>(answer);
        if (failing) return -3;
    }
    return 0;
}

FIXTURE_EXPORT short RtfToForeign32(void* fileName, void*, void* buffer, void*, Callback callback) {
    std::string rtf;
    for (long got; (got = callback(0, 0)) > 0;)
        rtf.append(static_cast<const char*>(buffer), static_cast<size_t>(got));
    if (rtf.rfind("{\\rtf", 0) != 0) return -4;
    FILE* file = std::fopen(static_cast<const char*>(fileName), "wb");
    if (!file) return -5;
    const bool written =
        std::fwrite("TCV", 1, 3, file) == 3 && std::fwrite(rtf.data(), 1, rtf.size(), file) == rtf.size();
    return std::fclose(file) == 0 && written ? 0 : -6;
}
