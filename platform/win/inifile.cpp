// Profile files as lines of text: a read parses the whole file, a write rewrites it.
#include "platform/win/inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/ownedfd.h"
#include "platform/win/path.h"

namespace {

// One read-modify-write at a time in this process.
std::mutex profileMutex;

// Chosen when a file is decoded and used again when it is written, so a byte order mark survives a
// rewrite. Text read through the ANSI code page counts as Utf8 and is written back as such.
enum class Encoding { Utf8, Utf8Bom, Utf16 };

struct Profile {
    // Without their line ends; comments and blank lines are kept too, so a rewrite preserves them.
    std::vector<std::u16string> lines;
    Encoding encoding = Encoding::Utf8;
};

bool is_Blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The result is a view into the caller's text and lives no longer than that text.
std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && is_Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Tells UTF-8 from ANSI text by its form: a lead byte sets how many continuation bytes must
// follow. C3 A9 passes; E9 followed by a plain letter does not.
bool is_Utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else if (c >= 0x80)
            return false;
        // A sequence cut off by the end of the data is refused here, before the loop below could
        // read past it.
        if (bytes.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

Profile decode(const std::string& bytes) {
    Profile profile;
    std::u16string text;
    // The marks are tested first, since FF FE could never pass as UTF-8 and would otherwise be
    // taken for ANSI text.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        profile.encoding = Encoding::Utf16;
        // The low byte comes first, so 41 00 gives 'A'. An odd byte at the end is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        profile.encoding = Encoding::Utf8Bom;
        text = text::from_Utf8(std::string_view(bytes).substr(3));
    } else if (is_Utf8(bytes)) {
        text = text::from_Utf8(bytes);
    } else {
        text = text::from_CodePage(bytes, text::ANSI_CODE_PAGE).value_or(std::u16string());
    }
    std::size_t start = 0;
    // A last line without a line end still counts, but a final line end adds no empty line:
    // "a\r\nb" gives two lines, "a\r\n" one.
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        profile.lines.push_back(std::move(line));
        start = end + 1;
    }
    return profile;
}

std::string encode(const Profile& profile) {
    std::u16string text;
    // Every line gets "\r\n", the last one too, so a file with bare "\n" ends is converted by its
    // first rewrite.
    for (const auto& line : profile.lines) {
        text += line;
        text += u"\r\n";
    }
    if (profile.encoding == Encoding::Utf16) {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        return bytes;
    }
    return (profile.encoding == Encoding::Utf8Bom ? "\xEF\xBB\xBF" : "") + text::to_Utf8(text);
}

// The file's bytes; empty for a missing file, nullopt (last error set) when it cannot be read.
std::optional<std::string> read_Bytes(const std::string& path) {
    win::COwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        // A missing file counts as empty: reads then find no value, and a write can start from no
        // lines.
        if (errno == ENOENT) return std::string();
        win::set_LastErrorFromErrno();
        return std::nullopt;
    }
    std::string bytes;
    char chunk[65536];
    while (true) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            win::set_LastErrorFromErrno();
            return std::nullopt;
        }
        // Only a read of 0 bytes means the end; shorter reads than the chunk are simply added up.
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool write_All(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the next one goes on behind what is already
        // done.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file as a whole: an existing one through a complete copy beside it that keeps its mode.
bool write_Bytes(const std::string& path, const std::string& bytes) {
    struct stat st;
    std::string target = path;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return win::set_LastErrorFromErrno(), false;
        // O_EXCL makes the call fail if someone else created the file since the stat, instead of
        // writing into theirs. It also means that the unlink below removes only a file made here.
        win::COwnedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() < 0) return win::set_LastErrorFromErrno(), false;
        if (write_All(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close()) return true;
        // Recorded before the unlink, which may change errno.
        win::set_LastErrorFromErrno();
        ::unlink(path.c_str());
        return false;
    }
    // A link is followed: the file it names is replaced, the link stays.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    // In the target's own folder, so that the rename stays within one file system and can replace
    // the file in one step.
    std::string temp = target + ".XXXXXX";
    win::COwnedFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return win::set_LastErrorFromErrno(), false;
    // The order matters: each step runs only if the one before succeeded, so the rename never puts
    // an incomplete copy in place. The mode is set explicitly because mkostemp creates the file
    // for its owner alone, and the data is synced before the name changes over.
    bool ok = ::fchmod(fd.get(), st.st_mode & 07777) == 0 && write_All(fd.get(), bytes) &&
              ::fsync(fd.get()) == 0 && fd.close() && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        win::set_LastErrorFromErrno();
        ::unlink(temp.c_str());
    }
    return ok;
}

// The file as lines, valid while profileMutex is held. The last file decoded is kept with its bytes: reading
// the many keys of one unchanged file reads its bytes each time but decodes them once.
const Profile* load(LPCWSTR file) {
    // Starts without a value, which differs even from an empty file, so the first call always
    // decodes.
    static std::optional<std::string> lastBytes;
    static Profile lastProfile;
    auto bytes = read_Bytes(win::to_NativePath(text::view(file)));
    // Null means the file couldn't be read; a missing file gives a profile without lines instead.
    if (!bytes) return nullptr;
    // The comparison is by content, not by path, so a change made by another process is noticed,
    // and two files with equal bytes can share the decoded lines.
    if (bytes != lastBytes) {
        lastProfile = decode(*bytes);
        lastBytes = std::move(bytes);
    }
    return &lastProfile;
}

bool is_Section(std::u16string_view line) {
    line = trimmed(line);
    return !line.empty() && line.front() == u'[';
}

// Only for lines that passed is_Section, since the first character is removed unchecked. "[ Main ]
// rest" gives "Main"; without a ']' the whole remainder is the name.
std::u16string_view section_Name(std::u16string_view line) {
    line = trimmed(line);
    line.remove_prefix(1);
    std::size_t close = line.find(u']');
    return trimmed(line.substr(0, close));
}

// The key of a key line; nullopt for blank lines, comments and sections.
std::optional<std::u16string_view> key_Of(std::u16string_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() == u';' || line.front() == u'[') return std::nullopt;
    // A line without '=' is a key as a whole; its value is then empty.
    return trimmed(line.substr(0, line.find(u'=')));
}

std::u16string_view value_Of(std::u16string_view line) {
    // The first '=' separates, so "a=b=c" has the value "b=c".
    std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) return {};
    std::u16string_view value = trimmed(line.substr(equals + 1));
    // One pair of equal quotes is taken off after trimming, which lets a value keep outer blanks.
    // The length check keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// The index of the section's line, and the end of its lines (the next section or the end of the file).
struct SectionRange {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionRange> find_Section(const Profile& profile, std::u16string_view name) {
    const auto& lines = profile.lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first section of that name wins; a later one with the same name is not looked at.
        if (!is_Section(lines[i]) || !text::equals_NoCase(section_Name(lines[i]), name)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !is_Section(lines[end]))
            ++end;
        // With the lines "[A]", "x=1", "[B]", section A gives header 0 and end 2.
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> find_Key(const Profile& profile, const SectionRange& range,
                                    std::u16string_view key) {
    // Begins behind the header and returns the first match, so a repeated key further down has no
    // effect.
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        auto name = key_Of(profile.lines[i]);
        if (name && text::equals_NoCase(*name, key)) return i;
    }
    return std::nullopt;
}

// Copies a list of names, each ended by a null character and the list by a second one; a list that does not
// fit is cut at a whole name where it can be, as Windows does.
DWORD copy_List(const std::vector<std::u16string_view>& names, LPWSTR buffer, DWORD size) {
    // Two characters are the least that can hold the closing pair of nulls.
    if (size < 2) {
        if (size) buffer[0] = 0;
        return 0;
    }
    DWORD used = 0;
    for (auto name : names) {
        if (used + name.size() + 2 > size) {
            auto room = static_cast<DWORD>(size - 2 - used);
            std::copy_n(name.data(), room, buffer + used);
            used += room;
            buffer[used] = 0;
            buffer[used + 1] = 0;
            return size - 2;
        }
        std::copy(name.begin(), name.end(), buffer + used);
        used += static_cast<DWORD>(name.size());
        buffer[used++] = 0;
    }
    // The second null is not counted: "a" and "bc" are stored as a, null, b, c, null, null, and
    // the result is 5.
    buffer[used] = 0;
    return used;
}

DWORD copy_Text(std::u16string_view text, LPWSTR buffer, DWORD size) {
    // Needs a size of at least 1, or the subtraction would wrap; the caller has already turned 0
    // away. "hello" in a buffer of 4 becomes "hel" and returns 3.
    auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), size - 1));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = 0;
    return count;
}

// The value of the key; nullopt when the file, the section or the key is missing.
std::optional<std::u16string> read_Value(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
    if (!section || !key || !file) return std::nullopt;
    std::lock_guard lock(profileMutex);
    auto profile = load(file);
    if (!profile) return std::nullopt;
    auto range = find_Section(*profile, text::view(section));
    if (!range) return std::nullopt;
    auto line = find_Key(*profile, *range, text::view(key));
    if (!line) return std::nullopt;
    // Copied while the mutex is held: the view points into the cached profile, which the next load
    // may replace.
    return std::u16string(value_Of(profile->lines[*line]));
}

int hex_Digit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file) {
    if (!buffer || !size) return 0;
    if (!file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        buffer[0] = 0;
        return 0;
    }
    // Without a section the list holds the section names, whatever the key; with a section but no
    // key it holds that section's keys. The mutex stays held until copy_List is done, because the
    // names are views into the cached profile. A section that isn't found gives an empty list.
    if (!section || !key) {
        std::lock_guard lock(profileMutex);
        auto profile = load(file);
        std::vector<std::u16string_view> names;
        if (profile && !section) {
            for (const auto& line : profile->lines)
                if (is_Section(line)) names.push_back(section_Name(line));
        } else if (profile) {
            if (auto range = find_Section(*profile, text::view(section)))
                for (std::size_t i = range->header + 1; i < range->end; ++i)
                    if (auto name = key_Of(profile->lines[i])) names.push_back(*name);
        }
        return copy_List(names, buffer, size);
    }
    if (auto value = read_Value(section, key, file)) return copy_Text(*value, buffer, size);
    std::u16string_view fallback = text::view(defaultValue);
    // Only trailing blanks are cut from the default; leading ones stay.
    while (!fallback.empty() && is_Blank(fallback.back()))
        fallback.remove_suffix(1);
    return copy_Text(fallback, buffer, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
    auto value = read_Value(section, key, file);
    if (!value) return static_cast<UINT>(defaultValue);
    std::size_t end = 0;
    LONG number = text::parse_Long(*value, &end, 10);
    // The default stands in only for a missing value. A value that is there but leaves `end` at 0
    // gives 0.
    return end ? static_cast<UINT>(number) : 0;
}

BOOL GetPrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file) {
    if (!data && size) return FALSE;
    auto value = read_Value(section, key, file);
    if (!value) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Two digits for each byte and two for the checksum, so a size of 2 needs exactly six; stored
    // data of another size is refused.
    if (value->size() != (static_cast<std::size_t>(size) + 1) * 2) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    std::vector<BYTE> bytes(size + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int high = hex_Digit((*value)[2 * i]);
        int low = hex_Digit((*value)[2 * i + 1]);
        if (high < 0 || low < 0) {
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        }
        // "1F" becomes 1 * 16 + 15 = 31.
        bytes[i] = static_cast<BYTE>(high * 16 + low);
    }
    BYTE sum = 0;
    // The checksum is the sum of the data bytes modulo 256: FF and 02 add up to 01, so the stored
    // text is "FF0201".
    for (UINT i = 0; i < size; ++i)
        sum = static_cast<BYTE>(sum + bytes[i]);
    if (sum != bytes[size]) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // The caller's memory is written only now, so a failed call leaves it untouched.
    std::copy_n(bytes.data(), size, static_cast<BYTE*>(data));
    return TRUE;
}

namespace {

// One write of WritePrivateProfileStringW applied to the file's lines; false when nothing changed.
bool apply_Write(Profile& profile, std::u16string_view section, LPCWSTR key, LPCWSTR value) {
    // Looked up anew for each write, as an earlier one may have moved the lines. Each branch below
    // changes the lines only after its last use of the range.
    auto range = find_Section(profile, section);
    auto& lines = profile.lines;
    if (!key) {
        if (!range) return false;
        // Removes the header with everything up to the next section, comments and blank lines
        // included.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                    lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    } else if (!value) {
        auto line = range ? find_Key(profile, *range, text::view(key)) : std::nullopt;
        if (!line) return false;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*line));
    } else {
        std::u16string entry = std::u16string(text::view(key)) + u'=' + std::u16string(text::view(value));
        if (!range) {
            // A new section goes to the end of the file.
            lines.push_back(u'[' + std::u16string(section) + u']');
            lines.push_back(std::move(entry));
        } else if (auto line = find_Key(profile, *range, text::view(key))) {
            // The whole line is replaced, and this counts as a change even if the text is the
            // same.
            lines[*line] = std::move(entry);
        } else {
            // Behind the section's last line that is not blank, so blank lines before the next section stay.
            std::size_t at = range->end;
            // With "[A]", "x=1", a blank line and "[B]", the position goes from 3 back to 2, right
            // behind "x=1". It stops below the header at the latest.
            while (at > range->header + 1 && trimmed(lines[at - 1]).empty())
                --at;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
        }
    }
    return true;
}

}  // namespace

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
    if (!section || !file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The two flags keep null apart from an empty string: a null key removes the section and a
    // null value the key, while an empty value is stored.
    const PROFILEWRITE write{section, key ? key : u"", value ? value : u"", key != nullptr, value != nullptr};
    return WritePrivateProfileStringsW(&write, 1, file);
}

BOOL WritePrivateProfileStringsW(const PROFILEWRITE* writes, std::size_t count, LPCWSTR file) {
    if ((!writes && count) || !file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(profileMutex);
    const Profile* loaded = load(file);
    if (!loaded) return FALSE;
    // Works on a copy, so the cached profile still fits its cached bytes if the write fails.
    Profile profile = *loaded;
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
        const PROFILEWRITE& w = writes[i];
        // The call stands on the right of |=, so it runs even when something has already changed.
        // Later writes see the result of earlier ones.
        changed |= apply_Write(profile, w.section, w.hasKey ? w.key.c_str() : nullptr,
                               w.hasValue ? w.value.c_str() : nullptr);
    }
    // Removing what isn't there succeeds without touching the file or creating a missing one.
    if (!changed) return TRUE;
    return write_Bytes(win::to_NativePath(text::view(file)), encode(profile)) ? TRUE : FALSE;
}

BOOL WritePrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPCVOID data, UINT size, LPCWSTR file) {
    // Null data removes the key, through the null value.
    if (!data) return WritePrivateProfileStringW(section, key, nullptr, file);
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const auto* bytes = static_cast<const BYTE*>(data);
    std::u16string text;
    text.reserve((static_cast<std::size_t>(size) + 1) * 2);
    BYTE sum = 0;
    auto append = [&](BYTE b) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0xF]);
    };
    for (UINT i = 0; i < size; ++i) {
        append(bytes[i]);
        sum = static_cast<BYTE>(sum + bytes[i]);
    }
    // The reading side checks this last byte: 01 and FF add up to 256, which wraps to 0, so the
    // text is "01FF00".
    append(sum);
    return WritePrivateProfileStringW(section, key, text.c_str(), file);
}
