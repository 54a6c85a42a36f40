/*
 * Finds the Ghostscript program to run and the folders it needs. locate_Ghostscript walks the
 * installation keys first: find_Version picks a version subkey and its number, and read_Install
 * turns them into program path, library folders and version text. PATH is searched only when no
 * subkey is usable; a chosen subkey that read_Install rejects ends the search with an error. The
 * open key passes between the functions in a CRegKey, which closes it however they return.
 * ask_GhostscriptVersion stands apart and runs a given program to learn its version.
 */
#include "Pixelon/services/tools/GhostscriptLocator.h"

#include <array>
#include <cstdio>
#include <string>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/PixelonLog.h"
#include "platform/registry/registry.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"
#include "platform/win/process.h"
#include "streams/processes.h"

namespace pixelon {

namespace {

constexpr std::array<const char16_t*, 2> kKeys = {u"SOFTWARE\\GPL Ghostscript",
                                                  u"SOFTWARE\\AFPL Ghostscript"};
// Used both as the file name beside the key's library and as the name looked up on PATH.
constexpr char16_t kProgramName[] = u"gs";

// An open registry key, closed with the object.
class CRegKey {
public:
    CRegKey() = default;
    // A copy would close the same handle a second time; ownership moves through take instead.
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;
    ~CRegKey() { close(); }

    bool open(HKEY parent, const char16_t* name) {
        close();
        return RegOpenKeyExW(parent, name, 0, KEY_READ, &key_) == ERROR_SUCCESS;
    }
    void take(CRegKey& other) {
        close();
        key_ = other.key_;
        // The source gives the handle up, so its destructor does not close the key now held here.
        other.key_ = nullptr;
    }
    HKEY get() const { return key_; }

private:
    void close() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }
    HKEY key_ = nullptr;
};

// A string value of any length; false when it is missing or no string.
bool read_String(HKEY key, const char16_t* name, std::u16string& value) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    // Registry strings may be stored without a terminating zero, so the buffer gets one character
    // more than reported: 10 bytes give 6 characters, the last one zero.
    std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
    size = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    // Cuts at the first zero, so text appended later follows the value directly.
    buffer.resize(text::view(buffer.c_str()).size());
    value = std::move(buffer);
    return true;
}

// The text of the thread's last error, or its number when the system has no message for it.
std::string reason() {
    char16_t text[512] = {};
    const DWORD error = GetLastError();
    if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, error, 0, text,
                       DWORD(std::size(text)), nullptr))
        return narrow(text);
    return std::to_string(error);
}

void log_Failure(const char* method, tavlog::SourceLocation where = tavlog::SourceLocation::current()) {
    log_Error(method, "failed, reason: " + reason(), where);
}

// A version subkey is usable when its GS_DLL names an existing file and it has a GS_LIB value.
bool is_Usable(HKEY version) {
    std::u16string library, folders;
    if (!read_String(version, u"GS_DLL", library) || !read_String(version, u"GS_LIB", folders)) return false;
    // Without the general object the file cannot be checked, so the version counts as unusable.
    GeneralRef general;
    return general && general->file_Exists(library.c_str());
}

// The highest usable version below one installation key: its open subkey and number (8.54 gives 854).
bool find_Version(HKEY root, const char16_t* keyName, CRegKey& best, long& number) {
    CRegKey key;
    DWORD subkeys = 0;
    if (!key.open(root, keyName) ||
        RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    number = 0;
    for (DWORD index = subkeys; index-- > 0;) {
        char16_t name[MAX_PATH] = {};
        // Reset for each subkey, because RegEnumKeyExW replaces the buffer size with the length of
        // the name.
        DWORD length = DWORD(std::size(name));
        if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            continue;
        double value = 0;
        if (swscanf(name, u"%lf", &value) != 1) continue;
        // Adding 0.5 rounds to the nearest hundredth: a product just below 854 would otherwise be
        // cut to 853.
        const long candidate = static_cast<long>(value * 100 + 0.5);
        // Tested before the subkey is opened, which spares the registry and file checks for
        // versions that cannot win. As number starts at 0, names that give zero or less are passed
        // over too.
        if (candidate <= number) continue;
        CRegKey version;
        if (!version.open(key.get(), name) || !is_Usable(version.get())) continue;
        // best and number change together, so the open key and the number describe the same
        // version.
        best.take(version);
        number = candidate;
    }
    return number > 0;
}

// The version subkey of the first root and key that give one.
bool find_Version(CRegKey& best, long& number) {
    const std::array<std::pair<HKEY, const char*>, 2> roots = {
        std::pair{HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
        std::pair{HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}};
    // The search stops at the first hit and does not compare across keys: 8.54 under the user's
    // root wins over 9.20 under the machine's.
    for (const auto& [root, rootName] : roots) {
        for (const char16_t* keyName : kKeys) {
            if (!find_Version(root, keyName, best, number)) continue;
            log_Note("CGhostScriptFilter::findVersion",
                     [&] { return "Found a key in " + narrow(keyName) + ", found a key in " + rootName; });
            return true;
        }
        log_Failure("CGhostScriptFilter::findVersion");
    }
    return false;
}

// The GS_LIB folders that exist, each followed by ';'.
std::u16string library_Path(const std::u16string& folders) {
    std::u16string path;
    std::u16string_view rest = folders;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(u';'), rest.size());
        const std::u16string folder(rest.substr(0, end));
        // The last folder may lack a ';', so the step is limited to what is left; otherwise
        // remove_prefix would run past the end.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        char16_t shortForm[MAX_PATH] = {};
        if (folder.empty() || !GetShortPathNameW(folder.c_str(), shortForm, DWORD(std::size(shortForm))))
            continue;
        path += shortForm;
        path += u';';
    }
    return path;
}

HRESULT read_Install(HKEY version, long number, GhostscriptInstall& found) {
    std::u16string library, folders;
    if (!read_String(version, u"GS_DLL", library) || !read_String(version, u"GS_LIB", folders)) return E_FAIL;
    // The console program lies in the library's folder.
    const std::size_t slash = library.find_last_of(u"/\\");
    found.program =
        (slash == std::u16string::npos ? std::u16string() : library.substr(0, slash + 1)) + kProgramName;
    GeneralRef general;
    if (!general || !general->file_Exists(found.program.c_str())) return E_FAIL;
    found.libraryPath = library_Path(folders);
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%ld", number / 100, number % 100);
    found.version = text::widen(text);
    return S_OK;
}

}  // namespace

HRESULT locate_Ghostscript(GhostscriptInstall& found) {
    found = {};
    CRegKey version;
    long number = 0;
    if (find_Version(version, number)) {
        // The result is final even on failure: a broken installation is reported, not replaced by
        // a program from PATH.
        const HRESULT hr = read_Install(version.get(), number, found);
        if (FAILED(hr)) log_Failure("CGhostScriptFilter::initLib");
        return hr;
    }
    found.program = win::find_Program(kProgramName);
    if (found.program.empty()) {
        // log_Failure reads the thread's last error, so it is set here to give the log a fitting
        // reason.
        SetLastError(ERROR_FILE_NOT_FOUND);
        log_Failure("CGhostScriptFilter::initLib");
        return E_FAIL;
    }
    return S_OK;
}

std::u16string ask_GhostscriptVersion(const std::u16string& program) {
    // Declared outside the inner block so that it outlives the process stream writing into it.
    streams::COutputCollector output;
    {
        ComPtr<IStream> input;
        if (FAILED(CreateRedirectProcessW(&input, program.c_str(), u"--version", &output, 0))) return {};
    }  // the release waits for the program and its output
    // Output without a line end is taken whole, since substr accepts npos as its count.
    const std::size_t end = output.text.find_first_of("\r\n");
    return text::widen(output.text.substr(0, end));
}

}  // namespace pixelon
