/*
 * Answers Windows path calls with plain text work and POSIX system calls. Paths stay UTF-16 with
 * either separator while they are joined, split or canonicalized, and become UTF-8 with '/' only
 * when a system call needs them. Results reach the caller in one of two ways: copy_Out for buffers
 * passed with a size, which reports the size needed, and store_Path for buffers assumed to hold
 * MAX_PATH characters, which refuses what does not fit. Relative paths depend on the current
 * folder, which the whole process shares, and the searches also read the environment. Failures of
 * the system reach the caller through errno, translated into the last error.
 */
#include "platform/win/path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/datafolder.h"
#include "platform/win/error.h"

namespace {

using text::view;

std::u16string_view view_Of(LPCWSTR text) {
    return text::view(text);
}

bool starts_WithSeparator(std::u16string_view path) {
    return !path.empty() && win::is_Separator(path[0]);
}

bool ends_WithSeparator(std::u16string_view path) {
    return !path.empty() && win::is_Separator(path.back());
}

// Copies a result into a caller's buffer: its length, or the size needed with the terminator.
DWORD copy_Out(std::u16string_view text, DWORD size, LPWSTR buffer) {
    // The terminator needs room too: a text of 5 characters fits from size 6 on, and with size 5
    // the result is 6 and the buffer stays untouched. Callers here recognise success by a result
    // equal to the text's length.
    if (!buffer || text.size() >= size) return static_cast<DWORD>(text.size() + 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}

// Stores a path into a MAX_PATH buffer; false (buffer untouched) when it does not fit.
bool store_Path(LPWSTR destination, std::u16string_view path) {
    // MAX_PATH includes the terminator, so the longest path stored has MAX_PATH - 1 characters.
    if (path.size() >= MAX_PATH) return false;
    path.copy(destination, path.size());
    destination[path.size()] = 0;
    return true;
}

bool is_Slash(char16_t c) {
    return c == u'/' || c == u'\\';
}

// The components of a path one by one, empty ones (doubled separators) skipped; no copies are made.
class CComponents {
public:
    // Only a view is kept, so the text must outlive this object; a temporary string would leave it
    // dangling.
    explicit CComponents(std::u16string_view path) : path_(path) {}
    // "a//b/" yields "a", then "b", then false. At the end `part` keeps its former value, so the
    // result must be checked before it is used.
    bool next(std::u16string_view& part) {
        while (at_ < path_.size() && is_Slash(path_[at_]))
            ++at_;
        if (at_ == path_.size()) return false;
        const std::size_t start = at_;
        while (at_ < path_.size() && !is_Slash(path_[at_]))
            ++at_;
        part = path_.substr(start, at_ - start);
        return true;
    }
    // Counts with a fresh cursor from the start of the path, so the answer does not depend on how
    // far next() has gone, nor does it move this cursor.
    std::size_t count() const {
        CComponents copy(path_);
        std::size_t n = 0;
        for (std::u16string_view part; copy.next(part);)
            ++n;
        return n;
    }

private:
    std::u16string_view path_;
    std::size_t at_ = 0;
};

// The separator text helpers insert into the texts a and b together.
char16_t separator_Of(std::u16string_view a, std::u16string_view b) {
    const auto has = [&](char16_t c) {
        return a.find(c) != std::u16string_view::npos || b.find(c) != std::u16string_view::npos;
    };
    // A backslash is chosen only when one of the texts has one and neither has a '/': "a\b" with
    // "c" gives '\', "a\b" with "c/d" gives '/'.
    return has(u'\\') && !has(u'/') ? u'\\' : u'/';
}

std::u16string join(std::u16string_view folder, std::u16string_view name) {
    std::u16string out(folder);
    // An empty folder adds no separator; otherwise a relative name would turn into one under the
    // root. The separator follows the folder's own style, '/' when it shows none.
    if (!out.empty() && !ends_WithSeparator(out)) out += win::separator_Of(folder);
    out += name;
    return out;
}

bool exists_Native(const std::string& path) {
    struct stat st;
    // stat follows links, so a link whose target is gone counts as missing, as does a path that
    // may not be reached.
    return ::stat(path.c_str(), &st) == 0;
}

// The '/' form of a text path.
std::u16string slashed(std::u16string text) {
    for (char16_t& c : text)
        if (c == u'\\') c = u'/';
    return text;
}

// Rejects names that would leave the folder they are made in.
bool is_PlainName(std::u16string_view name) {
    for (char16_t c : name)
        if (win::is_Separator(c)) return false;
    // An empty name passes; callers that need one with text check for that themselves.
    return true;
}

// The name may bring folders of its own: "/opt/x" with "sub/File.txt" is split into "/opt/x/sub/"
// and "File.txt". Only the last part is matched ignoring case; the folders before it are used as
// written. A name that ends in a separator finds nothing.
std::optional<std::u16string> search_In(std::u16string_view folder, std::u16string_view name) {
    std::u16string full = join(folder, name);
    std::size_t cut = full.size();
    while (cut > 0 && !win::is_Separator(full[cut - 1]))
        --cut;
    std::u16string_view base = std::u16string_view(full).substr(cut);
    std::u16string_view dir = std::u16string_view(full).substr(0, cut);
    if (base.empty()) return std::nullopt;
    return win::find_NoCase(dir, base);
}

}  // namespace

namespace win {

std::u16string get_CurrentFolder() {
    std::vector<char> buffer(256);
    while (!::getcwd(buffer.data(), buffer.size())) {
        // ERANGE means only that the buffer is too small, so it doubles and tries again. Any other
        // error gives an empty result, for which GetCurrentDirectoryW then reads errno.
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return win::from_NativePath(buffer.data());
}

bool is_Separator(char16_t c) {
    return c == u'/' || c == u'\\';
}

std::string to_NativePath(std::u16string_view path) {
    std::string out = text::to_Utf8(path);
    // Replacing single bytes is sound in UTF-8: the bytes of a multi-byte character are all 0x80
    // or above and cannot be mistaken for a backslash.
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::u16string from_NativePath(std::string_view path) {
    return text::from_Utf8(path);
}

char16_t separator_Of(std::u16string_view path) {
    bool back = path.find(u'\\') != std::u16string_view::npos;
    bool forward = path.find(u'/') != std::u16string_view::npos;
    return back && !forward ? u'\\' : u'/';
}

// Works on the text alone: nothing has to exist and no links are followed. "a/./b/../c" becomes
// "a/c", while "a/.." becomes the empty text.
std::u16string canonicalize_Path(std::u16string_view path) {
    // Chosen once for the whole result, so mixed input comes out uniform: "a\b/c" becomes "a/b/c".
    const char16_t sep = separator_Of(path);
    std::u16string out;
    out.reserve(path.size() + 1);
    if (starts_WithSeparator(path)) {
        out.assign(1, sep);
        // A network path keeps its two leading separators.
        if (path.size() > 2 && is_Slash(path[1]) && !is_Slash(path[2])) out.assign(2, sep);
    }
    // The components are written as they come; a ".." takes the last one off again. Kept ".." components
    // (a relative path climbing above its start) only ever stand at the front.
    const std::size_t root = out.size();
    // `kept` counts the components now in `out`, `climbs` those among them that are "..". While
    // kept > climbs the last one is a real name that a ".." may remove. "../a/../../b" passes
    // through "..", "../a", ".." and "../.." to "../../b".
    std::size_t kept = 0, climbs = 0;
    CComponents parts(path);
    for (std::u16string_view part; parts.next(part);) {
        if (part == u".") continue;
        if (part == u"..") {
            if (kept > climbs) {
                // Cuts the last component with the separator before it, but never into the root:
                // "/a/b" is cut to "/a", "/a" to "/" and a lone "a" to nothing.
                const std::size_t cut = out.rfind(sep);
                out.resize(cut == std::u16string::npos || cut < root ? root : cut);
                --kept;
                continue;
            }
            // Nothing lies above the root, so "/../x" becomes "/x"; only a relative path keeps the
            // "..".
            if (root > 0) continue;
            ++climbs;
        }
        // No separator goes before the first component, since a root already ends with one.
        if (kept++ > 0) out += sep;
        out += part;
    }
    // Without the test of `kept`, "/" would grow to "//" and "a/../" would turn from an empty
    // relative path into the root.
    if (kept > 0 && ends_WithSeparator(path)) out += sep;
    return out;
}

// With "/home/u" as the current folder, "sub\..\x" becomes "/home/u/x" and an empty path the
// folder itself. If the current folder can't be read, the result stays relative.
std::u16string get_FullPath(std::u16string_view path) {
    if (starts_WithSeparator(path)) return slashed(canonicalize_Path(path));
    return slashed(canonicalize_Path(join(slashed(win::get_CurrentFolder()), slashed(std::u16string(path)))));
}

std::u16string get_TempFolder() {
    const char* folder = std::getenv("TMPDIR");
    // A TMPDIR that is unset, empty or relative is ignored, as a relative one would shift with the
    // current folder. The result ends in '/', which lets callers append a name directly.
    std::u16string out = from_NativePath(folder && *folder == '/' ? folder : "/tmp");
    if (!ends_WithSeparator(out)) out += u'/';
    return out;
}

// The file exists, empty and closed, when its name is returned; removing it is up to the caller.
// An empty result means failure, with the last error set.
std::u16string create_TempFile(std::u16string_view prefix, std::u16string_view suffix) {
    if (!is_PlainName(prefix) || !is_PlainName(suffix)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    const std::string tail = text::to_Utf8(suffix);
    std::string pattern = to_NativePath(get_TempFolder()) + text::to_Utf8(prefix) + "XXXXXX" + tail;
    // The call writes the chosen characters over the six X in place, so `pattern` holds the real
    // name afterwards. It needs the length of the tail in UTF-8 bytes, not in UTF-16 units:
    // "ä.txt" counts 6, not 5.
    int fd = ::mkostemps(pattern.data(), static_cast<int>(tail.size()), O_CLOEXEC);
    if (fd < 0) {
        set_LastErrorFromErrno();
        return {};
    }
    ::close(fd);
    return from_NativePath(pattern);
}

std::u16string create_TempFolder(std::u16string_view prefix) {
    if (!is_PlainName(prefix)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    std::string pattern = to_NativePath(get_TempFolder()) + text::to_Utf8(prefix) + "XXXXXX";
    // mkdtemp fills in the X's in place as well and makes the folder accessible to its owner only.
    if (!::mkdtemp(pattern.data())) {
        set_LastErrorFromErrno();
        return {};
    }
    return from_NativePath(pattern);
}

std::optional<std::u16string> find_NoCase(std::u16string_view folder, std::u16string_view name) {
    if (name.empty() || !is_PlainName(name)) return std::nullopt;
    std::u16string exact = join(folder, name);
    // An exact match wins over names that differ in case and spares reading the folder.
    if (exists_Native(to_NativePath(exact))) return exact;
    // An empty folder is read as the current one, yet the result is joined to the empty text and
    // so stays relative. The pointer closes the directory on each way out.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : to_NativePath(folder).c_str()),
                                            ::closedir);
    if (!dir) return std::nullopt;
    std::optional<std::u16string> best;
    while (dirent* entry = ::readdir(dir.get())) {
        std::u16string candidate = from_NativePath(entry->d_name);
        // Of several names that differ only in case, the first in code order wins, whatever readdir's order.
        if (text::equals_NoCase(candidate, name) && (!best || candidate < *best)) best = std::move(candidate);
    }
    if (!best) return std::nullopt;
    return join(folder, *best);
}

std::u16string get_ProgramFolder() {
    std::vector<char> buffer(4096);
    // readlink writes no terminator, so the text is built from the length it returns.
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    std::u16string path = from_NativePath(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    // Keeps the final '/': "/opt/x/run" gives "/opt/x/".
    return path.substr(0, path.rfind(u'/') + 1);
}

std::u16string get_DataFolder() {
    const std::u16string program = get_ProgramFolder();
    if (program.empty()) return program;
    const std::u16string installed = get_FullPath(program + std::u16string(kInstalledDataFolder)) + u"/";
    struct stat info {};
    // The installed folder counts only if it exists and is a folder; otherwise the data is
    // expected beside the program. SearchPathW compares the two results to avoid searching one
    // folder twice.
    if (::stat(to_NativePath(installed).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return installed;
    return program;
}

}  // namespace win

DWORD GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
    if (!name || !*name) {
        SetLastError(name ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string full = win::get_FullPath(view(name));
    DWORD result = copy_Out(full, size, buffer);
    // A buffer that is too small makes the result one more than the length, so `filePart` is set
    // only when the path was really copied.
    if (filePart && result == full.size()) {
        // For "/a/b" the cut is 3, the start of "b". A path ending in '/' has no file part and
        // gives null.
        std::size_t cut = full.rfind(u'/') + 1;
        *filePart = cut < full.size() ? buffer + cut : nullptr;
    }
    return result;
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
    return copy_Out(win::get_TempFolder(), size, buffer);
}

// With a number given, only the name is built; no file is made or looked for. With 0, a free
// number is sought and its file is created empty, so the name stays taken until the caller removes
// it.
UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
    if (!path || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string stem = std::u16string(view(prefix).substr(0, 3));
    if (!is_PlainName(stem)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The number is written in upper-case hex without padding: prefix "abc" and 31 give
    // "abc1F.tmp".
    auto name_For = [&](UINT number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", number);
        return join(view(path), stem + text::widen(hex) + u".tmp");
    };
    if (unique != 0) {
        unique &= 0xFFFF;
        if (!store_Path(tempFileName, name_For(unique))) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        return unique;
    }
    std::random_device random;
    const UINT start = random() % 0xFFFF;
    for (UINT i = 0; i < 0xFFFF; ++i) {
        // Runs through 1 to 0xFFFF once each from a random start, wrapping at the top: start
        // 0xFFFE tries 0xFFFF, then 1. Zero is left out because it is the result for failure.
        const UINT number = (start + i) % 0xFFFF + 1;
        std::u16string name = name_For(number);
        // Checked before the file is created, so no file is left behind whose name can't be
        // returned, and the later store_Path has room.
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        // O_EXCL makes the check and the creation one step: of two processes trying the same
        // number only one succeeds, and the other sees EEXIST and moves on.
        int fd = ::open(win::to_NativePath(name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            store_Path(tempFileName, name);
            return number;
        }
        // Only a taken name is worth another number; a missing folder or denied access would fail
        // for each of them.
        if (errno != EEXIST) {
            SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_DIRECTORY : win::error_FromErrno(errno));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    std::u16string folder = win::get_CurrentFolder();
    if (folder.empty()) {
        win::set_LastErrorFromErrno();
        return 0;
    }
    return copy_Out(folder, size, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The change reaches all threads that share the process's file-system context, and so the
    // meaning of their relative paths.
    if (::chdir(win::to_NativePath(view(path)).c_str()) != 0) {
        SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : win::error_FromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD size, LPWSTR buffer,
                  LPWSTR* filePart) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string name(view(fileName));
    // PathFindExtensionW points at the terminator when there is no extension, so "setup" takes the
    // given one and "setup.old" keeps its own.
    if (extension && !*PathFindExtensionW(fileName)) name += view(extension);

    std::vector<std::u16string> folders;
    if (starts_WithSeparator(name)) {
        // A single empty folder makes join return the absolute name unchanged, so it is looked up
        // just once.
        folders.emplace_back();
    } else if (path) {
        std::u16string_view list = view(path);
        std::size_t start = 0;
        // Runs one step past the last character so that the end closes an entry as ';' does. Empty
        // entries are dropped: "a;;b" gives "a" and "b".
        for (std::size_t i = 0; i <= list.size(); ++i)
            if (i == list.size() || list[i] == u';') {
                if (i > start) folders.emplace_back(list.substr(start, i - start));
                start = i + 1;
            }
    } else {
        // Order decides which of several files of one name is found: the program's folder, the
        // data folder if it is another one, the current folder, then the entries of PATH.
        folders.push_back(win::get_ProgramFolder());
        if (std::u16string data = win::get_DataFolder(); data != folders.back())
            folders.push_back(std::move(data));
        folders.push_back(win::get_CurrentFolder());
        if (const char* env = std::getenv("PATH")) {
            std::string_view list(env);
            std::size_t start = 0;
            for (std::size_t i = 0; i <= list.size(); ++i)
                if (i == list.size() || list[i] == ':') {
                    if (i > start) folders.push_back(win::from_NativePath(list.substr(start, i - start)));
                    start = i + 1;
                }
        }
    }
    for (const std::u16string& folder : folders) {
        // The first folder with a match ends the search, even if the buffer is too small; the
        // result is then the size needed.
        if (auto found = search_In(folder, name)) {
            std::u16string full = win::get_FullPath(*found);
            DWORD result = copy_Out(full, size, buffer);
            if (filePart && result == full.size()) *filePart = buffer + full.rfind(u'/') + 1;
            return result;
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}

DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD size) {
    if (!longPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    struct stat st;
    if (::stat(win::to_NativePath(view(longPath)).c_str(), &st) != 0) {
        win::set_LastErrorFromErrno();
        return 0;
    }
    // No short form is derived: a path that exists is returned as it was given.
    return copy_Out(view(longPath), size, shortPath);
}

BOOL PathFileExistsW(LPCWSTR path) {
    // True for folders as well as files. The name is used as written, without the case-insensitive
    // search of find_NoCase.
    return path && *path && exists_Native(win::to_NativePath(view(path)));
}

BOOL PathIsDirectoryW(LPCWSTR path) {
    struct stat st;
    if (!path || !*path || ::stat(win::to_NativePath(view(path)).c_str(), &st) != 0) return FALSE;
    // The result for a folder is 0x10, not TRUE, so callers must test for non-zero rather than
    // compare with TRUE.
    return S_ISDIR(st.st_mode) ? 0x10 : FALSE;
}

BOOL PathIsRelativeW(LPCWSTR path) {
    // Only a leading separator makes a path absolute; "C:\a" and the empty text count as relative.
    return !starts_WithSeparator(view_Of(path));
}

BOOL PathIsURLW(LPCWSTR path) {
    std::u16string_view text = view_Of(path);
    std::size_t colon = text.find(u':');
    // At least two characters must stand before the colon, so that "c:\a" is taken for a drive and
    // not for a URL scheme.
    if (colon == std::u16string_view::npos || colon < 2) return FALSE;
    auto alpha = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (!alpha(text[0])) return FALSE;
    for (std::size_t i = 1; i < colon; ++i) {
        char16_t c = text[i];
        if (!alpha(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') return FALSE;
    }
    return TRUE;
}

LPWSTR PathCombineW(LPWSTR destination, LPCWSTR folder, LPCWSTR file) {
    if (!destination) return nullptr;
    if (!folder && !file) {
        destination[0] = 0;
        return nullptr;
    }
    std::u16string_view dir = view_Of(folder), name = view_Of(file);
    // The result is built apart from the arguments, so `destination` may be the same buffer as
    // `folder` or `file`. "a\b" with "..\c" gives "a\c", and an absolute file replaces the folder.
    std::u16string combined;
    if (name.empty())
        combined = dir;
    else if (dir.empty() || starts_WithSeparator(name))
        combined = name;
    else
        combined = join(dir, name);
    if (!store_Path(destination, win::canonicalize_Path(combined))) {
        destination[0] = 0;
        return nullptr;
    }
    return destination;
}

// `path` must have room for MAX_PATH characters, as no size is passed to check against.
BOOL PathAppendW(LPWSTR path, LPCWSTR more) {
    if (!path || !more) return FALSE;
    std::u16string_view rest = view(more);
    // A leading separator of the appended part does not make it absolute.
    while (starts_WithSeparator(rest))
        rest.remove_prefix(1);
    std::u16string tail(rest);
    std::u16string head(view(path));
    std::u16string combined = tail.empty() ? head : head.empty() ? tail : join(head, tail);
    // When the result is too long, `path` keeps its old text, whereas PathCombineW empties its
    // destination.
    return store_Path(path, win::canonicalize_Path(combined)) ? TRUE : FALSE;
}

BOOL PathCanonicalizeW(LPWSTR destination, LPCWSTR path) {
    if (!destination || !path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!store_Path(destination, win::canonicalize_Path(view(path)))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    return TRUE;
}

BOOL PathRemoveFileSpecW(LPWSTR path) {
    if (!path || !*path) return FALSE;
    std::u16string_view text = view(path);
    // Ends up just behind the last separator, or at 0 if there is none; a bare file name then
    // leaves an empty path.
    std::size_t last = text.size();
    while (last > 0 && !win::is_Separator(text[last - 1]))
        --last;
    if (last == 0) {
        path[0] = 0;
        return TRUE;
    }
    // Index of the separator itself, which goes too: "a\b\c" becomes "a\b", and "a\b\" also
    // becomes "a\b".
    std::size_t cut = last - 1;
    // The root ("\", "/" or the "\\" of a network path) stays.
    if (cut == 0 || (cut == 1 && win::is_Separator(text[0]))) {
        // A path that is nothing but its root has no file part to remove and is reported as
        // unchanged.
        if (text.size() == cut + 1) return FALSE;
        path[cut + 1] = 0;
        return TRUE;
    }
    path[cut] = 0;
    return TRUE;
}

// A separator starts a new name only if an ordinary character follows, so "a\b\" gives "b\" and a
// lone "\" is returned whole. The result points into the caller's text.
LPCWSTR PathFindFileNameW(LPCWSTR path) {
    if (!path) return nullptr;
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p; ++p)
        if (win::is_Separator(*p) && p[1] && !win::is_Separator(p[1])) name = p + 1;
    return name;
}

LPWSTR PathFindFileNameW(LPWSTR path) {
    return const_cast<LPWSTR>(PathFindFileNameW(static_cast<LPCWSTR>(path)));
}

LPCWSTR PathFindExtensionW(LPCWSTR path) {
    if (!path) return nullptr;
    LPCWSTR dot = nullptr;
    LPCWSTR p = path;
    for (; *p; ++p) {
        // A separator or space after a dot cancels it: "dir.d\file" and "a.b c" have no extension,
        // while "x.tar.gz" has ".gz".
        if (win::is_Separator(*p) || *p == u' ')
            dot = nullptr;
        else if (*p == u'.')
            dot = p;
    }
    return dot ? dot : p;
}

LPWSTR PathFindExtensionW(LPWSTR path) {
    return const_cast<LPWSTR>(PathFindExtensionW(static_cast<LPCWSTR>(path)));
}

BOOL PathRenameExtensionW(LPWSTR path, LPCWSTR extension) {
    if (!path || !extension) return FALSE;
    LPWSTR dot = PathFindExtensionW(path);
    // Copies the part before the dot, or the whole path when it has no extension, so "a" with
    // ".bak" becomes "a.bak". The new extension must bring its own dot.
    std::u16string renamed(path, dot);
    renamed += view(extension);
    return store_Path(path, renamed) ? TRUE : FALSE;
}

LPWSTR PathRemoveBackslashW(LPWSTR path) {
    if (!path) return nullptr;
    std::size_t length = text::length(path);
    if (length == 0) return path;
    // A root keeps its separator.
    if (length > 1 && win::is_Separator(path[length - 1]) && !(length == 2 && win::is_Separator(path[0]))) {
        path[length - 1] = 0;
        // Points at the new terminator after a removal, and otherwise at the last character, so
        // callers can tell the two apart by whether the character there is 0.
        return path + length - 1;
    }
    return path + length - 1;
}

BOOL PathQuoteSpacesW(LPWSTR path) {
    if (!path) return FALSE;
    std::u16string_view text = view(path);
    if (text.find(u' ') == std::u16string_view::npos) return FALSE;
    // The quotes take two characters, so a text longer than MAX_PATH - 3 does not fit; the path
    // then stays unquoted and the result is FALSE, as it is for a path without spaces.
    std::u16string quoted = u"\"" + std::u16string(text) + u"\"";
    return store_Path(path, quoted) ? TRUE : FALSE;
}

BOOL PathRelativePathToW(LPWSTR path, LPCWSTR from, DWORD attributesFrom, LPCWSTR to, DWORD attributesTo) {
    if (!path || !from || !to) return FALSE;
    // Clears the result before the inputs are read, so `path` must not share a buffer with `from`
    // or `to`. It also leaves an empty text on each failure below.
    path[0] = 0;
    std::u16string_view fromText = view(from), toText = view(to);
    if (starts_WithSeparator(fromText) != starts_WithSeparator(toText)) return FALSE;
    const char16_t sep = separator_Of(fromText, toText);

    const std::u16string base = win::canonicalize_Path(fromText);
    const std::u16string target = win::canonicalize_Path(toText);
    std::size_t baseCount = CComponents(base).count();
    // Without the folder bit, the last component of the base is a file and no level to climb from.
    // From the file "a/b/f" to "a/c/g" the count drops from 3 to 2, "a" is shared, and the result
    // is "../c/g".
    if (!(attributesFrom & 0x10) && baseCount > 0) --baseCount;

    // The components both share from the start, then one ".." for each further one of the base.
    CComponents baseParts(base), targetParts(target);
    std::u16string_view basePart, targetPart;
    std::size_t common = 0;
    bool more = targetParts.next(targetPart);
    // Components must match exactly, case included. When the loop stops, `targetPart` already
    // holds the first component that isn't shared, if `more` is true; the loop that appends the
    // rest therefore starts with it before calling next().
    while (common < baseCount && more && baseParts.next(basePart) && basePart == targetPart) {
        ++common;
        more = targetParts.next(targetPart);
    }
    std::u16string out;
    for (std::size_t i = common; i < baseCount; ++i) {
        if (!out.empty()) out += sep;
        out += u"..";
    }
    // With nothing to climb the result starts at the folder itself: "./c" for an entry below it,
    // "." for the folder.
    if (out.empty()) out = u".";
    for (; more; more = targetParts.next(targetPart)) {
        out += sep;
        out += targetPart;
    }
    return store_Path(path, out) ? TRUE : FALSE;
}
