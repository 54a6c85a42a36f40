/*
 * Reads, changes and expands the process environment for callers that use UTF-16, while the C
 * runtime holds it as bytes. Names are turned into UTF-8 on the way in and values are turned back
 * on the way out. One lock for the whole process covers lookup, change and snapshot. Expansion
 * takes that lock anew for each name it looks up, so a change on another thread can fall between
 * two names of the same text.
 */
#include "platform/win/env.h"

#include <cstdlib>
#include <mutex>

#include "platform/text/text.h"
#include "platform/win/error.h"

extern char** environ;

namespace {

// setenv and getenv of the runtime do not guard each other; the layer's own calls go through this lock.
std::mutex& environment_Lock() {
    // Allocated once and never destroyed, so code that runs during static destruction can still
    // lock it.
    static auto* lock = new std::mutex;
    return *lock;
}

bool valid_Name(std::u16string_view name) {
    return !name.empty() && name.find(u'=') == std::u16string_view::npos;
}

}  // namespace

namespace win {

std::optional<std::u16string> get_Environment(std::u16string_view name) {
    if (!valid_Name(name)) return std::nullopt;
    const std::string key = text::to_Utf8(name);
    std::lock_guard guard(environment_Lock());
    const char* value = std::getenv(key.c_str());
    if (!value) return std::nullopt;
    // Converted while the lock is held, because getenv points into storage that a later setenv or
    // unsetenv may replace.
    return text::from_Utf8(value);
}

std::u16string expand_Environment(std::u16string_view text) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'%') {
            std::size_t close = text.find(u'%', i + 1);
            if (close == std::u16string_view::npos) break;
            // With A set to "x", "50%%A%" gives "50%x": the empty name between the first two '%'
            // is no variable, so one '%' is kept and the second opens "A". Inserted values are not
            // scanned again.
            if (auto value = get_Environment(text.substr(i + 1, close - i - 1))) {
                out += *value;
                i = close + 1;
                continue;
            }
            // Not a variable: the first '%' stays, and the second may open the next name.
            out += u'%';
            ++i;
            continue;
        }
        out += text[i++];
    }
    out += text.substr(i);
    return out;
}

std::vector<std::string> get_EnvironmentEntries() {
    std::lock_guard guard(environment_Lock());
    std::vector<std::string> entries;
    // The list itself can be null, for instance after clearenv.
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

}  // namespace win

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    auto value = win::get_Environment(text::view(name));
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    // The value "abc" needs size 4: with size 3 the answer is 4 and nothing is written, with size
    // 4 the answer is 3.
    if (!buffer || value->size() >= size) return static_cast<DWORD>(value->size() + 1);
    value->copy(buffer, value->size());
    buffer[value->size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value->size());
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
    if (!valid_Name(text::view(name))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string key = text::to_Utf8(text::view(name));
    std::lock_guard guard(environment_Lock());
    // setenv copies its arguments, so the temporary UTF-8 strings need to live only for this
    // statement.
    int rc =
        value ? ::setenv(key.c_str(), text::to_Utf8(text::view(value)).c_str(), 1) : ::unsetenv(key.c_str());
    if (rc != 0) {
        win::set_LastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string expanded = win::expand_Environment(text::view(source));
    const auto needed = static_cast<DWORD>(expanded.size() + 1);
    if (destination && needed <= size) {
        expanded.copy(destination, expanded.size());
        destination[expanded.size()] = 0;
    }
    return needed;
}
