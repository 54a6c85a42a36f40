/*
 * Keeps the list of dropped files behind a handle and converts between file paths and the text of
 * a URI list. new_DropFiles makes the handle, DragQueryFileW reads from it, and DragFinish must
 * end it, once, after the last query. Text from a drop is read line by line, and a line becomes a
 * path only if it is a file URL of this machine whose decoded bytes are well-formed UTF-8; other
 * lines are left out without an error.
 */
#include "platform/win/dropfiles.h"

#include <memory>
#include <optional>

#include "platform/text/text.h"
#include "platform/win/url.h"

namespace {

// The handle is simply a pointer to this object on the heap, not a block of global memory to be
// locked.
struct DropFiles {
    std::vector<std::u16string> files;
};

DropFiles* as_Files(HGLOBAL drop) {
    return static_cast<DropFiles*>(drop);
}

int hex_Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The percent-decoded bytes; nullopt for a broken escape or a NUL.
std::optional<std::string> percent_Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must be there: in a%4 the escape is broken, in a%41 it gives A.
            if (i + 2 >= text.size()) return std::nullopt;
            int high = hex_Value(text[i + 1]), low = hex_Value(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = char(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so it catches %00 as well as a raw NUL; either would cut the path
        // short in calls that take C strings.
        if (c == '\0') return std::nullopt;
        out += c;
    }
    return out;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool is_ValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The number of bytes after the lead byte. 0x80 to 0xBF are continuation bytes, 0xC0 and
        // 0xC1 could only begin overlong forms, and from 0xF5 on the code would pass U+10FFFF.
        int extra = lead < 0x80                   ? 0
                    : lead >= 0xC2 && lead < 0xE0 ? 1
                    : lead >= 0xE0 && lead < 0xF0 ? 2
                    : lead >= 0xF0 && lead < 0xF5 ? 3
                                                  : -1;
        // The last continuation byte must lie inside the text: E2 82 alone has i + 2 equal to the
        // size and is refused. For a single byte the limit is one higher, so it always passes.
        if (extra < 0 || i + std::size_t(extra) >= bytes.size() + (extra == 0 ? 1 : 0)) return false;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three more
        // bytes. E2 82 AC starts with 2, goes on to 0x82 and ends as 0x20AC.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length. E0 80 80 decodes to 0, less than 0x800, and is
        // refused as overlong.
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

// The local path of one file URL, or nullopt.
std::optional<std::u16string> path_Of(std::string_view url) {
    constexpr std::string_view scheme = "file://";
    if (url.size() < scheme.size() ||
        !text::equals_NoCase(text::widen(url.substr(0, scheme.size())), u"file://"))
        return std::nullopt;
    url.remove_prefix(scheme.size());
    std::size_t slash = url.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view host = url.substr(0, slash);
    // Only an empty host or localhost means this machine; with another host the path would name a
    // file elsewhere.
    if (!host.empty() && !text::equals_NoCase(text::widen(host), u"localhost")) return std::nullopt;
    std::string_view encoded = url.substr(slash);
    // Checked before decoding: a raw ? or # starts a query or fragment, while one in a file name
    // arrives as %3F or %23.
    if (encoded.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    std::optional<std::string> path = percent_Decode(encoded);
    if (!path || !is_ValidUtf8(*path)) return std::nullopt;
    return text::from_Utf8(*path);
}

}  // namespace

// The caller owns the handle and gives it back with DragFinish.
HGLOBAL new_DropFiles(std::vector<std::u16string> files) {
    return new DropFiles{std::move(files)};
}

UINT DragQueryFileW(HGLOBAL drop, UINT index, LPWSTR buffer, UINT size) {
    DropFiles* files = as_Files(drop);
    if (!files) return 0;
    // This index asks for the number of files.
    if (index == 0xFFFFFFFF) return UINT(files->files.size());
    if (index >= files->files.size()) return 0;
    const std::u16string& name = files->files[index];
    // The length without the terminating null, so a buffer needs one more.
    if (!buffer) return UINT(name.size());
    if (size == 0) return 0;
    // The size includes the null: a name of 8 characters in a buffer of 5 is cut to 4, and 4 is
    // returned.
    std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
    name.copy(buffer, copied);
    buffer[copied] = 0;
    return UINT(copied);
}

void DragFinish(HGLOBAL drop) {
    delete as_Files(drop);
}

namespace win {

// Asks for the length first, then for the text with room for the null, which the resize takes off
// again. An index out of range gives length 0 both times and so an empty name.
std::u16string drop_FileName(HGLOBAL drop, UINT index) {
    UINT length = DragQueryFileW(drop, index, nullptr, 0);
    std::u16string name(length + 1, u'\0');
    name.resize(DragQueryFileW(drop, index, name.data(), length + 1));
    return name;
}

// Each path ends with CR LF, the last one too.
std::string make_UriList(const std::vector<std::u16string>& paths) {
    std::string list;
    for (const std::u16string& path : paths)
        list += text::to_Utf8(url_FromPath(path)) + "\r\n";
    return list;
}

std::vector<std::u16string> parse_UriList(std::string_view list) {
    std::vector<std::u16string> paths;
    while (!list.empty()) {
        std::size_t end = list.find('\n');
        // Without a further line end, end is npos and the line is the whole rest, so a last line
        // that is not ended counts too.
        std::string_view line = list.substr(0, end);
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        // Lines may end in CR LF or in LF alone.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (std::optional<std::u16string> path = path_Of(line)) paths.push_back(std::move(*path));
    }
    return paths;
}

}  // namespace win
