/*
 * Finds registry values of the installed Java runtime and builds paths below a Java home.
 * read_JavaValue needs two reads, since the name of the second key contains the version found by
 * the first. default_JavaHomes returns candidates without testing that they exist.
 */
#include "streams/JavaRuntime.h"

#include <vector>

#include "platform/win/env.h"
#include "platform/win/path.h"

namespace streams {

namespace {

constexpr const char16_t* kJavaKey = u"SOFTWARE\\JavaSoft\\Java Runtime Environment";
constexpr const char16_t* kDefaultHome = u"/usr/lib/jvm/default-java";

// A string value of 260 characters at most.
LSTATUS read_String(HKEY root, const std::u16string& key, const char16_t* name, std::u16string& value) {
    char16_t buffer[MAX_PATH] = {};
    // One unit is held back, so the zeroed buffer stays terminated: 518 of its 520 bytes can be
    // filled.
    DWORD size = sizeof(buffer) - sizeof(char16_t);
    DWORD type = 0;
    LSTATUS status = SHGetValueW(root, key.c_str(), name, &type, buffer, &size);
    if (status != ERROR_SUCCESS) return status;
    if (type != REG_SZ) return ERROR_DATATYPE_MISMATCH;
    value.assign(buffer, size / sizeof(char16_t));
    // The size may count the terminating zero: "1.2" in 8 bytes gives 4 units, and the last is
    // dropped here.
    while (!value.empty() && value.back() == 0)
        value.pop_back();
    return ERROR_SUCCESS;
}

std::u16string join(std::u16string_view home, std::u16string_view tail) {
    std::u16string path(home);
    // An empty home gets no separator, so the result stays a relative path.
    if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u'/';
    return path + std::u16string(tail);
}

}  // namespace

HRESULT read_JavaValue(HKEY root, const char16_t* valueName, std::u16string& value) {
    std::u16string version;
    if (read_String(root, kJavaKey, u"CurrentVersion", version) != ERROR_SUCCESS || version.empty())
        return E_FAIL;
    LSTATUS status = read_String(root, std::u16string(kJavaKey) + u"\\" + version, valueName, value);
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

std::vector<std::u16string> default_JavaHomes() {
    std::vector<std::u16string> homes;
    if (auto home = win::get_Environment(u"JAVA_HOME"); home && !home->empty()) homes.push_back(*home);
    homes.emplace_back(kDefaultHome);
    return homes;
}

std::u16string launcher_Of(std::u16string_view home) {
    return join(home, u"bin/java");
}

std::u16string runtimeLib_Of(std::u16string_view home) {
    return join(home, u"lib/server/libjvm.so");
}

}  // namespace streams
